// The phone pages in real Chromium against the real server. That their
// scripts run at all shows the policy's hash is right.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/app_handle.h"
#include "app/data_folder.h"
#include "clicker_server/raw_http.h"
#include "clicker_server/server_fixture.h"
#include "shell/event_hub.h"
#include "support/process.h"

namespace quarn::clicker::test {
namespace {
using namespace std::chrono_literals;

// Turns each delivered frame into text such as lan-clicker-step=1 and keeps the texts in arrival
// order, so the test can compare the whole run of events with one vector.
class RecordingSink : public shell::EventSink {
 public:
  void deliver_event(std::shared_ptr<const std::string> frame) override {
    std::lock_guard lock(mutex_);
    auto json = nlohmann::json::parse(*frame);
    // dump() writes the payload back as JSON, so the number -1 ends as "-1" and a boolean as
    // "true" or "false".
    payloads_.push_back(json["event"].get<std::string>() + "=" + json["payload"].dump());
  }
  std::vector<std::string> payloads() const {
    std::lock_guard lock(mutex_);
    return payloads_;
  }

 private:
  mutable std::mutex mutex_;  // guards payloads_
  std::vector<std::string> payloads_;
};

using ClickerInNetnsPhonePages = ClickerServerTest;

TEST_F(ClickerInNetnsPhonePages, PairStepBlackoutSessionEndAndScreenInChromium) {
  shell::EventHub hub;
  auto sink = std::make_shared<RecordingSink>();
  auto id = hub.attach("main", sink);
  hub.listen(id, "lan-clicker-step");
  hub.listen(id, "lan-clicker-blackout");
  app::APP_HANDLE.store(std::make_shared<app::AppHandle>(hub));

  const auto database = app::app_database_path();
  std::filesystem::create_directories(database.parent_path());
  // A file left from an earlier run would already hold present_live and its row 1, so the table is
  // made in a new database.
  std::filesystem::remove(database);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE present_live (id INTEGER PRIMARY KEY, present_snapshot TEXT);"
                   "INSERT INTO present_live VALUES (1, NULL);", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  auto handshake = std::filesystem::path(std::getenv("APPDATA")) / "handshake";
  std::filesystem::create_directories(handshake);
  // When the page asks, 20 wrong codes from four other addresses make the server forget every phone.
  auto forgetter = std::async(std::launch::async, [&] {
    // 1200 waits of 50 ms bound this at about 60 seconds, half of what the browser script gets;
    // after that the wrong codes go out even without the forget file.
    for (int i = 0; i < 1200 && !std::filesystem::exists(handshake / "forget"); ++i) std::this_thread::sleep_for(50ms);
    for (int address = 2; address <= 5; ++address) {
      for (int n = 0; n < 5; ++n) {
        exchange(post_request("/c/" + clicker_token() + "/pair", R"({"pairing_code":"WRONGWRO"})"),
                 "127.0.0." + std::to_string(address));
      }
    }
    // Written after the last exchange has returned, so whoever sees this file knows the twenty
    // attempts are over.
    std::ofstream(handshake / "forgotten") << "";
  });

  std::string base = "http://127.0.0.1:17890";
  std::map<std::string, std::string> env = {
      {"PATH", std::getenv("PATH")},
      {"HOME", std::getenv("HOME")},
      {"QUARN_UI_DIR", std::string(QUARN_SOURCE_DIR) + "/ui"},
  };
  auto result = quarn::test::run_process(
      {"/usr/bin/env", "node", std::string(QUARN_SOURCE_DIR) + "/tests/clicker_server/phone_pages_check.mjs",
       base + "/c/" + clicker_token(), pairing_code(), base + "/p/" + present_token(), database.string(),
       handshake.string()},
      env, 120s);
  // The thread uses handshake by reference and talks to the server, so it has to finish before the
  // checks and the end of the test.
  forgetter.wait();
  EXPECT_EQ(result.exit_code, 0) << result.stdout_text << result.stderr_text;
  EXPECT_NE(result.stdout_text.find("all checks passed"), std::string::npos) << result.stdout_text;
  // Comparing whole vectors makes order and count matter: a repeated step or a missing blackout
  // fails.
  EXPECT_EQ(sink->payloads(), (std::vector<std::string>{"lan-clicker-step=1", "lan-clicker-step=-1",
                                                        "lan-clicker-blackout=true",
                                                        "lan-clicker-blackout=false"}));
  // The handle was built from the local hub, so the global gives it up before the hub is
  // destroyed.
  app::APP_HANDLE.store(nullptr);
}

}  // namespace
}  // namespace quarn::clicker::test
