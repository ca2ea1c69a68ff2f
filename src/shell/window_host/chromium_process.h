#pragma once
// Starts the Chromium browser that hosts every window, with the DevTools
// protocol on a private channel (its fds 3 and 4), and owns the child: the
// destructor ends the browser's whole process group and reaps it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/window_host/unique_fd.h"

namespace quarn::shell::window_host {

struct ChromiumLaunch {
  std::string chromium_path = "/usr/bin/chromium";
  std::filesystem::path profile_dir;
  // Test mode only: a loopback DevTools port so a test driver can attach to
  // the very windows the host made.
  std::optional<std::uint16_t> devtools_port;
  std::vector<std::string> extra_args;
  // Chromium refuses to run as root with its sandbox on.
  bool no_sandbox = false;
  // The page of the first, main window.
  std::string app_url = "about:blank";
};

// The full argument vector, program path first.
std::vector<std::string> chromium_arguments(const ChromiumLaunch& launch);

// Asks the running browser of launch.profile_dir for one more app window (a
// second start hands its command line to the first and exits). Throws
// std::runtime_error when that start fails or does not end in time.
void open_app_window(const ChromiumLaunch& launch, const std::filesystem::path& log_path,
                     const std::string& app_url);

class ChromiumProcess {
 public:
  // Throws std::runtime_error with the reason when the program cannot be started.
  explicit ChromiumProcess(const ChromiumLaunch& launch);
  ~ChromiumProcess();
  ChromiumProcess(const ChromiumProcess&) = delete;
  ChromiumProcess& operator=(const ChromiumProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Our end of the DevTools channel (a stream socket: commands out, answers in).
  UniqueFd take_channel() { return std::move(channel_); }
  // Chromium's standard error goes here, so a failed start can be explained.
  const std::filesystem::path& log_path() const { return log_path_; }
  // The last few lines Chromium wrote to its log (for error messages).
  std::string log_tail(std::size_t max_lines = 3) const;

 private:
  pid_t pid_ = -1;
  UniqueFd channel_;
  std::filesystem::path log_path_;
};

}  // namespace quarn::shell::window_host
