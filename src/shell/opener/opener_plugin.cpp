#include "shell/opener/opener_plugin.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

#include "shell/arguments.h"
#include "util/os_error.h"

extern char** environ;

namespace quarn::shell::opener {

bool url_in_scope(std::string_view url, const std::vector<std::string>& scope) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  for (const auto& pattern : scope) {
    std::string_view p(pattern);
    if (!p.empty() && p.back() == '*') {
      p.remove_suffix(1);
      if (url.starts_with(p)) return true;
    } else if (url == p) {
      return true;
    }
  }
  return false;
}

UrlLauncher desktop_launcher() {
  return [](const std::string& url) -> std::string {
    // One argument, no shell: the scope only admits texts that start with a
    // scheme, so the address can never be read as an option.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) return "Could not open the browser: " + util::os_error_text(rc);
    int status = 0;
    // xdg-open hands the address to the browser and ends; its exit says
    // whether a browser was found.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "Could not open the browser.";
    return {};
  };
}

UrlLauncher launcher_from_environment() {
  const char* test_mode = std::getenv("QUARN_TEST_MODE");
  const char* log = std::getenv("QUARN_TEST_OPENER_LOG");
  if (!test_mode || std::string_view(test_mode) != "1" || !log || !*log) return desktop_launcher();
  // Browser tests: record the address instead of starting a browser.
  return [path = std::string(log)](const std::string& url) -> std::string {
    std::ofstream out(path, std::ios::app);
    out << url << '\n';
    return out ? std::string() : "Could not open the browser.";
  };
}

bool OpenerPlugin::invoke(std::string_view operation, const Json& args, const Caller&,
                          Responder& respond) {
  if (operation != "open_url") return false;
  auto url = require_string(args, "url", "plugin:opener|open_url");
  if (!url_in_scope(url, scope_)) {
    respond(Outcome::failure("Not allowed to open " + url));
    return true;
  }
  runtime_.spawn([launch = launch_, url, respond]() mutable {
    auto problem = launch(url);
    respond(problem.empty() ? Outcome::success() : Outcome::failure(problem));
  });
  return true;
}

}  // namespace quarn::shell::opener
