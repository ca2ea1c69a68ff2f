#pragma once
// Runs the real host binary in a child process with a chosen environment.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarn::test {

struct ProcessResult {
  int exit_code = -1;     // -1 when killed after the time-out
  bool timed_out = false;
  std::string stdout_text;
  std::string stderr_text;
};

// Starts `argv` with exactly `env` as its environment (plus nothing inherited)
// and waits up to `timeout`; a child still running then is killed.
ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& env,
                          std::chrono::milliseconds timeout);

}  // namespace quarn::test
