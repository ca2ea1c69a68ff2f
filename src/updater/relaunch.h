#pragma once
// Restarting the program after an update, and the "process" shell plug-in
// (`restart`, for the window `main` only).
//
// A restart is not an exec from inside a call: the windows, the bridge and
// Chromium must close the orderly way first, or the new process would meet a
// browser profile still in use and a port still bound. So `restart` only asks
// for it and stops the main loop; the Relaunch object, the first thing start-up
// creates, is destroyed last and only then replaces the process image with the
// program file (the new one, after an install) and the same arguments.
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/plugin.h"
#include "shell/runtime.h"

namespace quarn::updater {

class Relaunch {
 public:
  // Remembers the program file now, before an update can rename over it.
  Relaunch(int argc, char** argv);
  ~Relaunch();
  Relaunch(const Relaunch&) = delete;
  Relaunch& operator=(const Relaunch&) = delete;

  void request() { requested_ = true; }
  bool requested() const { return requested_; }
  const std::filesystem::path& program() const { return program_; }
  // Ends the process at once, running no destructors: the restart when one
  // was requested, else exit code 0.
  [[noreturn]] void end_process_now();

 private:
  void exec_if_requested();
  std::filesystem::path program_;
  std::vector<std::string> arguments_;
  std::atomic<bool> requested_{false};
};

class ProcessPlugin : public shell::Plugin {
 public:
  ProcessPlugin(Relaunch& relaunch, shell::Runtime& runtime) : relaunch_(&relaunch), runtime_(&runtime) {}
  std::string_view id() const override { return "process"; }
  // restart -> null, then the program closes its windows and starts again.
  bool invoke(std::string_view operation, const shell::Json& args, const shell::Caller& caller,
              shell::Responder& respond) override;

 private:
  Relaunch* relaunch_;
  shell::Runtime* runtime_;
};

}  // namespace quarn::updater
