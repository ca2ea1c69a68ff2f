/*
 * Reads the monitor layout afresh from the X server and picks the monitor a window rectangle
 * belongs to. list_monitors opens its own display connection for each call, takes one text scale
 * for the whole desktop, and then gathers the active outputs, falling back to the whole X screen.
 * monitor_for_rect is plain arithmetic on such a list and never talks to the server. Nothing is
 * kept between calls, so a changed layout shows up at the next list_monitors.
 */
#include "shell/window_host/monitors.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#ifdef QUARN_HAVE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace quarn::shell::window_host {
namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

#ifdef QUARN_HAVE_XRANDR
struct ResourcesFree {
  void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
using ResourcesPtr = std::unique_ptr<XRRScreenResources, ResourcesFree>;
struct OutputFree {
  void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
using OutputPtr = std::unique_ptr<XRROutputInfo, OutputFree>;
struct CrtcFree {
  void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using CrtcPtr = std::unique_ptr<XRRCrtcInfo, CrtcFree>;
#endif

// The desktop's text scale (Xft.dpi / 96), the figure Chromium itself scales by.
double scale_factor(Display* display) {
  // Xlib owns this string, so it is not freed here.
  const char* resources = XResourceManagerString(display);
  if (!resources) return 1.0;
  std::string_view text(resources);
  constexpr std::string_view key = "Xft.dpi:";
  auto at = text.find(key);
  if (at == std::string_view::npos) return 1.0;
  // The slice is copied because strtod needs a terminating NUL. It skips leading blanks and stops
  // at the first character that is no number: "Xft.dpi:\t144\n" gives 144, so a scale of 1.5.
  // Unreadable text gives 0 and falls back to 1.0.
  double dpi = std::strtod(std::string(text.substr(at + key.size(), 32)).c_str(), nullptr);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

}  // namespace

std::vector<MonitorInfo> list_monitors() {
  // Declared before the XRandR holders, so the connection closes last, after their replies are
  // freed.
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return {};
  Display* d = display.get();
  double scale = scale_factor(d);
  std::vector<MonitorInfo> monitors;
#ifdef QUARN_HAVE_XRANDR
  int event_base = 0, error_base = 0;
  if (XRRQueryExtension(d, &event_base, &error_base)) {
    Window root = DefaultRootWindow(d);
    RROutput primary = XRRGetOutputPrimary(d, root);
    ResourcesPtr resources(XRRGetScreenResourcesCurrent(d, root));
    for (int i = 0; resources && i < resources->noutput; ++i) {
      OutputPtr output(XRRGetOutputInfo(d, resources.get(), resources->outputs[i]));
      // A connected output that is switched off has no CRTC, hence no place on the desktop.
      if (!output || output->connection != RR_Connected || output->crtc == 0) continue;
      CrtcPtr crtc(XRRGetCrtcInfo(d, resources.get(), output->crtc));
      if (!crtc || crtc->width == 0 || crtc->height == 0) continue;
      monitors.push_back(MonitorInfo{std::string(output->name, static_cast<std::size_t>(output->nameLen)),
                                     crtc->x, crtc->y, static_cast<int>(crtc->width),
                                     static_cast<int>(crtc->height), scale,
                                     resources->outputs[i] == primary});
    }
  }
#endif
  // Also reached when XRandR answers but no output is active. From here on the list has an entry,
  // which front() below relies on.
  if (monitors.empty()) {
    int screen = DefaultScreen(d);
    monitors.push_back(MonitorInfo{"", 0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen), scale, true});
  }
  // With no primary output set, the first one stands in for it.
  if (std::none_of(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; }))
    monitors.front().primary = true;
  return monitors;
}

// The result points into the caller's vector, so it lasts only as long as that vector stays
// unchanged.
const MonitorInfo* monitor_for_rect(const std::vector<MonitorInfo>& monitors, int x, int y, int width,
                                    int height) {
  if (monitors.empty()) return nullptr;
  long cx = x + width / 2, cy = y + height / 2;
  // Right and bottom edges are exclusive: with monitors at x 0 and 1920, each 1920 wide, a centre
  // at 1920 belongs to the second.
  for (const auto& m : monitors)
    if (cx >= m.x && cx < m.x + m.width && cy >= m.y && cy < m.y + m.height) return &m;
  const MonitorInfo* best = &monitors.front();
  long best_area = 0;
  for (const auto& m : monitors) {
    long w = std::min<long>(x + width, m.x + m.width) - std::max<long>(x, m.x);
    long h = std::min<long>(y + height, m.y + m.height) - std::max<long>(y, m.y);
    long area = (w > 0 && h > 0) ? w * h : 0;
    // Strictly greater, so a tie keeps the earlier monitor and no overlap at all keeps the first.
    if (area > best_area) best = &m, best_area = area;
  }
  return best;
}

}  // namespace quarn::shell::window_host
