/*
 * Drives the window and webview plug-ins through invoke(), first over a host with no browser
 * running and then over one with Chromium started. The test thread sends an operation name with
 * JSON arguments while a main loop turns on a second thread, and call() makes the responder's
 * callback into a value the test can wait for. Bad arguments surface as an exception, an unknown
 * operation as nullopt, and everything else as an outcome that also records whether it arrived on
 * the main thread. The Chromium test is one long sequence in which later steps depend on the
 * window state left by earlier ones.
 */
#include "shell/window_host/window_plugin.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "shell/arguments.h"
#include "shell/shell.h"
#include "shell/window_host/chromium_fixture.h"

namespace quarn::test {
namespace {

using shell::Json;
using shell::Outcome;

// A main loop on its own thread, as in the host, so the plug-in's posting can be seen.
struct MainLoop {
  shell::Runtime runtime{1};
  // The thread starts as soon as this member is built and uses runtime at once, so runtime has to
  // stay declared above it.
  std::thread thread{[this] { runtime.run_main_loop(); }};
  ~MainLoop() {
    // join() waits for run_main_loop() to return, so stop() has to come first; a std::thread still
    // joinable when destroyed would end the whole process.
    runtime.stop();
    thread.join();
  }
};

struct Answer {
  Outcome outcome;
  bool on_main_thread;
};

// Calls one operation and waits for the answer; nullopt when the plug-in does
// not know the operation.
std::optional<Answer> call(shell::Plugin& plugin, MainLoop& loop, std::string_view operation, const Json& args) {
  // Shared with the responder, because an answer that comes after the time-out below must still
  // find a live promise to set.
  auto promise = std::make_shared<std::promise<Answer>>();
  auto answer = promise->get_future();
  shell::Responder respond = [promise, &loop](Outcome outcome) {
    // Asked inside the responder, on the thread that answers; asked after get() it would describe
    // the test's own thread.
    promise->set_value(Answer{std::move(outcome), loop.runtime.on_main_thread()});
  };
  // An ArgumentError thrown by invoke passes straight through to the test, which is how the
  // refusal cases see it.
  if (!plugin.invoke(operation, args, shell::Caller{"main", 1}, respond)) return std::nullopt;
  // A lost answer becomes a failed outcome after 30 seconds, so the test reports it and does not
  // hang.
  if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    return Answer{Outcome::failure("no answer"), false};
  return answer.get();
}

// The member order matters: host_ takes the registry and the hub, and the plug-ins take host_ and
// the loop's runtime. Destruction runs the other way, so the plug-ins go first and the loop thread
// is joined while host_ still exists.
class WindowHostPluginWithoutBrowser : public ::testing::Test {
 protected:
  shell::WindowRegistry registry_;
  shell::EventHub hub_;
  shell::window_host::WindowHost host_{{"/usr/bin/chromium", "/tmp/unused", "http://localhost:17891/", {}, {}},
                                       registry_, hub_};
  MainLoop loop_;
  std::unique_ptr<shell::Plugin> window_ = shell::window_host::make_window_plugin(host_, loop_.runtime);
  std::unique_ptr<shell::Plugin> webview_ = shell::window_host::make_webview_plugin(host_, loop_.runtime);
};

// Each row breaks one rule, such as a missing label, a label of 65 characters, a width of 0 or an
// x sent as the text "10". The exception reaches the test only if invoke throws on the calling
// thread, so a refusal posted as an outcome would fail here.
TEST_F(WindowHostPluginWithoutBrowser, RefusesBadArgumentsBeforeAnyWork) {
  struct Case {
    const char* operation;
    Json args;
  } cases[] = {
      {"create", Json{{"url", "output-desktop.html"}}},
      {"create", Json{{"label", "has space"}, {"url", "x.html"}}},
      {"create", Json{{"label", std::string(65, 'a')}, {"url", "x.html"}}},
      {"create", Json{{"label", "output"}}},
      {"create", Json{{"label", "output"}, {"url", "x.html"}, {"width", 0}}},
      {"create", Json{{"label", "output"}, {"url", "x.html"}, {"fullscreen", "yes"}}},
      {"show", Json::object()},
      {"set_fullscreen", Json{{"label", "output"}}},
      {"set_position", Json{{"label", "output"}, {"x", "10"}, {"y", 0}}},
      {"set_size", Json{{"label", "output"}, {"width", 800}, {"height", -1}}},
      {"is_visible", Json{{"label", ""}}},
  };
  for (const auto& c : cases)
    EXPECT_THROW(call(*window_, loop_, c.operation, c.args), shell::ArgumentError) << c.operation << c.args.dump();
  EXPECT_THROW(call(*webview_, loop_, "create_webview_window", Json{{"label", "a b"}, {"url", "x"}}),
               shell::ArgumentError);
}

TEST_F(WindowHostPluginWithoutBrowser, KnowsOnlyItsOwnOperations) {
  EXPECT_EQ(window_->id(), "window");
  EXPECT_EQ(webview_->id(), "webview");
  // The arguments are well formed in these calls, so that the unknown name alone decides the
  // result.
  EXPECT_FALSE(call(*window_, loop_, "maximize", Json{{"label", "main"}}));
  EXPECT_FALSE(call(*window_, loop_, "create_webview_window", Json{{"label", "x"}, {"url", "x"}}));
  EXPECT_FALSE(call(*webview_, loop_, "create", Json{{"label", "x"}, {"url", "x"}}));
}

TEST_F(WindowHostPluginWithoutBrowser, AnswersFromTheMainThread) {
  auto answer = call(*window_, loop_, "show", Json{{"label", "output"}});
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->outcome.ok());
  EXPECT_EQ(answer->outcome.error(), shell::kUnknownWindowLabel);
  EXPECT_TRUE(answer->on_main_thread);

  answer = call(*window_, loop_, "get_all_windows", Json::object());
  ASSERT_TRUE(answer && answer->outcome.ok());
  EXPECT_EQ(answer->outcome.value(), Json::array());
  EXPECT_TRUE(answer->on_main_thread);

  // Valid arguments get past the checks, so the missing browser shows up as a failed outcome and
  // not as an exception.
  answer = call(*webview_, loop_, "create_webview_window", Json{{"label", "output"}, {"url", "output-desktop.html"}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->outcome.error(), "Chromium is not running");
}

class WindowHostPluginChromium : public ChromiumFixture {};

TEST_F(WindowHostPluginChromium, OpensWatchesAndClosesTheAudienceOutput) {
  start_host(options());
  MainLoop loop;
  auto window = shell::window_host::make_window_plugin(*host_, loop.runtime);
  auto webview = shell::window_host::make_webview_plugin(*host_, loop.runtime);
  // Made directly on the host, so the listing has a window the plug-ins did not open, and one that
  // must remain after "output" closes.
  host_->create(wanted("main", "plain.html"));

  auto monitors = call(*window, loop, "available_monitors", Json::object());
  ASSERT_TRUE(monitors && monitors->outcome.ok());
  const Json& list = monitors->outcome.value();
  ASSERT_TRUE(list.is_array() && !list.empty());
  // Refers into the outcome held by monitors, which must therefore stay untouched; it supplies the
  // figures for the new window and later the expected current monitor.
  const Json& first = list[0];
  for (auto key : {"name", "position", "size", "scaleFactor", "primary"}) EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_GT(first["size"]["width"].get<int>(), 0);

  // As the output window manager sends it: the monitor's figures as they came.
  Json create = {{"label", "output"},
                 {"url", "plain.html"},
                 {"title", "Audience output"},
                 {"x", first["position"]["x"].get<double>()},
                 {"y", first["position"]["y"].get<double>()},
                 {"width", first["size"]["width"].get<double>()},
                 {"height", first["size"]["height"].get<double>()},
                 {"resizable", true},
                 {"decorations", false},
                 {"fullscreen", true}};
  auto created = call(*webview, loop, "create_webview_window", create);
  ASSERT_TRUE(created);
  ASSERT_TRUE(created->outcome.ok()) << created->outcome.error();
  EXPECT_TRUE(created->on_main_thread);
  auto again = call(*webview, loop, "create_webview_window", create);
  EXPECT_EQ(again->outcome.error(), "a window with label `output` already exists");

  // An ASSERT inside a lambda leaves only the lambda, so a failed step is reported under its name
  // and the steps after it still run.
  auto expect_value = [&](std::string_view op, const Json& args, const Json& value) {
    auto answer = call(*window, loop, op, args);
    ASSERT_TRUE(answer) << op;
    ASSERT_TRUE(answer->outcome.ok()) << op << ": " << answer->outcome.error();
    EXPECT_EQ(answer->outcome.value(), value) << op;
  };
  expect_value("get_all_windows", Json::object(), Json::array({"main", "output"}));
  expect_value("is_visible", Json{{"label", "output"}}, true);
  expect_value("is_fullscreen", Json{{"label", "output"}}, true);
  // Full screen is left before position and size are set, so the bounds read back can be the
  // window's own 640 by 360 at 40, 30.
  expect_value("set_fullscreen", Json{{"label", "output"}, {"value", false}}, nullptr);
  expect_value("is_fullscreen", Json{{"label", "output"}}, false);
  expect_value("set_position", Json{{"label", "output"}, {"x", 40}, {"y", 30}}, nullptr);
  expect_value("set_size", Json{{"label", "output"}, {"width", 640}, {"height", 360}}, nullptr);
  expect_value("show", Json{{"label", "output"}}, nullptr);
  expect_value("set_focus", Json{{"label", "output"}}, nullptr);
  // Read from the host itself, which checks the effect of the calls and not just their null
  // answers.
  auto bounds = host_->bounds("output");
  EXPECT_EQ(std::vector<int>({bounds.x, bounds.y, bounds.width, bounds.height}),
            std::vector<int>({40, 30, 640, 360}));

  auto current = call(*window, loop, "current_monitor", Json{{"label", "output"}});
  ASSERT_TRUE(current && current->outcome.ok());
  EXPECT_EQ(current->outcome.value(), first);
  auto primary = call(*window, loop, "primary_monitor", Json::object());
  ASSERT_TRUE(primary && primary->outcome.ok());
  EXPECT_EQ(primary->outcome.value()["primary"], true);

  expect_value("close", Json{{"label", "output"}}, nullptr);
  expect_value("get_all_windows", Json::object(), Json::array({"main"}));
  // A label that once had a window gets a different error from one never used, which answers
  // kUnknownWindowLabel in the test above.
  auto closed = call(*window, loop, "is_visible", Json{{"label", "output"}});
  EXPECT_EQ(closed->outcome.error(), shell::kWindowWasClosed);
}

}  // namespace
}  // namespace quarn::test
