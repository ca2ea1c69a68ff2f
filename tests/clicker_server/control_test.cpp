// The five command bodies against the real state slot and a real listener.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include "clicker_server/http/handlers.h"
#include "clicker_server/idle_watchdog.h"
#include "clicker_server/raw_http.h"
#include "clicker_server/server_fixture.h"

namespace quarn::clicker::test {
namespace {
using namespace std::chrono_literals;

using ClickerInNetnsControl = ClickerServerTest;

// The deck flag passed to a second start must not replace the one kept from the first. It cannot
// be read from the status, so the test shows it through stops: a stop with true ends only a server
// started with true, a stop with false ends either.
TEST_F(ClickerInNetnsControl, StartTwiceKeepsTheFirstStateAndItsDeckFlag) {
  EXPECT_EQ(status_["lan_base_url"], "http://127.0.0.1:17890");
  auto again = start_clicker_server(environment_, true);
  ASSERT_TRUE(again.status);
  // Comparing the whole dump means a fresh token or pairing code from the second start would fail
  // here, not just a changed address.
  EXPECT_EQ(again.status->dump(), status_.dump());
  // Still settings-started: a deck-only stop leaves it running.
  auto kept = stop_clicker_server(*environment_, true);
  ASSERT_TRUE(kept.status);
  EXPECT_EQ(kept.status->dump(), status_.dump());
  EXPECT_EQ(exchange(get_request("/health")).status, 200);

  auto stopped = stop_clicker_server(*environment_, false);
  ASSERT_TRUE(stopped.status);
  EXPECT_EQ(stopped.status->dump(), stopped_status().dump());
  EXPECT_EQ(clicker_server_status(*environment_).dump(), stopped_status().dump());
  // Stopping when nothing runs is not a failure: it gives the stopped status again.
  EXPECT_EQ(stop_clicker_server(*environment_, false).status->dump(), stopped_status().dump());

  // The counterpart of the first half: with a server the deck started, the same deck-only stop now
  // does end it.
  start(/*deck_owned=*/true);
  EXPECT_NE(clicker_token(), "") ;
  auto deck_stop = stop_clicker_server(*environment_, true);
  EXPECT_EQ(deck_stop.status->dump(), stopped_status().dump());
}

// Both sides of the limit: at 599 s the code is still shown, at 600 s it is null. The age is made
// by moving the fixture's clock offset, so nothing waits, and the server itself keeps running.
TEST_F(ClickerInNetnsControl, StatusHidesTheCodeFromAge600) {
  clock_offset_s_ = 599;
  EXPECT_EQ(clicker_server_status(*environment_)["pairing_code"], pairing_code());
  clock_offset_s_ = 600;
  auto status = clicker_server_status(*environment_);
  EXPECT_TRUE(status["pairing_code"].is_null());
  EXPECT_EQ(status["running"], true);
}

TEST_F(ClickerInNetnsControl, RotateChangesLinksAndCodeAndNeedsARunningServer) {
  auto old_token = clicker_token();
  auto rotated = rotate_clicker_code(*environment_);
  ASSERT_TRUE(rotated.status);
  EXPECT_NE((*rotated.status)["lan_url"], status_["lan_url"]);
  EXPECT_NE((*rotated.status)["present_token"], status_["present_token"]);
  EXPECT_NE((*rotated.status)["pairing_code"], status_["pairing_code"]);
  // The old phone link is gone.
  EXPECT_EQ(exchange(get_request("/c/" + old_token)).status, 404);

  stop_clicker_server(*environment_, false);
  auto refused = rotate_clicker_code(*environment_);
  EXPECT_FALSE(refused.status);
  EXPECT_EQ(refused.failure, "Clicker server is not running.");
  // A late activity report after a stop must do nothing; in particular it must not make the status
  // say running again.
  touch_clicker_server_activity(Clock::now());
  EXPECT_EQ(clicker_server_status(*environment_)["running"], false);
  // The response helper turns an answer without a status into an error with the same failure text.
  EXPECT_EQ(clicker_status_response(refused).error(), "Clicker server is not running.");
}

// The fixture's server holds port 17890, so it has to be stopped before the test's own acceptor
// can take it. This acceptor constructor opens, binds and listens in one go; its default address
// reuse option does not let a second listener in on Linux.
TEST_F(ClickerInNetnsControl, BindFailureIsReportedAndNothingStored) {
  stop_clicker_server(*environment_, false);
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor squatter(
      io, {boost::asio::ip::make_address("127.0.0.1"), 17890});
  auto answer = start_clicker_server(environment_, false);
  EXPECT_FALSE(answer.status);
  // 98 is EADDRINUSE on Linux, so the expected text is tied to that platform.
  EXPECT_EQ(answer.failure, "Could not start clicker server: Address already in use (os error 98)");
  EXPECT_EQ(clicker_server_status(*environment_)["running"], false);
}

TEST_F(ClickerInNetnsControl, QuickRestartAfterServedConnectionsAndOldConnectionsSeeStopped) {
  RawConnection kept;
  kept.send(get_request("/health"));
  EXPECT_EQ(kept.read_reply().status, 200);
  auto old_token = clicker_token();
  stop_clicker_server(*environment_, false);
  // The listener is gone but the open connection is still answered, from the current state.
  kept.send(get_request("/health"));
  // The same open connection got 200 before the stop. Now the health route says 503 because no
  // server state is stored, and the old link gives 404 because no token can match.
  EXPECT_EQ(kept.read_reply().status, 503);
  kept.send(get_request("/c/" + old_token));
  EXPECT_EQ(kept.read_reply().status, 404);
  start();  // binds again at once although connections were served
  EXPECT_EQ(exchange(get_request("/health")).status, 200);
}

// Stop followed at once by Start: the port of the listener just closed must
// not be reported as taken.
TEST_F(ClickerInNetnsControl, StopThenStartAtOnceBindsEveryTime) {
  // Whether a closed port is free in time depends on timing, so one round proves little. The
  // assert ends the loop at the first refusal and names the round.
  for (int round = 0; round < 300; ++round) {
    stop_clicker_server(*environment_, false);
    auto answer = start_clicker_server(environment_, false);
    ASSERT_TRUE(answer.status) << "round " << round << ": " << answer.failure;
  }
  EXPECT_EQ(exchange(get_request("/health")).status, 200);
}

TEST_F(ClickerInNetnsControl, WatchdogStopsAnIdleServerOnItsOwnTimer) {
  stop_clicker_server(*environment_, false);
  // The shorter interval goes into a copy, leaving the original environment as it was. It must be
  // in place before start(), because the watchdog belongs to the start that follows.
  auto fast = std::make_shared<ClickerEnvironment>(*environment_);
  fast->watchdog_interval = 20ms;
  environment_ = fast;
  start();
  // Room for about five checks at 20 ms while the test's clock stands still: checks alone must not
  // stop a server that has not been idle.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(clicker_server_status(*environment_)["running"], true);
  clock_offset_s_ = 2700;
  // The 30 s limit runs on the real clock, unlike the idle time, which jumped by 2700 s at once.
  // It keeps a watchdog that never fires from hanging the test.
  for (auto give_up = std::chrono::steady_clock::now() + 30s;
       clicker_server_status(*environment_)["running"] == true && std::chrono::steady_clock::now() < give_up;) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(clicker_server_status(*environment_)["running"], false);
  EXPECT_EQ(exchange(get_request("/health")).status, 0) << "the listener closed";
}

// The check is called directly with invented times, so 90 minutes pass in no time. Each check also
// takes the generation its watchdog was started for.
TEST_F(ClickerInNetnsControl, WatchdogChecksMinuteByMinute) {
  const auto start_at = environment_->now();
  auto generation = CLICKER_GENERATION.load();
  auto at = [&](std::chrono::seconds s) { return start_at + s; };
  // Touched at 44:59: still running at the 46-minute check, stopped once 2700 s have passed since.
  touch_clicker_server_activity(at(44min + 59s));
  // With the last activity at 44:59, the check at 89 minutes sees 44:01 of idle time and goes on;
  // the one at 90 minutes sees 45:01, past the 2700 s (45 minutes), and stops the server.
  for (auto minute = 1min; minute <= 89min; minute += 1min) {
    ASSERT_EQ(idle_watchdog_check(generation, at(minute)), WatchdogStep::keep_watching) << minute.count();
  }
  EXPECT_EQ(idle_watchdog_check(generation, at(90min)), WatchdogStep::end);
  EXPECT_EQ(clicker_server_status(*environment_)["running"], false);
  // The stop raises the generation by one, which is how a watchdog still holding the old number
  // learns that its server is gone.
  EXPECT_EQ(CLICKER_GENERATION.load(), generation + 1);

  // Never touched: the check at exactly 2700 s stops it.
  start();
  generation = CLICKER_GENERATION.load();
  const auto second_start = environment_->now();
  EXPECT_EQ(idle_watchdog_check(generation, second_start + 44min), WatchdogStep::keep_watching);
  // The limit itself counts as idle: 45 minutes is exactly 2700 s, and 44 minutes was not enough.
  EXPECT_EQ(idle_watchdog_check(generation, second_start + 45min), WatchdogStep::end);
  EXPECT_EQ(clicker_server_status(*environment_)["running"], false);

  // A stop and a new start: the old watchdog ends without touching the new server.
  start();
  auto old_generation = CLICKER_GENERATION.load();
  stop_clicker_server(*environment_, false);
  start();
  // Ten hours is far beyond the idle limit, so this only passes if the generation is compared
  // before the idle time is acted on.
  EXPECT_EQ(idle_watchdog_check(old_generation, environment_->now() + 10h), WatchdogStep::end);
  EXPECT_EQ(clicker_server_status(*environment_)["running"], true);
}

// A holder that throws marks the lock broken for good, so this runs in a
// child process of its own.
TEST(ClickerBrokenLock, AnswersOfEveryCommand) {
  // This style runs the test program anew for the child instead of going on from a bare fork, so
  // threads left from earlier tests play no part.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code carries the whole result: the first answer that differs makes ok false and the
  // child exits with 1. The activity call before the exit has no answer to compare; it just has to
  // return.
  EXPECT_EXIT(
      {
        try {
          // The exception leaves the block while the lock is held, so the lock is released during
          // unwinding, and that marks it broken. The catch only lets the child carry on to the
          // commands.
          ClickerLock lock;
          throw std::runtime_error("holder failed");
        } catch (const std::runtime_error&) {
        }
        boost::asio::thread_pool pool(1);
        auto env = std::make_shared<ClickerEnvironment>();
        env->executor = pool.get_executor();
        bool ok = start_clicker_server(env, false).failure == "Server busy." &&
                  stop_clicker_server(*env, false).failure == "Server busy." &&
                  rotate_clicker_code(*env).failure == "Server busy." &&
                  clicker_server_status(*env).dump() == stopped_status().dump() &&
                  http::handle_health().result() == boost::beast::http::status::service_unavailable &&
                  !http::clicker_token_matches("");
        touch_clicker_server_activity(Clock::now());
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quarn::clicker::test
