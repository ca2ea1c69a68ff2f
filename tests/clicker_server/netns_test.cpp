// Runs the server tests of this folder inside private network namespaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "clicker_server/netns.h"
#include "support/process.h"

namespace quarn::clicker::test {

// Starts this same test binary again under unshare and judges the inner run by its exit code and
// gtest output. QUARN_CLICKER_NETNS carries the namespace kind to the inner process, and the outer
// tests skip when it is set, so runs do not nest.
std::string clicker_netns_kind() {
  const char* kind = std::getenv("QUARN_CLICKER_NETNS");
  return kind ? kind : "";
}

namespace {
std::string self_path() {
  char buffer[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. The path
  // is resolved here because inside the shell this link would name the shell.
  auto n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

quarn::test::ProcessResult run_in_netns(const std::string& kind, const std::string& setup,
                                        const std::string& filter) {
  char data_dir[] = "/tmp/quarn-clicker-netns-XXXXXX";
  EXPECT_NE(mkdtemp(data_dir), nullptr);
  // The shell gets the binary's path as $0, and exec makes the inner run's exit code the final
  // one. A failing ip command stops the script through set -e. The setup text must be empty or end
  // with a semicolon, since exec follows it directly; the quotes keep the shell from expanding the
  // filter's star.
  std::string script = "set -e; ip link set lo up; " + setup + " exec \"$0\" --gtest_filter='" + filter + "'";
  std::map<std::string, std::string> env = {
      {"QUARN_CLICKER_NETNS", kind},
      {"APPDATA", data_dir},
      {"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
      {"HOME", data_dir},
  };
  if (const char* display = std::getenv("DISPLAY")) env["DISPLAY"] = display;
  auto result = quarn::test::run_process(
      {"/usr/bin/unshare", "--net", "--map-root-user", "/bin/sh", "-c", script, self_path()}, env,
      std::chrono::minutes(4));
  std::string cleanup = std::string("rm -rf ") + data_dir;
  (void)std::system(cleanup.c_str());
  return result;
}

// The failures of the inner run with what they printed, short enough to
// survive a log that keeps only part of a long run's output.
std::string failures_of(const std::string& output) {
  std::string kept;
  bool in_failure = false;
  std::size_t start = 0;
  while (start < output.size()) {
    auto end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    // gtest writes "file:line: Failure"; a test named "...FailureIs..." is not one.
    const std::string marker = ": Failure";
    if (line.size() >= marker.size() && line.compare(line.size() - marker.size(), marker.size(), marker) == 0)
      in_failure = true;
    if (in_failure || line.rfind("[  FAILED  ]", 0) == 0) kept += line + "\n";
    // Cleared only after the line is kept, so a failure block ends with its own FAILED line.
    if (line.rfind("[  FAILED  ]", 0) == 0) in_failure = false;
    start = end + 1;
  }
  return kept;
}

void expect_inner_run_passed(const quarn::test::ProcessResult& result) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << failures_of(result.stdout_text) << result.stderr_text;
  EXPECT_NE(result.stdout_text.find("[  PASSED  ]"), std::string::npos) << failures_of(result.stdout_text);
  // Skipped tests still exit with 0, so a namespace of the wrong kind would otherwise look like a
  // pass.
  EXPECT_EQ(result.stdout_text.find("[  SKIPPED ]"), std::string::npos) << result.stdout_text;
}
}  // namespace

TEST(ClickerNetns, ServerTestsPassInsideALoopbackOnlyNamespace) {
  if (!clicker_netns_kind().empty()) GTEST_SKIP() << "already inside";
  expect_inner_run_passed(run_in_netns("plain", "", "ClickerInNetns*"));
}

TEST(ClickerNetns, AddressChoiceSeesPrivateAddressesOfTheNamespace) {
  if (!clicker_netns_kind().empty()) GTEST_SKIP() << "already inside";
  // Only enumerated: nothing is sent to these addresses.
  expect_inner_run_passed(run_in_netns(
      "lan", "ip addr add 10.0.0.5/32 dev lo; ip addr add 192.168.1.20/32 dev lo;",
      "ClickerLanListing*"));
}

}  // namespace quarn::clicker::test
