// The route a second start of the program uses to bring the running one's
// operator window forward: only a POST carrying the lock file's token, and no
// browser page (which always sends an Origin with a POST).
#include <gtest/gtest.h>

#include <atomic>

#include "shell/bridge/bridge_fixture.h"

namespace quarn::shell::bridge::test {
namespace {

const std::string kToken(64, 'a');

TEST(BridgeRaise, OnlyAPostWithTheTokenAndNoOriginRaisesTheWindow) {
  std::atomic<int> raised{0};
  BridgeFixture bridge([&](BridgeOptions& options) {
    options.raise_token = kToken;
    options.raise_main_window = [&] { ++raised; };
  });
  const std::string wrong = std::string(63, 'a') + "b";
  struct Case {
    const char* what;
    http::verb method;
    std::map<std::string, std::string> headers;
    unsigned status;
  } cases[] = {
      {"no token", http::verb::post, {}, 403},
      {"wrong token", http::verb::post, {{"X-Quarn-Raise-Token", wrong}}, 403},
      {"short token", http::verb::post, {{"X-Quarn-Raise-Token", "a"}}, 403},
      {"from a page", http::verb::post, {{"X-Quarn-Raise-Token", kToken}, {"Origin", bridge.origin()}}, 403},
      {"foreign host", http::verb::post, {{"X-Quarn-Raise-Token", kToken}, {"Host", "evil.example:80"}}, 403},
      {"a GET", http::verb::get, {{"X-Quarn-Raise-Token", kToken}}, 405},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bridge.request(c.method, "/raise-operator-window", c.headers).status, c.status) << c.what;
  }
  EXPECT_EQ(raised.load(), 0);

  EXPECT_EQ(bridge.request(http::verb::post, "/raise-operator-window", {{"X-Quarn-Raise-Token", kToken}}).status,
            204u);
  EXPECT_EQ(raised.load(), 1);
}

TEST(BridgeRaise, WithoutATokenTheRouteIsNotThere) {
  BridgeFixture bridge;
  EXPECT_EQ(bridge.request(http::verb::post, "/raise-operator-window", {{"X-Quarn-Raise-Token", ""}}).status, 403u);
  EXPECT_EQ(bridge.get("/raise-operator-window").status, 404u);
}

}  // namespace
}  // namespace quarn::shell::bridge::test
