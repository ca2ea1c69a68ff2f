#pragma once
// Native dialogs drawn by GTK 3 on a thread of their own. GTK is loaded when
// the first dialog is asked for, so the host runs (and its tests run) on a
// machine without a display or without GTK; a dialog then fails with a text
// saying why instead of taking the process down.
#include <memory>

#include "shell/dialog/dialog_types.h"

namespace quarn::shell::dialog {

std::unique_ptr<DialogBackend> make_gtk_dialogs();

}  // namespace quarn::shell::dialog
