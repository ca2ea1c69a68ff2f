/*
 * Runs the dialog code without a person at the screen. Scripted answers from a file stand in for
 * native choosers, first through the backend and service, then through the plug-in with a real
 * runtime; the GTK backend is tried with no display and with a real chooser closed by key presses.
 * In the scripted tests an open or save takes the next answer from the file, so the order of calls
 * must follow the order of the lines. Environment changes affect the whole process and are undone
 * when their scope ends.
 */
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "backup/backup_fixture.h"
#include "shell/arguments.h"
#include "shell/dialog/dialog_plugin.h"
#include "shell/dialog/gtk_dialogs.h"
#include "shell/dialog/scripted_dialogs.h"

namespace quarn::shell::dialog {
namespace {
using backup::test::read_file;
using backup::test::TempDir;
using backup::test::write_file;

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied before the change, because the pointer from getenv need not stay valid
  // after setenv. A null value removes the variable, which is not the same as setting it to an
  // empty text. Only the pointer to the name is kept, so the name must outlive the object; the
  // callers pass literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that did not exist before is removed again rather than left empty.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DialogTestHook, ActiveOnlyInTestModeWithAnAnswersFile) {
  TempDir temp;
  const std::string answers = (temp.path() / "a.txt").string();
  {
    // The answers variable is set in all three cases; an unset mode and "0" both have to give a
    // null backend.
    ScopedEnv mode("QUARN_TEST_MODE", nullptr);
    ScopedEnv file("QUARN_TEST_DIALOG_ANSWERS", answers.c_str());
    EXPECT_EQ(make_scripted_dialogs_from_environment(), nullptr);
  }
  {
    ScopedEnv mode("QUARN_TEST_MODE", "0");
    ScopedEnv file("QUARN_TEST_DIALOG_ANSWERS", answers.c_str());
    EXPECT_EQ(make_scripted_dialogs_from_environment(), nullptr);
  }
  ScopedEnv mode("QUARN_TEST_MODE", "1");
  ScopedEnv file("QUARN_TEST_DIALOG_ANSWERS", answers.c_str());
  write_file(answers, "path /srv/one.zip\n");
  // Both variables must still be set here, since the service picks its backend from the
  // environment. The file's single line serves the first save and leaves nothing for the second.
  auto service = make_dialog_service();
  DialogAnswer picked = service->save_file({});
  // A fatal check, because reading picks[0] of an empty list would be undefined behaviour.
  ASSERT_EQ(picked.picks.size(), 1u);
  EXPECT_EQ(picked.picks[0].text, "/srv/one.zip");
  EXPECT_TRUE(service->save_file({}).cancelled()) << "no answer left means cancel";
}

TEST(DialogTestHook, AnswersAreTakenInOrder) {
  TempDir temp;
  const auto answers = temp.path() / "a.txt";
  // The tab splits one answer into two picks, and the blank line is no answer: the second call
  // gets "cancel", the third the uri and the fourth the error text.
  write_file(answers, "paths /a/1.zip\t/a/2.zip\n\ncancel\nuri file-less:thing\nerror no display here\n");
  ScriptedDialogs dialogs(answers);
  OpenOptions multiple;
  multiple.multiple = true;
  DialogAnswer two = dialogs.open(multiple);
  ASSERT_EQ(two.picks.size(), 2u);
  EXPECT_EQ(two.picks[1].text, "/a/2.zip");
  EXPECT_TRUE(dialogs.open({}).cancelled());
  DialogAnswer uri = dialogs.save({});
  ASSERT_EQ(uri.picks.size(), 1u);
  EXPECT_FALSE(uri.picks[0].is_path);
  EXPECT_EQ(dialogs.save({}).error, "no display here");
  // Answers are consumed from the file itself: after the fourth one nothing remains, the blank
  // line included.
  EXPECT_EQ(read_file(answers), "");
}

// The plug-in's answers as the UI sees them, through a real runtime.
TEST(DialogPluginCalls, AnswerShapesAndArgumentChecks) {
  TempDir temp;
  const auto answers = temp.path() / "a.txt";
  write_file(answers, "paths /a/1.zip\t/a/2.zip\npath /b/out.zip\ncancel\n");
  // Service, runtime and plug-in are destroyed in reverse order, so the plug-in goes before the
  // two objects it was given.
  DialogService service(std::make_unique<ScriptedDialogs>(answers));
  Runtime runtime(2);
  DialogPlugin plugin(service, runtime);
  EXPECT_EQ(plugin.id(), "dialog");

  // Turns the responder into a blocking call. The promise is shared so that copies of the
  // responder all lead to the same one. The get has no time limit, so an operation that is never
  // answered would hang here, and a second answer would throw from set_value.
  auto call = [&](std::string_view operation, const Json& args) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    Responder respond = [promise](Outcome outcome) { promise->set_value(std::move(outcome)); };
    EXPECT_TRUE(plugin.invoke(operation, args, Caller{"main", 1}, respond));
    return promise->get_future().get();
  };
  const Json filters = Json::array({{{"name", "Quarn backup"}, {"extensions", {"zip", "quarn.zip"}}}});
  // The shape follows the request: with `multiple` the value is an array of texts, while the save
  // below gives one plain text.
  EXPECT_EQ(call("open", {{"multiple", true}, {"filters", filters}}).value(), Json({"/a/1.zip", "/a/2.zip"}));
  EXPECT_EQ(call("save", {{"title", "Save"}, {"defaultPath", "x.zip"}}).value(), "/b/out.zip");
  // A cancelled dialog is a success with a null value, so the page can tell it from a failure.
  Outcome cancelled = call("open", Json::object());
  EXPECT_TRUE(cancelled.ok());
  EXPECT_TRUE(cancelled.value().is_null());
  // The three answer lines are used up by now, and a message still succeeds: it needs no line of
  // its own.
  Outcome shown = call("message", {{"message", "Done"}, {"kind", "warning"}});
  EXPECT_TRUE(shown.ok() && shown.value().is_null());
  // Messages are recorded beside the answers file, here in a.txt.log. The search expects `kind`
  // directly before `message` with no spaces, so another key order or layout in the log fails
  // here.
  EXPECT_NE(read_file(answers.string() + ".log").find(R"("kind":"warning","message":"Done")"), std::string::npos);

  // Bad arguments throw out of invoke and an unknown operation returns false. The responder must
  // stay untouched in both cases, and this one adds a failure if it is called.
  Responder unused = [](Outcome) { ADD_FAILURE() << "answered"; };
  EXPECT_THROW(plugin.invoke("message", Json::object(), Caller{}, unused), ArgumentError);
  EXPECT_THROW(plugin.invoke("message", {{"message", "x"}, {"kind", "loud"}}, Caller{}, unused), ArgumentError);
  EXPECT_THROW(plugin.invoke("open", {{"filters", {{{"name", 3}}}}}, Caller{}, unused), ArgumentError);
  EXPECT_FALSE(plugin.invoke("ask", Json::object(), Caller{}, unused));
}

TEST(GtkDialogs, WithoutADisplayTheyFailWithAClearText) {
  // Both variables are removed because GTK can reach a display through either. The reason comes
  // back in the answer's `error` for a save, but as the return value for a message.
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  auto dialogs = make_gtk_dialogs();
  EXPECT_EQ(dialogs->save({}).error, "Native dialogs need a graphical display, and none is set (DISPLAY).");
  EXPECT_EQ(dialogs->message({}), "Native dialogs need a graphical display, and none is set (DISPLAY).");
}

// A real GTK file chooser on the display, closed by key presses as an
// operator would. Needs a display (CI runs under xvfb-run) and xdotool.
TEST(GtkDialogs, RealChooserAnswersCancelAndAChosenPath) {
  if (!std::getenv("DISPLAY") || !std::filesystem::exists("/usr/bin/xdotool")) {
    GTEST_SKIP() << "needs DISPLAY and xdotool";
  }
  TempDir temp;
  std::shared_ptr<DialogBackend> dialogs = make_gtk_dialogs();
  // Building a string from a null pointer is undefined, so DISPLAY relies on the check above and
  // XAUTHORITY is added only when it is set.
  std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"}, {"DISPLAY", std::getenv("DISPLAY")}};
  if (const char* xauthority = std::getenv("XAUTHORITY")) env["XAUTHORITY"] = xauthority;

  // The dialog runs on a thread of its own that owns what it uses: if no press ever
  // reaches it, the test fails and leaves the dialog behind instead of waiting on it
  // for ever.
  auto show = [dialogs](SaveOptions options) {
    auto answer = std::make_shared<std::promise<DialogAnswer>>();
    // A future taken from a promise does not wait in its destructor, unlike one from std::async,
    // so the test can end while the dialog is still open.
    auto future = answer->get_future();
    std::thread([dialogs, options = std::move(options), answer] { answer->set_value(dialogs->save(options)); })
        .detach();
    return future;
  };
  // The chooser is findable a moment before it can take the focus (a window not yet
  // viewable refuses it), and a loaded machine widens that moment: only shown windows
  // are searched, and a press that did not close the dialog is tried again.
  auto press_until_answered = [&env](const std::string& title, const std::string& key,
                                     std::future<DialogAnswer>& answer) {
    std::string last_error;
    for (int attempt = 0; attempt < 10; ++attempt) {
      // One xdotool call chains the steps: search waits for a visible window with this name, %1 is
      // the first one found, and the key goes out only after that window has the focus.
      auto pressed = quarn::test::run_process({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name",
                                               title, "windowfocus", "--sync", "%1", "key", key},
                                              env, std::chrono::seconds(20));
      if (pressed.exit_code != 0) last_error = pressed.stderr_text;
      // The dialog's answer decides success, not xdotool's exit code. An empty text means closed;
      // otherwise the last error of xdotool is reported.
      if (answer.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return std::string();
    }
    return "no press of " + key + " closed \"" + title + "\": " + last_error;
  };

  SaveOptions cancel;
  cancel.title = "Quarn test cancel";
  cancel.default_path = "quarn-backup.quarn.zip";
  auto cancelled = show(cancel);
  // This must be fatal: with no answer, the get below would block for ever.
  ASSERT_EQ(press_until_answered(cancel.title, "Escape", cancelled), "");
  DialogAnswer none = cancelled.get();
  EXPECT_TRUE(none.cancelled()) << none.error;

  SaveOptions choose;
  // A title different from the first dialog's keeps the window search from matching that one.
  choose.title = "Quarn test choose";
  choose.default_path = (temp.path() / "picked.quarn.zip").string();
  auto chosen = show(choose);
  ASSERT_EQ(press_until_answered(choose.title, "Return", chosen), "");
  DialogAnswer one = chosen.get();
  ASSERT_EQ(one.picks.size(), 1u) << one.error;
  // The absolute default path has to come back unchanged, double extension included.
  EXPECT_EQ(one.picks[0].text, choose.default_path);
  EXPECT_TRUE(one.picks[0].is_path);
}

}  // namespace
}  // namespace quarn::shell::dialog
