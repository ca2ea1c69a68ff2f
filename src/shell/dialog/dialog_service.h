#pragma once
// Native dialogs for host code. Every call blocks the calling thread until
// the dialog closes, so call it from a pool worker, never from a bridge
// strand or the main thread; the dialog itself runs on a thread of its own.
#include <functional>
#include <memory>

#include "shell/dialog/dialog_types.h"

namespace quarn::shell::dialog {

class DialogService {
 public:
  explicit DialogService(std::unique_ptr<DialogBackend> backend) : backend_(std::move(backend)) {}

  DialogAnswer open_files(const OpenOptions& options) { return backend_->open(options); }
  DialogAnswer save_file(const SaveOptions& options) { return backend_->save(options); }
  // Answers "" once closed, or why it could not be shown.
  std::string show_message(const MessageOptions& options) { return backend_->message(options); }
  // Shows the message without waiting for it to close; `run_elsewhere`
  // runs the wait on a worker of the caller's choosing.
  void show_message_later(const MessageOptions& options,
                          const std::function<void(std::function<void()>)>& run_elsewhere);

 private:
  std::shared_ptr<DialogBackend> backend_;
};

// The test hook's scripted answers when it is active, else GTK dialogs.
std::unique_ptr<DialogService> make_dialog_service();

}  // namespace quarn::shell::dialog
