#pragma once
// The test hook for native dialogs. Active only when QUARN_TEST_MODE=1 and
// QUARN_TEST_DIALOG_ANSWERS names a file: each open or save dialog then takes
// the first line of that file as its answer (and removes it), instead of
// showing anything:
//   cancel            the operator cancelled
//   path <path>       one chosen file-system path (repeat "path" lines are
//                     separate answers; an open dialog with multiple=true
//                     takes every path of one "paths <p1>\t<p2>..." line)
//   paths <p1>\t<p2>  several paths for one open dialog
//   uri <text>        a choice that is not a file-system path
//   error <text>      the dialog could not be shown
// No line left answers cancel. Every dialog asked for, message dialogs
// included, is appended as one JSON line to "<answers file>.log", so a test
// can see titles, proposed names, filters and message texts.
#include <filesystem>
#include <memory>
#include <mutex>

#include "shell/dialog/dialog_types.h"

namespace quarn::shell::dialog {

class ScriptedDialogs final : public DialogBackend {
 public:
  explicit ScriptedDialogs(std::filesystem::path answers) : answers_(std::move(answers)) {}
  DialogAnswer open(const OpenOptions& options) override;
  DialogAnswer save(const SaveOptions& options) override;
  std::string message(const MessageOptions& options) override;

 private:
  DialogAnswer next_answer();
  void log(const std::string& json_line);

  std::filesystem::path answers_;
  std::mutex mutex_;  // guards the answers file and its log
};

// The scripted backend when the test hook is active, else nullptr.
std::unique_ptr<DialogBackend> make_scripted_dialogs_from_environment();

}  // namespace quarn::shell::dialog
