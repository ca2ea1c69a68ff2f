/*
 * Checks automatic backups from three sides: which files pruning may remove, what a single run
 * names, reports and leaves behind, and when the runs happen. The single-run tests call run_once
 * directly and replace the clock, the archive writer and mostly the failure report through
 * AutoBackupOptions, so the results can be read from a Recorder and from the folder. The schedule
 * tests use a real shell::Runtime whose main loop runs on a thread of its own. Their callbacks
 * refer to locals of the test, so the runtime is stopped and that thread joined before those
 * locals go away.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "auto_backup/auto_backup_loop.h"
#include "auto_backup/retention.h"
#include "backup/backup_fixture.h"

namespace quarn::auto_backup {
namespace {
using backup::test::names_in;
using backup::test::run_tool;
using backup::test::TempDir;
using backup::test::write_file;
namespace fs = std::filesystem;

void write_aged(const fs::path& path, int age_hours) {
  if (path.filename().native().back() == '/') {
    fs::create_directories(path);
  } else {
    write_file(path, "zip");
  }
  // The time is set last, because writing the file would set it back to the present.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(age_hours));
}

TEST(AutoBackupRetention, OnlyOurOwnAutomaticBackupsAreCountedAndRemoved) {
  EXPECT_TRUE(is_auto_backup_name("auto-1000.quarn.zip"));
  // Each name breaks one part of the pattern: no digits, a letter among the digits, the wrong
  // ending, a capital, text after the ending, a leading dot, no prefix.
  for (const char* name : {"auto-.quarn.zip", "auto-12a.quarn.zip", "auto-1.zip", "Auto-1.quarn.zip",
                           "auto-1.quarn.zip.partial-0a", ".auto-1.quarn.zip.partial-0a", "manual.zip"}) {
    EXPECT_FALSE(is_auto_backup_name(name)) << name;
  }

  TempDir temp;
  const fs::path dir = temp.path();
  // Eight files, one more than are kept. They run from auto-100, aged 100 hours, to auto-107, aged
  // 93 hours, so name and age agree on which is oldest.
  for (int i = 0; i < 8; ++i) write_aged(dir / ("auto-" + std::to_string(100 + i) + ".quarn.zip"), 100 - i);
  // Older than every automatic backup, and none of them ours to remove.
  for (const char* name : {"manual.zip", "Old.ZIP", "notes.zip", ".zip", "auto-1.zip"}) write_aged(dir / name, 500);
  // A folder with a matching name, older than everything else: it must be neither removed nor
  // counted among the seven.
  fs::create_directories(dir / "auto-5.quarn.zip");
  fs::last_write_time(dir / "auto-5.quarn.zip", fs::file_time_type::clock::now() - std::chrono::hours(900));

  PruneResult first = prune_auto_backups(dir);
  EXPECT_TRUE(first.error.empty());
  ASSERT_EQ(first.removed.size(), 1u);
  EXPECT_EQ(first.removed[0].filename(), "auto-100.quarn.zip") << "the oldest goes first";
  EXPECT_TRUE(prune_auto_backups(dir).removed.empty()) << "seven remain";
  // Seven kept backups, the five foreign files and the folder.
  EXPECT_EQ(names_in(dir).size(), 7u + 5u + 1u);

  EXPECT_FALSE(prune_auto_backups(dir / "missing").error.empty());
}

struct Recorder {
  std::vector<fs::path> targets;
  std::vector<std::string> failures;
};

// record and now are held by reference, so both must outlive the loop, and a test moves the clock
// by assigning to now. root and fail are copied.
AutoBackupOptions scripted(const fs::path& root, Recorder& record, std::int64_t& now, bool fail = false) {
  AutoBackupOptions options;
  options.data_root = [root] { return root; };
  options.unix_seconds = [&now] { return now; };
  options.write_archive = [&record, fail](const fs::path& target) {
    record.targets.push_back(target);
    backup::BackupWriteResult result;
    if (fail) {
      result.error = "Backup is too large.";
    } else {
      write_file(target, "archive");
      result.bytes = 7;
    }
    return result;
  };
  options.report_failure = [&record](const std::string& text) { record.failures.push_back(text); };
  return options;
}

TEST(AutoBackupTick, NamesFromTheClockNeverRepeatAndAFailurePrunesNothing) {
  TempDir temp;
  Recorder record;
  std::int64_t now = 1000;
  boost::asio::io_context context;
  // The second argument drops the work it is given and the context is never run, so the backups
  // here come from the direct run_once calls.
  auto loop = std::make_shared<AutoBackupLoop>(context, [](std::function<void()>) {},
                                               scripted(temp.path(), record, now));
  EXPECT_EQ(loop->run_once(), temp.path() / "backups/auto-1000.quarn.zip");
  EXPECT_EQ(loop->run_once(), temp.path() / "backups/auto-1001.quarn.zip") << "same second";
  now = -5;
  // A clock before 1970 counts as 0. The name may be lower than earlier ones; it only has to be
  // free.
  EXPECT_EQ(loop->run_once(), temp.path() / "backups/auto-0.quarn.zip");
  EXPECT_TRUE(record.failures.empty());

  // With the three archives from above this makes 13, well over the seven that pruning keeps, so
  // an unchanged listing proves that the failed run did not prune.
  for (int i = 0; i < 10; ++i) write_aged(temp.path() / "backups" / ("auto-" + std::to_string(i + 1) + ".quarn.zip"), 50);
  const auto before = names_in(temp.path() / "backups");
  Recorder failing;
  auto broken = std::make_shared<AutoBackupLoop>(context, [](std::function<void()>) {},
                                                 scripted(temp.path(), failing, now, true));
  EXPECT_EQ(broken->run_once(), fs::path());
  EXPECT_EQ(failing.failures, std::vector<std::string>{"Backup is too large."});
  EXPECT_EQ(names_in(temp.path() / "backups"), before);

  // A plain file in the place of the data folder makes creating backups below it fail with "Not a
  // directory".
  write_file(temp.path() / "blocked", "a file where the data folder should be");
  AutoBackupOptions no_folder = scripted(temp.path() / "blocked", failing, now);
  no_folder.report_failure = nullptr;  // the production report: one line on standard error
  auto loop2 = std::make_shared<AutoBackupLoop>(context, [](std::function<void()>) {}, no_folder);
  testing::internal::CaptureStderr();
  loop2->run_once();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "auto backup failed: Not a directory (os error 20)\n");
}

// A backup at once, then one per interval counted from the end of the
// previous backup: a backup slower than the interval is not followed by a
// burst of catch-up runs.
TEST(AutoBackupSchedule, RunsAtOnceThenWaitsAWholeIntervalAfterEachBackup) {
  TempDir temp;
  const auto interval = std::chrono::milliseconds(150);
  std::mutex mutex;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>> runs;
  AutoBackupOptions options;
  options.interval = interval;
  options.data_root = [&] { return temp.path(); };
  options.report_failure = [](const std::string& text) { ADD_FAILURE() << text; };
  options.write_archive = [&](const fs::path& target) {
    auto start = std::chrono::steady_clock::now();
    // The first backup takes 400 ms against an interval of 150 ms. A schedule counted from its
    // start would have missed the runs at 150 and 300 ms and might make up for them at once.
    std::this_thread::sleep_for(runs.empty() ? std::chrono::milliseconds(400) : std::chrono::milliseconds(5));
    write_file(target, "x");
    std::lock_guard lock(mutex);
    runs.emplace_back(start, std::chrono::steady_clock::now());
    return backup::BackupWriteResult{7, ""};
  };

  shell::Runtime runtime(2);
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<AutoBackupLoop> loop = auto_backup_loop(runtime, options);
  std::thread main([&] { runtime.run_main_loop(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  loop->stop();
  // Leaves time for a backup already under way at stop() to finish before the runs are counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::size_t after_stop;
  {
    std::lock_guard lock(mutex);
    after_stop = runs.size();
  }
  runtime.stop();
  main.join();

  std::lock_guard lock(mutex);
  ASSERT_GE(runs.size(), 3u);
  EXPECT_LT(runs[0].first - started, std::chrono::milliseconds(100)) << "the first backup runs at once";
  for (std::size_t i = 1; i < runs.size(); ++i) {
    // Measured from the end of one backup to the start of the next, not from start to start.
    EXPECT_GE(runs[i].first - runs[i - 1].second, interval) << "run " << i << " came early";
  }
  // The first run ends near 400 ms and the next start near 550, 705 and 860 ms, so about four fit
  // before stop(). Had stop() no effect, runs near 1015 and 1170 ms would make six.
  EXPECT_LE(runs.size(), 5u);
  EXPECT_EQ(runs.size(), after_stop) << "a backup started after stop()";
}

// With the real writer, the runtime's first backup is a valid archive, and
// the runtime can be torn down while the loop waits its day.
TEST(AutoBackupSchedule, RealBackupAtStartAndTheRuntimeStopsWhileWaiting) {
  TempDir temp;
  write_file(temp.path() / "media/ab/photo.jpg", "jpeg bytes");
  AutoBackupOptions options;
  options.data_root = [&] { return temp.path(); };
  options.write_archive = [&](const fs::path& target) {
    return backup::write_backup_archive_from(temp.path(), target, {});
  };
  auto runtime = std::make_unique<shell::Runtime>(2);
  std::shared_ptr<AutoBackupLoop> loop = auto_backup_loop(*runtime, options);
  std::thread main([&] { runtime->run_main_loop(); });
  const fs::path backups = temp.path() / "backups";
  for (int i = 0; i < 100 && (!fs::exists(backups) || names_in(backups).empty()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The name seen first may belong to a file still being written; this gives the writer time to
  // finish before the names are counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto names = names_in(backups);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(is_auto_backup_name(names[0])) << names[0];
  auto check = run_tool({"/usr/bin/python3", backup::test::script("check_archive.py"), backups / names[0], temp.path()});
  // One entry, the photo: this library has no database.
  EXPECT_EQ(check.stdout_text, "OK 1\n") << check.stderr_text;

  const auto stopping = std::chrono::steady_clock::now();
  runtime->stop();
  main.join();
  loop.reset();     // its timer belongs to the runtime's context, which goes next
  runtime.reset();  // joins the pool: must not wait for the 24-hour timer
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
}

}  // namespace
}  // namespace quarn::auto_backup
