#pragma once
// The host's command table: every command the UI may call by name, how it
// runs, and its body. Names match exactly and case-sensitively.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "shell/outcome.h"
#include "shell/runtime.h"

namespace quarn::app {

enum class RunsOn {
  main_thread,  // one at a time on the main thread; the event loop waits for it
  run_time,     // a task on the pool; answers when it ends
};

// Runs the command's work; the arguments were already read.
using CommandBody = std::function<shell::Outcome()>;

struct CommandSpec {
  std::string name;
  RunsOn runs_on;
  // Reads the arguments (throwing shell::ArgumentError for a missing or
  // ill-typed key) and answers the body to run. Runs on the calling thread.
  std::function<CommandBody(const shell::Json& args)> prepare;
};

class CommandTable {
 public:
  explicit CommandTable(shell::Runtime& runtime) : runtime_(&runtime) {}
  void add(CommandSpec command);
  bool contains(std::string_view name) const { return commands_.find(name) != commands_.end(); }

  // The shell's command handler (`command_dispatch`).
  bool dispatch(std::string_view name, const shell::Json& args, const shell::Caller& caller,
                shell::Responder& respond) const;

 private:
  shell::Runtime* runtime_;
  std::map<std::string, CommandSpec, std::less<>> commands_;
};

// db_uri: the database URL, after creating the data folder.
shell::Outcome db_uri();

// Every command this build serves.
CommandTable build_command_table(shell::Runtime& runtime);

}  // namespace quarn::app
