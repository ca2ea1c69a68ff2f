/*
 * Remembers the program's path and arguments at start and, if a restart was requested, replaces
 * the process with a fresh run of that program. The "restart" operation only sets the request and
 * posts a stop to the main thread; the exec itself happens later, in the destructor or in
 * end_process_now.
 */
#include "updater/relaunch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "updater/package_installer.h"
#include "updater/updater_texts.h"
#include "util/os_error.h"

namespace quarn::updater {

Relaunch::Relaunch(int argc, char** argv) : program_(running_program_path()) {
  for (int i = 0; i < argc; ++i) arguments_.emplace_back(argv[i]);
  // Falls back to the name the program was started with when /proc/self/exe cannot be read.
  if (program_.empty() && argc > 0) program_ = argv[0];
}

Relaunch::~Relaunch() { exec_if_requested(); }

void Relaunch::end_process_now() {
  exec_if_requested();
  // Reached only when no exec took place. _Exit runs no destructors and flushes no streams, so
  // buffered output is written out by hand.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(0);
}

void Relaunch::exec_if_requested() {
  if (!requested_ || program_.empty()) return;
  std::vector<char*> argv;
  for (auto& a : arguments_) argv.push_back(a.data());
  if (argv.empty()) argv.push_back(const_cast<char*>(program_.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::execv(program_.c_str(), argv.data());
  // Only reached when exec failed; the program then simply ends.
  std::cerr << "quarn: " << kRestartFailedPrefix << util::os_error_text(errno) << "\n";
}

bool ProcessPlugin::invoke(std::string_view operation, const shell::Json&, const shell::Caller&,
                           shell::Responder& respond) {
  if (operation != "restart") return false;
  relaunch_->request();
  respond(shell::Outcome::success(nullptr));
  // The answer is already queued on the window's connection; then the windows close.
  runtime_->post_main([runtime = runtime_] { runtime->stop(); });
  return true;
}

}  // namespace quarn::updater
