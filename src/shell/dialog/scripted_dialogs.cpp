// Holds a mutex: ScriptedDialogs::mutex_ guards the answers file and its log,
// which concurrent dialogs read, rewrite and append to.
#include "shell/dialog/scripted_dialogs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace quarn::shell::dialog {
namespace {

nlohmann::json filters_json(const std::vector<FileFilter>& filters) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& f : filters) out.push_back({{"name", f.name}, {"extensions", f.extensions}});
  return out;
}

const char* kind_name(MessageKind kind) {
  switch (kind) {
    case MessageKind::info: return "info";
    case MessageKind::warning: return "warning";
    case MessageKind::error: return "error";
  }
  return "info";
}

}  // namespace

// Takes the first non-empty line as the answer and writes back what follows it. The caller must
// hold mutex_, because the file is read and then rewritten in two steps. With "cancel", a blank
// line and "path /a" in the file, the call returns a cancelled answer and leaves the blank line
// and "path /a"; the next call skips that blank line.
DialogAnswer ScriptedDialogs::next_answer() {
  std::string line, rest;
  {
    // The inner scope closes the reader before the same file is opened again for truncation.
    std::ifstream in(answers_);
    std::string current;
    bool taken = false;
    while (std::getline(in, current)) {
      if (!taken && !current.empty()) {
        line = current;
        taken = true;
      } else if (taken) {
        rest += current + "\n";
      }
    }
  }
  {
    std::ofstream out(answers_, std::ios::trunc);
    out << rest;
  }
  DialogAnswer answer;
  // Splits at the first space only, so "path /tmp/my file" gives the verb "path" and the value
  // "/tmp/my file". Without a space the whole line is the verb and the value is empty.
  const auto space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
  if (verb == "path") {
    answer.picks.push_back({value, true});
  } else if (verb == "paths") {
    std::istringstream parts(value);
    // Tabs separate the paths, so spaces inside a path survive. "/a\t/b\t" gives two picks, as
    // getline yields nothing after a final tab.
    for (std::string part; std::getline(parts, part, '\t');) answer.picks.push_back({part, true});
  } else if (verb == "uri") {
    answer.picks.push_back({value, false});
  } else if (verb == "error") {
    answer.error = value;
  }
  return answer;  // "cancel", an empty file or an unknown verb: cancelled
}

// Called with mutex_ held. dump() without an indent escapes newlines inside strings, so a record
// stays on one line.
void ScriptedDialogs::log(const std::string& json_line) {
  std::ofstream out(answers_.string() + ".log", std::ios::app);
  out << json_line << '\n';
}

DialogAnswer ScriptedDialogs::open(const OpenOptions& options) {
  std::lock_guard lock(mutex_);
  log(nlohmann::json{{"dialog", "open"}, {"title", options.title}, {"filters", filters_json(options.filters)},
                     {"multiple", options.multiple}, {"directory", options.directory},
                     {"defaultPath", options.default_path}}
          .dump());
  return next_answer();
}

DialogAnswer ScriptedDialogs::save(const SaveOptions& options) {
  std::lock_guard lock(mutex_);
  log(nlohmann::json{{"dialog", "save"}, {"title", options.title}, {"filters", filters_json(options.filters)},
                     {"defaultPath", options.default_path}}
          .dump());
  return next_answer();
}

// Takes no line from the answers file, so a message dialog never uses up the answer meant for a
// later open or save.
std::string ScriptedDialogs::message(const MessageOptions& options) {
  std::lock_guard lock(mutex_);
  log(nlohmann::json{{"dialog", "message"}, {"title", options.title}, {"message", options.message},
                     {"kind", kind_name(options.kind)}}
          .dump());
  return {};
}

std::unique_ptr<DialogBackend> make_scripted_dialogs_from_environment() {
  const char* mode = std::getenv("QUARN_TEST_MODE");
  const char* answers = std::getenv("QUARN_TEST_DIALOG_ANSWERS");
  // An empty answers variable counts as unset, and the mode must be exactly "1".
  if (!mode || std::string(mode) != "1" || !answers || !*answers) return nullptr;
  return std::make_unique<ScriptedDialogs>(answers);
}

}  // namespace quarn::shell::dialog
