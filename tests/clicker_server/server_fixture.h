/*
 * SetUp builds a ClickerEnvironment and calls start(), which keeps the server's status answer; the
 * token and pairing code helpers read from that answer, so they follow the latest start. The clock
 * given to the server adds clock_offset_s_, which lets a test move time without sleeping.
 */
#pragma once
// A real clicker server on 127.0.0.1:17890 inside the test's network
// namespace, started and stopped through the command bodies.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <boost/asio/thread_pool.hpp>

#include "clicker_server/netns.h"
#include "clicker_server/lan_address.h"
#include "clicker_server/server_control.h"

namespace quarn::clicker::test {

class ClickerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUARN_REQUIRE_CLICKER_NETNS("plain");
    auto made = std::make_shared<ClickerEnvironment>();
    made->executor = pool_.get_executor();
    made->choose_address = [] { return choose_lan_ipv4(); };
    made->now = [this] { return Clock::now() + std::chrono::seconds(clock_offset_s_.load()); };
    environment_ = made;
    start();
  }
  void TearDown() override {
    if (environment_) stop_clicker_server(*environment_, false);
  }

  void start(bool deck_owned = false) {
    auto answer = start_clicker_server(environment_, deck_owned);
    ASSERT_TRUE(answer.status) << answer.failure;
    status_ = *answer.status;
  }
  std::string clicker_token() const {
    std::string url = status_["lan_url"];
    // Takes what follows the last slash: a URL ending in "/c/abc" gives "abc".
    return url.substr(url.rfind('/') + 1);
  }
  std::string present_token() const { return status_["present_token"]; }
  std::string pairing_code() const { return status_["pairing_code"]; }

  // Declared before environment_, which holds its executor, so the pool is destroyed after it.
  boost::asio::thread_pool pool_{4};
  std::atomic<long> clock_offset_s_{0};
  std::shared_ptr<const ClickerEnvironment> environment_;
  OrderedJson status_;
};

}  // namespace quarn::clicker::test
