#pragma once
// The monitors of the X display the windows open on.
#include <string>
#include <vector>

namespace quarn::shell::window_host {

struct MonitorInfo {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  double scale_factor = 1.0;
  bool primary = false;
};

// Active outputs in the order XRandR lists them (or the whole X screen when
// XRandR is missing); empty only when no display can be opened.
std::vector<MonitorInfo> list_monitors();

// The monitor holding the centre of the rectangle, else the one it overlaps
// most, else the first; nullptr for an empty list.
const MonitorInfo* monitor_for_rect(const std::vector<MonitorInfo>& monitors, int x, int y, int width,
                                    int height);

}  // namespace quarn::shell::window_host
