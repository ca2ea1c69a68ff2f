// The last automatic backup's outcome, as the loop records it and the
// operator's window reads it back.
#include "auto_backup/backup_outcome.h"

#include <gtest/gtest.h>

#include "auto_backup/auto_backup_loop.h"
#include "backup/backup_fixture.h"

namespace quarn::auto_backup {
namespace {
using backup::test::names_in;
using backup::test::TempDir;
using backup::test::write_file;
namespace fs = std::filesystem;

TEST(AutoBackupOutcome, EachBackupReplacesTheRecordThatTheWindowReads) {
  TempDir temp;
  const fs::path root = temp.path() / "Quarn";
  EXPECT_TRUE(read_backup_outcome(root).is_null()) << "no backup yet";

  std::string next_error;  // empty: the archive is written
  std::int64_t now = 1765900800;  // 2025-12-16T16:00:00Z
  AutoBackupOptions options;
  options.data_root = [&] { return root; };
  options.unix_seconds = [&] { return now; };
  options.report_failure = [](const std::string&) {};
  options.write_archive = [&](const fs::path& target) {
    backup::BackupWriteResult result;
    result.error = next_error;
    if (next_error.empty()) {
      write_file(target, "archive");
      result.bytes = 7;
    }
    return result;
  };
  boost::asio::io_context context;
  auto loop = std::make_shared<AutoBackupLoop>(context, [](std::function<void()>) {}, options);

  struct Case {
    std::string error;
    const char* expected;
  };
  const Case cases[] = {
      {"", R"({"finishedAt":"2025-12-16T16:00:00Z","ok":true,"error":null,"archive":"auto-1765900800.quarn.zip"})"},
      {"Backup is too large.", R"({"finishedAt":"2025-12-16T16:00:10Z","ok":false,"error":"Backup is too large.","archive":null})"},
      {"", R"({"finishedAt":"2025-12-16T16:00:20Z","ok":true,"error":null,"archive":"auto-1765900820.quarn.zip"})"},
  };
  for (const auto& row : cases) {
    next_error = row.error;
    loop->run_once();
    EXPECT_EQ(read_backup_outcome(root).dump(), row.expected);
    now += 10;
  }
  // Only the record itself is left: no temporary file beside it.
  EXPECT_EQ(names_in(root), (std::vector<std::string>{"auto-backup-status.json", "backups"}));

  // A record that is not ours to read is no outcome, never a failure.
  for (const char* damaged : {"", "not json", "[1]", R"({"ok":"yes","finishedAt":"x"})", R"({"ok":true})"}) {
    write_file(root / kOutcomeFileName, damaged);
    EXPECT_TRUE(read_backup_outcome(root).is_null()) << damaged;
  }
}

// The folder for the backups cannot be made: that failure is recorded too.
TEST(AutoBackupOutcome, AFolderThatCannotBeMadeIsRecordedAsTheFailure) {
  TempDir temp;
  const fs::path root = temp.path() / "Quarn";
  write_file(root / "backups", "a file where the folder should be");
  AutoBackupOptions options;
  options.data_root = [&] { return root; };
  options.unix_seconds = [] { return std::int64_t{0}; };
  options.report_failure = [](const std::string&) {};
  boost::asio::io_context context;
  auto loop = std::make_shared<AutoBackupLoop>(context, [](std::function<void()>) {}, options);
  loop->run_once();
  auto record = read_backup_outcome(root);
  EXPECT_EQ(record["finishedAt"], "1970-01-01T00:00:00Z");
  EXPECT_EQ(record["ok"], false);
  EXPECT_EQ(record["error"], "Not a directory (os error 20)");
}

}  // namespace
}  // namespace quarn::auto_backup
