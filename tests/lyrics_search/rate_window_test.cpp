/*
 * Checks the limit of twenty calls per sixty-second window. The window reads its time through a
 * function that ManualClock supplies, so tests step to exact moments without sleeping, and
 * admitted_of() counts how many of a run of calls get through.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "lyrics_search/rate_window.h"

namespace quarn::lyrics_search {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
struct ManualClock {
  RateWindow::Clock::time_point now{RateWindow::Clock::duration(1'000'000'000)};
  // The returned function reads now through this, so the clock must outlive the window that uses
  // it; the tests declare the clock first.
  RateWindow::Now source() {
    return [this] { return now; };
  }
};

int admitted_of(RateWindow& window, int calls) {
  int admitted = 0;
  for (int i = 0; i < calls; ++i) admitted += window.admit() ? 1 : 0;
  return admitted;
}

TEST(LyricsRateWindow, TwentyCallsPerWindowThenBusyUntilStrictlyPastSixtySeconds) {
  ManualClock clock;
  RateWindow window(clock.source());
  const auto start = clock.now;

  EXPECT_EQ(admitted_of(window, 20), 20);
  EXPECT_FALSE(window.admit()) << "the 21st call of the window";

  clock.now = start + 59s;
  EXPECT_FALSE(window.admit());
  clock.now = start + 60s;
  EXPECT_FALSE(window.admit()) << "exactly 60 s still belongs to the old window";

  clock.now = start + 60s + 1ns;
  EXPECT_EQ(admitted_of(window, 20), 20) << "a new window starts with this call";
  EXPECT_FALSE(window.admit());
}

TEST(LyricsRateWindow, WindowRunsFromItsFirstCallNotTheLastRefusal) {
  ManualClock clock;
  RateWindow window(clock.source());
  const auto start = clock.now;

  clock.now = start + 10s;  // the window starts here, not at construction
  const auto window_start = clock.now;
  EXPECT_EQ(admitted_of(window, 20), 20);
  // Refusals keep coming all the way to the end; they are counted but never
  // move the window's start.
  for (auto at : {20s, 40s, 59s, 60s}) {
    clock.now = window_start + at;
    EXPECT_EQ(admitted_of(window, 5), 0) << at.count() << " s into the window";
  }
  clock.now = window_start + 61s;
  EXPECT_TRUE(window.admit());
}

TEST(LyricsRateWindow, ConcurrentCallersShareOneCount) {
  ManualClock clock;
  RateWindow window(clock.source());
  std::atomic<int> admitted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        if (window.admit()) ++admitted;
    });
  for (auto& t : threads) t.join();
  // The clock stands still, so all 8 * 50 = 400 calls fall in one window. A count that was not
  // shared safely between threads could let more than twenty through.
  EXPECT_EQ(admitted.load(), 20);
}

}  // namespace
}  // namespace quarn::lyrics_search
