/*
 * Picks the automatic backups out of a folder by name and file type, sorts them by last-write time
 * and deletes from the old end. Age comes from the file time, not from the number in the name.
 */
#include "auto_backup/retention.h"

#include <algorithm>
#include <system_error>

#include "util/os_error.h"

namespace quarn::auto_backup {
namespace fs = std::filesystem;

bool is_auto_backup_name(std::string_view name) {
  constexpr std::string_view prefix = "auto-";
  constexpr std::string_view suffix = ".quarn.zip";
  // At least one digit is required: "auto-.quarn.zip" has 15 characters, exactly prefix plus
  // suffix, and is refused. This also keeps the subtraction for the digits from wrapping.
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix) return false;
  if (name.substr(name.size() - suffix.size()) != suffix) return false;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

PruneResult prune_auto_backups(const fs::path& backups, std::size_t keep) {
  PruneResult result;
  struct Candidate {
    fs::path path;
    fs::file_time_type written;
  };
  std::vector<Candidate> candidates;
  std::error_code ec;
  fs::directory_iterator it(backups, ec);
  if (ec) {
    result.error = util::os_error_text(ec);
    return result;
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      result.error = util::os_error_text(ec);
      return result;
    }
    std::error_code entry_ec;
    if (!is_auto_backup_name(it->path().filename().native())) continue;
    if (!it->is_regular_file(entry_ec) || entry_ec) continue;
    fs::file_time_type written = it->last_write_time(entry_ec);
    // A file whose time cannot be read sorts as the oldest.
    if (entry_ec) written = fs::file_time_type::min();
    candidates.push_back({it->path(), written});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.written < b.written; });
  // Written as a sum because size minus keep would wrap when there are fewer files than keep. With
  // 9 files and keep 7, indexes 0 and 1 go; with 3 files none do.
  for (std::size_t i = 0; i + keep < candidates.size(); ++i) {
    std::error_code remove_ec;
    if (fs::remove(candidates[i].path, remove_ec)) result.removed.push_back(candidates[i].path);
  }
  return result;
}

}  // namespace quarn::auto_backup
