/*
 * Follows a global shortcut from request to event: texts are checked without a display, keys are
 * grabbed on an X server, and presses sent by xdotool come back as frames to the window that
 * registered. Requests go through `call`, which waits for the answer, while frames are collected
 * by a sink that a test can wait on. The tests on X share a fixture that connects its two windows
 * before anything is registered.
 */
#include "shell/global_shortcut/global_shortcut_plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>

#include "shell/arguments.h"
#include "shell/global_shortcut/texts.h"
#include "support/process.h"

// Last: its macros (None, Bool, ...) would clash with the test framework's names.
#include <X11/Xlib.h>

namespace quarn::shell::global_shortcut {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable, or removes it for a null value, and puts the earlier state back at
// the end of the scope. The old value is copied because setenv may invalidate the pointer from
// getenv; the name is only pointed to and must outlive the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A window connection that keeps the event frames it is handed.
class WaitingSink : public EventSink {
 public:
  // The waiter's condition reads frames_, so the push has to happen under the same mutex or a
  // wake-up could be missed.
  void deliver_event(std::shared_ptr<const std::string> frame) override {
    std::lock_guard lock(mutex_);
    frames_.push_back(Json::parse(*frame));
    changed_.notify_all();
  }
  // The frames once there are at least `count`, or what came within the wait.
  std::vector<Json> wait_for(std::size_t count, std::chrono::milliseconds wait = 5s) {
    // The condition is tested before the first wait, so frames that came early count and a count
    // of 0 returns at once. Frames are never cleared: `count` is the total since the sink was
    // made. To show that nothing more comes, a test asks for one more than it has and lets the
    // wait run out.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return frames_.size() >= count; });
    return frames_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Json> frames_;
};

// Makes a request and waits for its answer, which may be set on another thread. After ten seconds
// the silence becomes a test failure and a failed outcome instead of a hang. The label says which
// window is asking, and so which one hears the shortcut.
Outcome call(Plugin& plugin, std::string_view operation, const Json& args, std::string label = "main") {
  std::promise<Outcome> answer;
  auto future = answer.get_future();
  Responder respond = [&answer](Outcome outcome) { answer.set_value(std::move(outcome)); };
  EXPECT_TRUE(plugin.invoke(operation, args, Caller{std::move(label), 1}, respond));
  if (future.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << operation << " was never answered";
    return Outcome::failure("no answer");
  }
  return future.get();
}

// A failed answer also reads as false here, so a test that cares about a text being refused has to
// use `call` itself.
bool registered(Plugin& plugin, const char* shortcut) {
  Outcome answer = call(plugin, "is_registered", {{"shortcut", shortcut}});
  return answer.ok() && answer.value() == true;
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, and the
// test that called it goes on. DISPLAY must be set, which the fixture checks.
void xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/xdotool");
  std::map<std::string, std::string> env = {{"DISPLAY", std::getenv("DISPLAY")}, {"PATH", "/usr/bin:/bin"}};
  if (const char* auth = std::getenv("XAUTHORITY")) env["XAUTHORITY"] = auth;
  auto result = test::run_process(args, env, 10s);
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
}

TEST(GlobalShortcutWithoutDisplay, RegistrationFailsWithTheReason) {
  EventHub hub;
  GlobalShortcutPlugin plugin(hub);
  {
    // DISPLAY changes after the plug-in was built, and the same plug-in gives a different reason
    // in each case. The display is therefore looked up when registering, and the first failure
    // must not be remembered.
    ScopedEnv display("DISPLAY", nullptr);
    Outcome answer = call(plugin, "register", {{"shortcut", "Control+K"}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), kNoDisplaySet);
  }
  {
    ScopedEnv display("DISPLAY", ":4711");
    Outcome answer = call(plugin, "register", {{"shortcuts", {"Control+K"}}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "Global shortcuts need an X11 display, and \":4711\" cannot be opened.");
  }
  // The failed requests leave nothing registered, and clearing an empty set is no error.
  EXPECT_FALSE(registered(plugin, "Control+K"));
  EXPECT_TRUE(call(plugin, "unregister_all", Json::object()).ok());
}

TEST(GlobalShortcutArguments, BadTextsAreRefusedBeforeAnythingIsGrabbed) {
  EventHub hub;
  GlobalShortcutPlugin plugin(hub);
  // No display is needed to refuse a text; the first bad one is named.
  Outcome answer = call(plugin, "register", {{"shortcuts", {"Control+M", "Control+"}}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "\"Control+\" is not a valid shortcut: it has an empty part (write the + key as \"Plus\").");
  EXPECT_FALSE(registered(plugin, "Control+M"));
  // A text that cannot be parsed fails the query instead of answering false.
  EXPECT_FALSE(call(plugin, "is_registered", {{"shortcut", "Nope+K"}}).ok());

  Responder ignore = [](Outcome) {};
  // Arguments of the wrong type or missing ones throw from invoke, whereas a bad shortcut text is
  // answered as a failure.
  EXPECT_THROW(plugin.invoke("register", {{"shortcuts", {1}}}, Caller{"main", 1}, ignore), ArgumentError);
  EXPECT_THROW(plugin.invoke("register", Json::object(), Caller{"main", 1}, ignore), ArgumentError);
  EXPECT_FALSE(plugin.invoke("bind", Json::object(), Caller{"main", 1}, ignore));
}

class GlobalShortcutOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    // Members are built before SetUp runs, so constructing the plug-in has to work without a
    // display even when the test is then skipped.
    if (!std::getenv("DISPLAY") || !std::filesystem::exists("/usr/bin/xdotool"))
      GTEST_SKIP() << "needs an X display (DISPLAY) and xdotool";
    hub_.listen(hub_.attach("main", main_), std::string(kShortcutEvent));
    hub_.listen(hub_.attach("output", output_), std::string(kShortcutEvent));
  }

  // Declared before plugin_, which is built from it and is destroyed first.
  EventHub hub_;
  std::shared_ptr<WaitingSink> main_ = std::make_shared<WaitingSink>();
  std::shared_ptr<WaitingSink> output_ = std::make_shared<WaitingSink>();
  GlobalShortcutPlugin plugin_{hub_};
};

TEST_F(GlobalShortcutOnX, PressAndReleaseReachTheRegisteringWindowUntilUnregistered) {
  ASSERT_TRUE(call(plugin_, "register", {{"shortcut", "Control+K"}}).ok());
  EXPECT_TRUE(registered(plugin_, "Control+K"));
  EXPECT_TRUE(registered(plugin_, "ctrl+k")) << "the same keys, written another way";
  EXPECT_FALSE(registered(plugin_, "Control+Shift+K"));

  xdotool({"key", "ctrl+k"});
  // One key stroke gives two frames, one for the press and one for the release.
  auto frames = main_->wait_for(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]["event"], kShortcutEvent);
  EXPECT_EQ(frames[0]["payload"], (Json{{"shortcut", "Control+K"}, {"state", "Pressed"}}));
  EXPECT_EQ(frames[1]["payload"], (Json{{"shortcut", "Control+K"}, {"state", "Released"}}));
  EXPECT_EQ(frames[0]["source"], "");
  EXPECT_TRUE(output_->wait_for(1, 200ms).empty()) << "only the registering window hears it";

  // The bare key and other modifiers are not taken from other programs.
  xdotool({"key", "k", "ctrl+shift+k"});
  // Asks for a third frame that must not come, so this waits the full 500 ms and still finds two.
  EXPECT_EQ(main_->wait_for(3, 500ms).size(), 2u);

  ASSERT_TRUE(call(plugin_, "unregister", {{"shortcut", "Control+K"}}).ok());
  EXPECT_FALSE(registered(plugin_, "Control+K"));
  xdotool({"key", "ctrl+k"});
  EXPECT_EQ(main_->wait_for(3, 500ms).size(), 2u);
  EXPECT_TRUE(call(plugin_, "unregister", {{"shortcut", "Control+K"}}).ok()) << "a second time is fine";
}

TEST_F(GlobalShortcutOnX, LockKeysDoNotHideAPress) {
  ASSERT_TRUE(call(plugin_, "register", {{"shortcut", "Alt+F7"}}).ok());
  for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
    // Frames add up over both rounds, so the second one starts at index 2. The server keeps the
    // lock state, and X counts it among an event's modifiers: a grab for Alt alone does not match
    // while a lock is on. The closing lock press keeps that state from leaking into later tests.
    std::size_t before = main_->wait_for(0, 0ms).size();
    xdotool({"key", lock, "alt+F7", lock});  // on, press, off again
    auto frames = main_->wait_for(before + 2);
    ASSERT_EQ(frames.size(), before + 2) << "with " << lock << " on";
    EXPECT_EQ(frames[before]["payload"]["state"], "Pressed");
  }
}

TEST_F(GlobalShortcutOnX, UnregisterAllReleasesEverything) {
  ASSERT_TRUE(call(plugin_, "register", {{"shortcuts", {"Control+J", "Shift+F9"}}}).ok());
  EXPECT_TRUE(registered(plugin_, "Control+J"));
  EXPECT_TRUE(registered(plugin_, "Shift+F9"));
  // The duplicate is found although it is spelled differently, and the error repeats the new
  // spelling.
  Outcome twice = call(plugin_, "register", {{"shortcut", "ctrl+J"}});
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(), "\"ctrl+J\" is already registered.");

  ASSERT_TRUE(call(plugin_, "unregister_all", Json::object()).ok());
  EXPECT_FALSE(registered(plugin_, "Control+J"));
  EXPECT_FALSE(registered(plugin_, "Shift+F9"));
  xdotool({"key", "ctrl+j", "shift+F9"});
  EXPECT_TRUE(main_->wait_for(1, 500ms).empty());
  EXPECT_TRUE(call(plugin_, "register", {{"shortcut", "Control+J"}}).ok()) << "free to take again";
}

TEST_F(GlobalShortcutOnX, AKeyAnotherClientHoldsIsRefusedAndLaterOnesAreNotTried) {
  struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
  };
  // A second connection plays the other program: the X server treats it as a separate client,
  // although it lives in the same process.
  std::unique_ptr<Display, DisplayCloser> other(XOpenDisplay(nullptr));
  ASSERT_TRUE(other);
  Display* d = other.get();
  const KeyCode b = XKeysymToKeycode(d, XStringToKeysym("b"));
  XGrabKey(d, b, ControlMask, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  // Xlib buffers requests. Without this the grab might not have reached the server when the
  // plug-in asks for the same key.
  XSync(d, False);

  // Keys are taken in order and the first refusal ends the request without undoing anything:
  // Control+Y stays, Control+B is refused and Control+U is not tried.
  Outcome answer = call(plugin_, "register", {{"shortcuts", {"Control+Y", "Control+B", "Control+U"}}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "\"Control+B\" is already taken by another program.");
  EXPECT_TRUE(registered(plugin_, "Control+Y"));
  EXPECT_FALSE(registered(plugin_, "Control+B"));
  EXPECT_FALSE(registered(plugin_, "Control+U"));

  // The service still works, and takes the key once the other client lets go.
  xdotool({"key", "ctrl+y"});
  EXPECT_EQ(main_->wait_for(2).size(), 2u);
  // Closing the connection makes the server drop its grabs.
  other.reset();
  EXPECT_TRUE(call(plugin_, "register", {{"shortcut", "Control+B"}}).ok());
}

}  // namespace
}  // namespace quarn::shell::global_shortcut
