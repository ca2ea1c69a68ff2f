/*
 * Chooses the backend behind the native dialogs and can show a message without making the caller
 * wait.
 */
#include "shell/dialog/dialog_service.h"

#include "shell/dialog/gtk_dialogs.h"
#include "shell/dialog/scripted_dialogs.h"

namespace quarn::shell::dialog {

void DialogService::show_message_later(const MessageOptions& options,
                                       const std::function<void(std::function<void()>)>& run_elsewhere) {
  // The job shares ownership of the backend, so it stays valid even if this service is destroyed
  // before the message closes.
  std::shared_ptr<DialogBackend> backend = backend_;
  run_elsewhere([backend, options] { backend->message(options); });
}

std::unique_ptr<DialogService> make_dialog_service() {
  if (auto scripted = make_scripted_dialogs_from_environment()) {
    return std::make_unique<DialogService>(std::move(scripted));
  }
  return std::make_unique<DialogService>(make_gtk_dialogs());
}

}  // namespace quarn::shell::dialog
