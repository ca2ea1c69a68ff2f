#include "shell/window_host/page_identity.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/window_host/chromium_process.h"

namespace quarn::shell::window_host {
namespace {

TEST(WindowHostPageUrls, ResolveOnlyToPagesOfTheBridge) {
  auto bridge = parse_bridge_address("http://localhost:17891/");
  struct Case {
    const char* url;
    const char* resolved;  // nullptr: refused
  } cases[] = {
      {"output-desktop.html", "http://localhost:17891/output-desktop.html"},
      {"/confidence-desktop.html", "http://localhost:17891/confidence-desktop.html"},
      {"index.html#/settings", "http://localhost:17891/index.html#/settings"},
      {"http://localhost:17891/output-desktop.html", "http://localhost:17891/output-desktop.html"},
      {"HTTP://LOCALHOST:17891/x.html", "HTTP://LOCALHOST:17891/x.html"},
      {"http://localhost:17891", "http://localhost:17891/"},
      {"http://127.0.0.1:17891/index.html", nullptr},  // another origin, though the same server
      {"http://localhost:178910/", nullptr},
      {"http://localhost:17891@evil.example/", nullptr},
      {"https://localhost:17891/", nullptr},
      {"//evil.example/x", nullptr},
      {"/\\evil.example/x", nullptr},
      {"\\\\evil.example/x", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:text/html,hi", nullptr},
      {"file:///etc/passwd", nullptr},
      {"index.html\n", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    if (c.resolved) {
      EXPECT_EQ(resolve_page_url(bridge, c.url), c.resolved) << c.url;
    } else {
      EXPECT_THROW(resolve_page_url(bridge, c.url), std::invalid_argument) << c.url;
    }
  }
}

TEST(WindowHostPageUrls, BridgeAddressGivesOriginAndIpcHost) {
  auto a = parse_bridge_address("http://LocalHost:4000");
  EXPECT_EQ(a.origin, "http://localhost:4000");
  EXPECT_EQ(a.host, "localhost:4000");
  EXPECT_EQ(a.base_url, "http://localhost:4000/");
  EXPECT_EQ(parse_bridge_address("http://localhost:80/app").base_url, "http://localhost/app/");
  EXPECT_THROW(parse_bridge_address("https://localhost:1/"), std::invalid_argument);
  EXPECT_THROW(parse_bridge_address("http:///x"), std::invalid_argument);
  EXPECT_THROW(parse_bridge_address("http://user@host/"), std::invalid_argument);
}

TEST(WindowHostPageUrls, IdentityScriptQuotesWhatItEmbeds) {
  auto bridge = parse_bridge_address("http://localhost:17891/");
  std::string script = identity_script(bridge, "out\"put", "ab12");
  EXPECT_NE(script.find(R"(label: "out\"put")"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(location.origin !== "http://localhost:17891")"), std::string::npos);
  EXPECT_NE(script.find(R"(bridge: "ws://localhost:17891/ipc")"), std::string::npos);
}

TEST(WindowHostLaunch, ArgumentsOpenTheTestPortOnlyWhenAskedAndDropTheSandboxOnlyForRoot) {
  ChromiumLaunch launch;
  launch.profile_dir = "/tmp/profile dir";
  launch.extra_args = {"--lang=de"};
  auto args = chromium_arguments(launch);
  EXPECT_EQ(args.front(), "/usr/bin/chromium");
  EXPECT_EQ(args.back(), "--app=about:blank");
  // Launched onto the first window's page, which it starts loading at once.
  launch.app_url = "http://localhost:17891/index.html";
  EXPECT_EQ(chromium_arguments(launch).back(), "--app=http://localhost:17891/index.html");
  auto has = [&](const std::vector<std::string>& list, std::string_view arg) {
    return std::find(list.begin(), list.end(), arg) != list.end();
  };
  for (auto arg : {"--remote-debugging-pipe", "--user-data-dir=/tmp/profile dir", "--no-first-run",
                   "--password-store=basic", "--autoplay-policy=no-user-gesture-required", "--lang=de"})
    EXPECT_TRUE(has(args, arg)) << arg;
  for (const auto& arg : args) {
    EXPECT_FALSE(arg.starts_with("--remote-debugging-port")) << arg;
    EXPECT_NE(arg, "--no-sandbox");
  }

  launch.devtools_port = 9333;
  launch.no_sandbox = true;
  args = chromium_arguments(launch);
  EXPECT_TRUE(has(args, "--remote-debugging-port=9333"));
  EXPECT_TRUE(has(args, "--remote-debugging-address=127.0.0.1"));
  EXPECT_TRUE(has(args, "--no-sandbox"));
}

}  // namespace
}  // namespace quarn::shell::window_host
