#pragma once
// Where the library lives on disk, and the database URL that names it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quarn::app {

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The data root, resolved afresh on every call (nothing is cached, nothing is
// created): "$APPDATA/Quarn" when APPDATA is set, non-empty and valid UTF-8;
// else "$XDG_DATA_HOME/Quarn", else "$HOME/.local/share/Quarn" (each only when
// set, non-empty, absolute and valid UTF-8); else the relative path "Quarn".
std::filesystem::path app_root_dir();
std::filesystem::path app_root_dir_from(const EnvironmentLookup& getenv);

// app_root_dir() / "quarn.db".
std::filesystem::path app_database_path();

// "sqlite:" followed by the path's bytes unchanged. On Linux a backslash is an
// ordinary file-name character, so rewriting it would name a different file
// from the one restore and backup work on.
std::string sqlite_db_uri(const std::filesystem::path& db_path);

}  // namespace quarn::app
