#pragma once
// The daily automatic backup: one archive at start, then one every interval,
// into "<data root>/backups/auto-<unix seconds>.quarn.zip", keeping the seven
// newest. The wait runs on a timer of the main context, so it ends when the
// runtime stops; the backup itself runs on a pool worker. After a long pause
// (the computer slept) one backup is made and the next waits a whole
// interval: missed days are not caught up, which would push distinct older
// backups out of the retention with copies of the same state.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "auto_backup/backup_outcome.h"
#include "auto_backup/retention.h"
#include "backup/archive_writer.h"
#include "shell/runtime.h"

namespace quarn::auto_backup {

inline constexpr std::chrono::seconds kAutoBackupInterval{86400};

struct AutoBackupOptions {
  std::chrono::steady_clock::duration interval = kAutoBackupInterval;
  std::function<std::filesystem::path()> data_root;            // app_root_dir when empty
  std::function<std::int64_t()> unix_seconds;                  // the system clock when empty
  std::function<backup::BackupWriteResult(const std::filesystem::path&)> write_archive;  // write_backup_archive when empty
  std::function<void(const std::string&)> report_failure;      // "auto backup failed: …" on stderr when empty
  // Keeps each backup's outcome for the operator's window; when empty, the
  // record file in the data root (write_backup_outcome).
  std::function<void(const BackupOutcome&)> record_outcome;
  std::size_t keep = kAutoBackupKeep;
};

// The name a backup made at `unix_seconds` gets; negative times count as 0.
std::string auto_backup_file_name(std::int64_t unix_seconds);

class AutoBackupLoop : public std::enable_shared_from_this<AutoBackupLoop> {
 public:
  // `wait_on` runs the timer; `run_backup` runs one backup off that thread.
  AutoBackupLoop(boost::asio::io_context& wait_on,
                 std::function<void(std::function<void()>)> run_backup, AutoBackupOptions options);

  void start();  // the first backup is made at once
  void stop();   // no further backup starts; one running finishes

  // One backup and its pruning, on the calling thread. Answers the archive
  // written, or an empty path when the backup failed.
  std::filesystem::path run_once();

 private:
  void schedule_next();
  // Reports a failure and records the outcome of one backup.
  void finish(bool ok, const std::string& error, const std::filesystem::path& archive);

  boost::asio::io_context& context_;
  std::function<void(std::function<void()>)> run_backup_;
  AutoBackupOptions options_;
  std::mutex mutex_;  // guards timer_ and stopped_
  boost::asio::steady_timer timer_;
  bool stopped_ = false;
};

// Starts the loop on the runtime (timer on the main context, backups on the
// pool). Keep the answer alive for as long as backups should run.
std::shared_ptr<AutoBackupLoop> auto_backup_loop(shell::Runtime& runtime, AutoBackupOptions options = {});

}  // namespace quarn::auto_backup
