// Holds a mutex: AutoBackupLoop::mutex_ guards the timer and the stopped
// flag, which start/stop and the re-arming after each backup all touch.
#include "auto_backup/auto_backup_loop.h"

#include <boost/asio/post.hpp>
#include <iostream>
#include <system_error>

#include "app/data_folder.h"
#include "auto_backup/retention.h"
#include "util/os_error.h"

namespace quarn::auto_backup {
namespace fs = std::filesystem;

std::string auto_backup_file_name(std::int64_t unix_seconds) {
  return "auto-" + std::to_string(unix_seconds < 0 ? 0 : unix_seconds) + ".quarn.zip";
}

AutoBackupLoop::AutoBackupLoop(boost::asio::io_context& wait_on,
                               std::function<void(std::function<void()>)> run_backup,
                               AutoBackupOptions options)
    : context_(wait_on), run_backup_(std::move(run_backup)), options_(std::move(options)), timer_(wait_on) {
  if (!options_.data_root) options_.data_root = [] { return app::app_root_dir(); };
  if (!options_.unix_seconds) {
    options_.unix_seconds = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  if (!options_.write_archive) {
    options_.write_archive = [](const fs::path& target) { return backup::write_backup_archive(target); };
  }
  if (!options_.report_failure) {
    options_.report_failure = [](const std::string& text) {
      std::cerr << "auto backup failed: " << text << '\n' << std::flush;
    };
  }
  if (!options_.record_outcome) {
    options_.record_outcome = [root = options_.data_root](const BackupOutcome& outcome) {
      // After a failed backup its own line has gone out already, and a record
      // that cannot be written has the same cause (the data folder).
      auto error = write_backup_outcome(root(), outcome);
      if (error && outcome.ok) std::cerr << "auto backup outcome not recorded: " << *error << '\n' << std::flush;
    };
  }
}

void AutoBackupLoop::finish(bool ok, const std::string& error, const fs::path& archive) {
  if (!ok) options_.report_failure(error);
  BackupOutcome outcome;
  outcome.finished_unix_seconds = options_.unix_seconds();
  outcome.ok = ok;
  outcome.error = ok ? std::string() : error;
  outcome.archive = ok ? archive.filename().string() : std::string();
  options_.record_outcome(outcome);
}

void AutoBackupLoop::start() {
  auto self = shared_from_this();
  run_backup_([self] {
    self->run_once();
    self->schedule_next();
  });
}

void AutoBackupLoop::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  timer_.cancel();
}

void AutoBackupLoop::schedule_next() {
  auto self = shared_from_this();
  // The timer is armed on its own context, never from the pool thread.
  boost::asio::post(context_, [self] {
    std::lock_guard lock(self->mutex_);
    if (self->stopped_) return;
    // Measured from the end of this backup: a late tick is never followed
    // by a burst of catch-up ticks.
    self->timer_.expires_after(self->options_.interval);
    self->timer_.async_wait([self](const boost::system::error_code& ec) {
      if (ec) return;
      {
        std::lock_guard inner(self->mutex_);
        if (self->stopped_) return;
      }
      self->run_backup_([self] {
        self->run_once();
        self->schedule_next();
      });
    });
  });
}

fs::path AutoBackupLoop::run_once() {
  const fs::path backups = options_.data_root() / "backups";
  std::error_code ec;
  fs::create_directories(backups, ec);
  if (ec) {
    finish(false, util::os_error_text(ec), {});
    return {};
  }
  // Two backups never share a name, even within one second or after the
  // clock was set back.
  std::int64_t seconds = options_.unix_seconds();
  if (seconds < 0) seconds = 0;
  while (fs::exists(fs::symlink_status(backups / auto_backup_file_name(seconds), ec))) ++seconds;
  const fs::path target = backups / auto_backup_file_name(seconds);

  backup::BackupWriteResult written = options_.write_archive(target);
  if (!written.ok()) {
    finish(false, written.error, {});
    return {};
  }
  // The backup exists whatever the pruning does: its outcome is a success.
  finish(true, {}, target);
  PruneResult pruned = prune_auto_backups(backups, options_.keep);
  if (!pruned.error.empty()) options_.report_failure(pruned.error);
  return target;
}

std::shared_ptr<AutoBackupLoop> auto_backup_loop(shell::Runtime& runtime, AutoBackupOptions options) {
  auto loop = std::make_shared<AutoBackupLoop>(
      runtime.main_context(), [&runtime](std::function<void()> work) { runtime.spawn(std::move(work)); },
      std::move(options));
  loop->start();
  return loop;
}

}  // namespace quarn::auto_backup
