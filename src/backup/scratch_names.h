#pragma once
// The names a backup in progress gives its files beside the target, and the
// clean-up of the ones a killed process left behind. A write that ends in any
// ordinary way removes its own; a SIGKILL (closing the program during the
// automatic backup at start) leaves a partial archive and a database snapshot
// as large as the library, so every backup first removes stale ones.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quarn::backup {

// Twelve random lowercase hex digits, fresh for each write.
std::string scratch_suffix();

// ".<target name>.partial-<suffix>": the archive until it is renamed into place.
std::filesystem::path partial_archive_path(const std::filesystem::path& target, const std::string& suffix);
// ".<target name>.db-<suffix>": the database snapshot copied into the archive.
std::filesystem::path snapshot_path(const std::filesystem::path& target, const std::string& suffix);

// The suffix when `file_name` is one of the names above or of the files made
// beside them (libzip's ".XXXXXX" temporary output next to the partial
// archive, SQLite's "-journal", "-wal" and "-shm" next to the snapshot);
// empty otherwise.
std::string scratch_suffix_of(std::string_view file_name);

// Marks a write's suffix as in progress in this process for as long as it lives,
// so a clean-up run by a backup beside it leaves that write's files alone.
class LiveScratch {
 public:
  explicit LiveScratch(std::string suffix);
  ~LiveScratch();
  LiveScratch(const LiveScratch&) = delete;
  LiveScratch& operator=(const LiveScratch&) = delete;
  const std::string& suffix() const { return suffix_; }

 private:
  std::string suffix_;
};

// Removes the regular files directly in `folder` whose names are scratch names
// of no write in progress in this process; answers how many were removed.
// Nothing else is touched: not other names, not links, not folders.
std::size_t remove_stale_scratch_files(const std::filesystem::path& folder);

}  // namespace quarn::backup
