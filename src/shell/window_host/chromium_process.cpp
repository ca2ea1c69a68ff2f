#include "shell/window_host/chromium_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "util/os_error.h"

extern char** environ;

namespace quarn::shell::window_host {
namespace {

// Frees the posix_spawn helper objects however spawning ends.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};
struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

[[noreturn]] void fail(const std::string& what, int error) {
  throw std::runtime_error("cannot start Chromium: " + what + ": " + util::os_error_text(error));
}

// Above the standard descriptors and the two Chromium expects, so the dup2
// steps in the child can never overwrite a source they still need.
UniqueFd move_high(UniqueFd fd) {
  int high = fcntl(fd.get(), F_DUPFD_CLOEXEC, 10);
  if (high < 0) fail("fcntl", errno);
  return UniqueFd(high);
}

}  // namespace

std::vector<std::string> chromium_arguments(const ChromiumLaunch& launch) {
  std::vector<std::string> args = {
      launch.chromium_path.empty() ? std::string("/usr/bin/chromium") : launch.chromium_path,
      "--remote-debugging-pipe",
      "--user-data-dir=" + launch.profile_dir.string(),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--disable-features=Translate,MediaRouter",
      "--password-store=basic",
      "--autoplay-policy=no-user-gesture-required",
      // A host that was killed must not greet the operator with a restore prompt.
      "--hide-crash-restore-bubble",
  };
  if (launch.no_sandbox) args.push_back("--no-sandbox");
  if (launch.devtools_port) {
    args.push_back("--remote-debugging-port=" + std::to_string(*launch.devtools_port));
    args.push_back("--remote-debugging-address=127.0.0.1");
  }
  for (const auto& extra : launch.extra_args) args.push_back(extra);
  // The first, main window; its page target is adopted by the first window the host opens.
  args.push_back("--app=" + (launch.app_url.empty() ? std::string("about:blank") : launch.app_url));
  return args;
}

namespace {

// posix_spawn with stdin from /dev/null, stdout and stderr to the log, the
// channel (when given) as fds 3 and 4, nothing else inherited, and the child
// in a process group of its own.
pid_t spawn(const std::vector<std::string>& args, int log_fd, int channel_fd) {
  UniqueFd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!null_in) fail("/dev/null", errno);
  null_in = move_high(std::move(null_in));

  SpawnActions file_actions;
  auto* fa = &file_actions.actions;
  posix_spawn_file_actions_adddup2(fa, null_in.get(), 0);
  posix_spawn_file_actions_adddup2(fa, log_fd, 1);
  posix_spawn_file_actions_adddup2(fa, log_fd, 2);
  if (channel_fd >= 0) {
    // Chromium reads commands from fd 3 and writes answers to fd 4; both are
    // the child's end of the one socket.
    posix_spawn_file_actions_adddup2(fa, channel_fd, 3);
    posix_spawn_file_actions_adddup2(fa, channel_fd, 4);
  }
  // No other descriptor of the host (sockets of the bridge, databases) leaks in.
  posix_spawn_file_actions_addclosefrom_np(fa, channel_fd >= 0 ? 5 : 3);

  SpawnAttributes attributes;
  posix_spawnattr_setpgroup(&attributes.attributes, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attributes.attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes.attributes, &none);
  posix_spawnattr_setflags(&attributes.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0], fa, &attributes.attributes, argv.data(), environ);
  if (error != 0) fail(args[0], error);
  return pid;
}

UniqueFd open_log(const std::filesystem::path& path, int mode) {
  UniqueFd log(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0600));
  if (!log) fail("log file " + path.string(), errno);
  return move_high(std::move(log));
}

}  // namespace

void open_app_window(const ChromiumLaunch& launch, const std::filesystem::path& log_path,
                     const std::string& app_url) {
  std::vector<std::string> args = {
      launch.chromium_path.empty() ? std::string("/usr/bin/chromium") : launch.chromium_path,
      "--user-data-dir=" + launch.profile_dir.string()};
  if (launch.no_sandbox) args.push_back("--no-sandbox");
  args.push_back("--app=" + app_url);
  UniqueFd log = open_log(log_path, O_APPEND);
  pid_t pid = spawn(args, log.get(), -1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) fail("waitpid", errno);
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      throw std::runtime_error("Chromium did not hand a new window to the running browser in time");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("Chromium could not open a new window (see " + log_path.string() + ")");
}

ChromiumProcess::ChromiumProcess(const ChromiumLaunch& launch) {
  std::error_code ec;
  std::filesystem::create_directories(launch.profile_dir, ec);
  if (ec) fail("profile folder " + launch.profile_dir.string(), ec.value());
  log_path_ = launch.profile_dir / "chromium.log";

  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) fail("socketpair", errno);
  UniqueFd ours(pair[0]);
  UniqueFd theirs = move_high(UniqueFd(pair[1]));
  UniqueFd log = open_log(log_path_, O_TRUNC);
  pid_ = spawn(chromium_arguments(launch), log.get(), theirs.get());
  channel_ = std::move(ours);
}

ChromiumProcess::~ChromiumProcess() {
  if (pid_ <= 0) return;
  channel_.reset();
  ::kill(-pid_, SIGTERM);
  // Give the browser a moment to write its profile, then end whatever is left
  // of the group while the leader is still unreaped (its id cannot be reused).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) break;
    if (info.si_pid == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string ChromiumProcess::log_tail(std::size_t max_lines) const {
  std::ifstream in(log_path_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    lines.push_back(line);
    if (lines.size() > max_lines) lines.erase(lines.begin());
  }
  std::string out;
  for (const auto& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace quarn::shell::window_host
