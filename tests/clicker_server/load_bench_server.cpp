// The server that bench/clicker_load.sh measures, not a check: a real clicker
// server on 127.0.0.1:17890 with a migrated library whose live snapshot has
// lines, and an operator window listening to the phone events, as in the
// program. The benchmark runs this entry inside its loopback-only network
// namespace with QUARN_CLICKER_BENCH_DIR set; every other run skips it.
//
// Files in that folder: the entry writes "status.json" (the start's answer)
// once serving, serves until the benchmark creates "stop", then writes
// "delivered" (how many step events reached the window).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app_handle.h"
#include "app/data_folder.h"
#include "clicker_server/server_fixture.h"
#include "db/migrations.h"
#include "shell/event_hub.h"
#include "shell/sql/connection.h"
#include "shell/sql/migrator.h"

namespace quarn::clicker::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Bounds a benchmark whose script died before saying stop.
constexpr auto kLongestServe = 10min;

class CountingSink : public shell::EventSink {
 public:
  void deliver_event(std::shared_ptr<const std::string>) override { delivered += 1; }
  std::atomic<long> delivered{0};
};

void write_file(const fs::path& path, const std::string& text) {
  // Renamed into place, so the script never reads half a file.
  auto partial = path;
  partial += ".partial";
  std::ofstream(partial) << text;
  fs::rename(partial, path);
}

// Kept open while serving, as the program's SQL plug-in keeps its connection:
// otherwise each live read that happens to be the last to close would
// checkpoint and remove the WAL under the others.
void prepare_library(shell::sql::Sqlite& db) {
  const auto path = app::app_database_path();
  fs::create_directories(path.parent_path());
  std::string error;
  db = shell::sql::open_connection(path.string(), &error);
  ASSERT_TRUE(db) << error;
  auto failure = shell::sql::apply_migrations(db.get(), db::database_migrations());
  ASSERT_FALSE(failure) << *failure;
  const std::string live_slide =
      R"({"updatedAt":"2024-05-01T10:00:00Z","blackout":false,"title":"Amazing Grace",)"
      R"("lines":["Amazing grace, how sweet the sound","That saved a wretch like me"]})";
  ASSERT_TRUE(shell::sql::exec_script(
      db.get(), "UPDATE present_live SET present_snapshot = '" + live_slide + "' WHERE id = 1;", &error))
      << error;
}

class ClickerLoadBenchServer : public ClickerServerTest {
 protected:
  void SetUp() override {
    bench_dir_ = std::getenv("QUARN_CLICKER_BENCH_DIR");
    if (!bench_dir_) GTEST_SKIP() << "served for bench/clicker_load.sh only";
    prepare_library(library_);
    if (HasFatalFailure()) return;
    ClickerServerTest::SetUp();
    if (IsSkipped()) return;
    auto id = hub_.attach("main", sink_);
    hub_.listen(id, "lan-clicker-step");
    hub_.listen(id, "lan-clicker-blackout");
    app::APP_HANDLE.store(std::make_shared<app::AppHandle>(hub_));
  }
  void TearDown() override {
    app::APP_HANDLE.store(nullptr);
    ClickerServerTest::TearDown();
  }

  const char* bench_dir_ = nullptr;
  shell::sql::Sqlite library_;
  shell::EventHub hub_;
  std::shared_ptr<CountingSink> sink_ = std::make_shared<CountingSink>();
};

TEST_F(ClickerLoadBenchServer, ServesUntilTheBenchmarkSaysStop) {
  const fs::path dir(bench_dir_);
  write_file(dir / "status.json", status_.dump());
  const auto give_up = Clock::now() + kLongestServe;
  while (!fs::exists(dir / "stop")) {
    ASSERT_LT(Clock::now(), give_up) << "the benchmark never said stop";
    std::this_thread::sleep_for(100ms);
  }
  write_file(dir / "delivered", std::to_string(sink_->delivered.load()));
}

}  // namespace
}  // namespace quarn::clicker::test
