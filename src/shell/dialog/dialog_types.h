#pragma once
// What a native dialog is asked to show, and what the operator answered.
#include <string>
#include <vector>

namespace quarn::shell::dialog {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the leading dot: "zip", "quarn.zip"
};

struct OpenOptions {
  std::string title;
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
  std::string default_path;
};

struct SaveOptions {
  std::string title;
  std::string default_path;  // a proposed file name, or a path
  std::vector<FileFilter> filters;
};

enum class MessageKind { info, warning, error };

struct MessageOptions {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::info;
};

// One chosen item: a file-system path, or something that is not one (a
// location the file chooser could only name as a URI).
struct DialogPick {
  std::string text;
  bool is_path = true;
};

struct DialogAnswer {
  std::vector<DialogPick> picks;  // empty: the operator cancelled
  std::string error;              // set when no dialog could be shown
  bool ok() const { return error.empty(); }
  bool cancelled() const { return ok() && picks.empty(); }
};

// Answers every dialog; each call blocks until the dialog closes.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual DialogAnswer open(const OpenOptions& options) = 0;
  virtual DialogAnswer save(const SaveOptions& options) = 0;
  // Answers "" once the message was closed, or why it could not be shown.
  virtual std::string message(const MessageOptions& options) = 0;
};

}  // namespace quarn::shell::dialog
