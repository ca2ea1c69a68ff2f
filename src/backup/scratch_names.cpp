/*
 * Makes the hidden names of a backup's working files, reads a suffix back out of such a name, and
 * deletes the files whose suffix nobody holds. LiveScratch objects enter their suffix in one
 * process-wide set under a mutex, and the sweep asks that set before it picks a file. A suffix
 * must therefore be registered before its first file appears. The name builders and the pattern
 * have to change together, or the sweep stops recognising the files.
 */
#include "backup/scratch_names.h"

#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <system_error>
#include <vector>

namespace quarn::backup {
namespace fs = std::filesystem;
namespace {

std::mutex live_mutex;
// Callers hold live_mutex. Being a multiset, it keeps one entry per owner, so two owners of an
// equal suffix do not unmark each other.
std::multiset<std::string>& live_suffixes() {
  static std::multiset<std::string> suffixes;
  return suffixes;
}

bool is_live(const std::string& suffix) {
  std::lock_guard lock(live_mutex);
  return live_suffixes().count(suffix) > 0;
}

}  // namespace

std::string scratch_suffix() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> digit(0, 15);
  std::string out;
  for (int i = 0; i < 12; ++i) out += "0123456789abcdef"[digit(device)];
  return out;
}

fs::path partial_archive_path(const fs::path& target, const std::string& suffix) {
  return target.parent_path() / ("." + target.filename().string() + ".partial-" + suffix);
}

fs::path snapshot_path(const fs::path& target, const std::string& suffix) {
  return target.parent_path() / ("." + target.filename().string() + ".db-" + suffix);
}

std::string scratch_suffix_of(std::string_view file_name) {
  // The whole name must match: ".a.zip.partial-0123456789ab.Xy12Z9" gives "0123456789ab" through
  // group 1, ".a.zip.db-0123456789ab-wal" through group 2.
  static const std::regex pattern(
      R"(\..+\.(?:partial-([0-9a-f]{12})(?:\.[0-9A-Za-z]{6})?|db-([0-9a-f]{12})(?:-journal|-wal|-shm)?))");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(file_name.begin(), file_name.end(), match, pattern)) return {};
  return match[1].matched ? match[1].str() : match[2].str();
}

LiveScratch::LiveScratch(std::string suffix) : suffix_(std::move(suffix)) {
  std::lock_guard lock(live_mutex);
  live_suffixes().insert(suffix_);
}

LiveScratch::~LiveScratch() {
  std::lock_guard lock(live_mutex);
  // Erasing by iterator drops a single entry; erasing by value would drop equal ones too.
  live_suffixes().erase(live_suffixes().find(suffix_));
}

std::size_t remove_stale_scratch_files(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> stale;
  // Paths are collected first and removed afterwards, because the iterator need not cope with
  // entries vanishing under it. A folder that cannot be opened gives 0.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string suffix = scratch_suffix_of(it->path().filename().string());
    if (suffix.empty() || is_live(suffix)) continue;
    std::error_code status_error;
    // symlink_status does not follow links, so a link to a regular file is skipped.
    if (!fs::is_regular_file(it->symlink_status(status_error)) || status_error) continue;
    stale.push_back(it->path());
  }
  std::size_t removed = 0;
  for (const fs::path& path : stale) {
    std::error_code ignored;
    if (fs::remove(path, ignored)) ++removed;
  }
  return removed;
}

}  // namespace quarn::backup
