#pragma once
// The process-wide limit on lyrics searches: 20 calls per window of 60 seconds.
// A window starts with the first call after the previous one ended; refused
// calls are counted too, so hammering never shortens the wait.
//
// Lock: mutex_ guards window_start_ and count_, and is held only while they are
// read and updated, never across a request.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace quarn::lyrics_search {

class RateWindow {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  static constexpr std::uint32_t kMaxCallsPerWindow = 20;
  static constexpr std::chrono::seconds kWindowLength{60};

  explicit RateWindow(Now now = Clock::now) : now_(std::move(now)) {}
  RateWindow(const RateWindow&) = delete;
  RateWindow& operator=(const RateWindow&) = delete;

  // Counts one call; true while the call may go on.
  bool admit();

 private:
  Now now_;
  std::mutex mutex_;
  std::optional<Clock::time_point> window_start_;
  std::uint32_t count_ = 0;
};

// The one window every search of this process shares.
extern RateWindow LYRICS_RATE_LIMIT;

}  // namespace quarn::lyrics_search
