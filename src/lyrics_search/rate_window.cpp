#include "lyrics_search/rate_window.h"

namespace quarn::lyrics_search {

RateWindow LYRICS_RATE_LIMIT;

bool RateWindow::admit() {
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  // Strictly more than the window's length: a call exactly 60 s after the
  // start still belongs to the old window.
  if (!window_start_ || now - *window_start_ > kWindowLength) {
    window_start_ = now;
    count_ = 1;
    return true;
  }
  if (count_ < UINT32_MAX) ++count_;
  return count_ <= kMaxCallsPerWindow;
}

}  // namespace quarn::lyrics_search
