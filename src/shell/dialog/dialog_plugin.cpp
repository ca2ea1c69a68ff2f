/*
 * Maps the open, save and message operations onto blocking dialog calls. Each branch reads its
 * arguments on the calling thread, spawns a job that shows the dialog, and returns true at once;
 * the job later answers through its responder. A bad message kind or filter extension throws
 * before a job exists. Jobs hold a plain `this`, so the plug-in and its dialog service must
 * outlive them.
 */
#include "shell/dialog/dialog_plugin.h"

#include "shell/arguments.h"

namespace quarn::shell::dialog {
namespace {

std::vector<FileFilter> read_filters(const Json& args, std::string_view command) {
  std::vector<FileFilter> filters;
  // Arguments that are not an object, a missing key and an explicit null all mean that no filter
  // is set.
  if (!args.is_object() || !args.contains("filters") || args["filters"].is_null()) return filters;
  const Json& list = require_array(args, "filters", command);
  for (const Json& entry : list) {
    FileFilter filter;
    filter.name = require_string(entry, "name", command);
    for (const Json& extension : require_array(entry, "extensions", command)) {
      if (!extension.is_string()) throw ArgumentError("invalid args `filters` for command `" + std::string(command) + "`: expected strings");
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// The order of checks matters: an error also comes with no picks, and front() needs at least one.
// Cancelling gives null even when an array was asked for, and one pick with `as_array` set still
// gives an array of one.
Outcome answer_json(const DialogAnswer& answer, bool as_array) {
  if (!answer.ok()) return Outcome::failure(answer.error);
  if (answer.cancelled()) return Outcome::success(nullptr);
  if (!as_array) return Outcome::success(answer.picks.front().text);
  Json list = Json::array();
  for (const auto& pick : answer.picks) list.push_back(pick.text);
  return Outcome::success(std::move(list));
}

}  // namespace

bool DialogPlugin::invoke(std::string_view operation, const Json& args, const Caller&, Responder& respond) {
  // Arguments are read here, so a bad call is refused before anything is
  // shown; the dialog waits on a pool worker, never on the bridge's strand.
  if (operation == "open") {
    OpenOptions options;
    options.title = optional_string(args, "title", "plugin:dialog|open").value_or("");
    options.filters = read_filters(args, "plugin:dialog|open");
    options.multiple = optional_bool(args, "multiple", "plugin:dialog|open").value_or(false);
    options.directory = optional_bool(args, "directory", "plugin:dialog|open").value_or(false);
    options.default_path = optional_string(args, "defaultPath", "plugin:dialog|open").value_or("");
    // Everything is captured by value, because this call returns, and its locals end, long before
    // the dialog closes.
    runtime_.spawn([this, options, respond] { respond(answer_json(dialogs_.open_files(options), options.multiple)); });
    return true;
  }
  if (operation == "save") {
    SaveOptions options;
    options.title = optional_string(args, "title", "plugin:dialog|save").value_or("");
    options.default_path = optional_string(args, "defaultPath", "plugin:dialog|save").value_or("");
    options.filters = read_filters(args, "plugin:dialog|save");
    // Saving has a single target, so the answer is plain text or null and never an array.
    runtime_.spawn([this, options, respond] { respond(answer_json(dialogs_.save_file(options), false)); });
    return true;
  }
  if (operation == "message") {
    MessageOptions options;
    options.message = require_string(args, "message", "plugin:dialog|message");
    options.title = optional_string(args, "title", "plugin:dialog|message").value_or("");
    // A missing kind means info, which is already the default of options.kind and so needs no
    // branch; an unknown word is refused.
    const std::string kind = optional_string(args, "kind", "plugin:dialog|message").value_or("info");
    if (kind == "warning") {
      options.kind = MessageKind::warning;
    } else if (kind == "error") {
      options.kind = MessageKind::error;
    } else if (kind != "info") {
      throw ArgumentError("invalid args `kind` for command `plugin:dialog|message`: expected info, warning or error");
    }
    runtime_.spawn([this, options, respond] {
      std::string error = dialogs_.show_message(options);
      // show_message reports success as an empty string, so any text is the reason for a failure.
      respond(error.empty() ? Outcome::success(nullptr) : Outcome::failure(error));
    });
    return true;
  }
  // An unknown operation: nothing was spawned and the responder was not used.
  return false;
}

}  // namespace quarn::shell::dialog
