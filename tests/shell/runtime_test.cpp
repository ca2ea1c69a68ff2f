// The end of the runtime never waits on work that only waits itself (a phone's
// open connection, a watchdog timer), and hands a job that keeps running over
// to the exit handler instead of waiting for it.
#include "shell/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include <boost/asio/steady_timer.hpp>

namespace quarn::shell {
namespace {
using namespace std::chrono_literals;

// Destroys the runtime on a thread of its own; false when that did not finish
// within `bound` (the thread is then left behind, blocked).
bool destroyed_within(std::unique_ptr<Runtime> runtime, std::chrono::seconds bound) {
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  std::thread([runtime = std::move(runtime), done]() mutable {
    runtime.reset();
    done->set_value();
  }).detach();
  return finished.wait_for(bound) == std::future_status::ready;
}

TEST(Runtime, EndingDropsAsynchronousWorkThatWaits) {
  auto runtime = std::make_unique<Runtime>(2);
  // As the clicker's watchdog: a timer an hour away, owned by its own handler.
  auto timer = std::make_shared<boost::asio::steady_timer>(runtime->pool(), 1h);
  timer->async_wait([timer](const boost::system::error_code&) {});
  timer.reset();
  EXPECT_TRUE(destroyed_within(std::move(runtime), 30s)) << "the runtime waited for the timer";
}

TEST(Runtime, AJobStillRunningAfterTheGraceGoesToTheExitHandler) {
  auto runtime = std::make_unique<Runtime>(2);
  std::atomic<bool> release{false}, handed_over{false}, finished{false};
  runtime->on_work_outlives_exit(50ms, [&] {
    handed_over = true;
    release = true;  // the real handler ends the process here
  });
  std::promise<void> started;
  runtime->spawn([&] {
    started.set_value();
    while (!release) std::this_thread::sleep_for(5ms);
  });
  started.get_future().wait();
  EXPECT_TRUE(destroyed_within(std::move(runtime), 30s));
  EXPECT_TRUE(handed_over);

  // A job that ends within the grace is simply waited for.
  runtime = std::make_unique<Runtime>(2);
  runtime->on_work_outlives_exit(10s, [&] { handed_over = false; });
  std::promise<void> second_started;
  runtime->spawn([&] {
    second_started.set_value();
    std::this_thread::sleep_for(20ms);
    finished = true;
  });
  second_started.get_future().wait();
  runtime.reset();
  EXPECT_TRUE(finished);
  EXPECT_TRUE(handed_over) << "the exit handler ran although the job ended in time";
}

}  // namespace
}  // namespace quarn::shell
