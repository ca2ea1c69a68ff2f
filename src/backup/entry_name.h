#pragma once
// How a file below the data folder is named inside a backup archive.
#include <filesystem>
#include <string>
#include <string_view>

namespace quarn::backup {

// "data/" + the path relative to the data folder, '/'-separated, as UTF-8.
// A byte sequence that is not UTF-8 becomes U+FFFD. A backslash is kept: on
// this system it is an ordinary character of a file name, and turning it into
// a separator would restore the file under a different name.
std::string backup_entry_name(const std::filesystem::path& relative_to_data_folder);

bool is_ascii(std::string_view text);

// Replaces every ill-formed UTF-8 sequence by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace quarn::backup
