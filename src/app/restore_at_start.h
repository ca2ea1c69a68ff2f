#pragma once
// Applies, at start-up, a restore that an earlier backup import staged in the
// data root. Runs before any database connection exists in the process.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace quarn::app {

// The file operation that may fail for reasons a test cannot provoke on one
// file system (a cross-device move, a file held open elsewhere).
struct RestoreFileOps {
  std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& ec)>
      rename = [](const std::filesystem::path& from, const std::filesystem::path& to,
                  std::error_code& ec) { std::filesystem::rename(from, to, ec); };
};

// Applies the staged restore in app_root_dir(). nullopt on success (also when
// nothing is pending), else the error text for the start-up log line.
std::optional<std::string> apply_pending_restore();
std::optional<std::string> apply_pending_restore_in(const std::filesystem::path& root,
                                                    const RestoreFileOps& ops = {});

// Removes the staging folder with all its content, then the marker file.
// Failures are ignored: a marker without a staging folder is cleared next time.
void clear_restore_markers(const std::filesystem::path& root);

// Creates `to` with its missing parents and copies every entry of `from` into
// it under the same name, descending into folders. A symbolic link is copied
// as a link, never followed. Anything else is copied as a file, replacing a
// file of that name. The first failure stops the copy and is answered as
// "<message> (os error N)".
std::optional<std::string> copy_dir_recursive(const std::filesystem::path& from,
                                              const std::filesystem::path& to);

}  // namespace quarn::app
