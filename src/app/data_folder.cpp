/*
 * Picks the data root from environment variables and builds the database path and URL on top of
 * it. The process environment is read through a lookup function, so the order of choices stays
 * separate from where the values come from. Each candidate passes the same check, and a rejected
 * one falls through to the next, down to a relative folder.
 */
#include "app/data_folder.h"

#include <cstdlib>
#include <string_view>

namespace quarn::app {
namespace {

constexpr const char* kFolderName = "Quarn";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Leads C0 and C1 could only start overlong two-byte forms, so that range begins at C2.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // Keeps the loop below from reading past the end when a sequence is cut off.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // The lead ranges alone would admit E0 80 80 (overlong), ED A0 80 (0xD800) and F4 90 80 80
    // (0x110000).
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::optional<std::filesystem::path> usable(const std::optional<std::string>& value,
                                            bool must_be_absolute) {
  if (!value || value->empty() || !is_valid_utf8(*value)) return std::nullopt;
  std::filesystem::path path(*value);
  // A relative XDG or HOME value would make the library depend on the
  // directory the program happened to start in.
  if (must_be_absolute && !path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::filesystem::path app_root_dir_from(const EnvironmentLookup& getenv) {
  if (auto appdata = usable(getenv("APPDATA"), false)) return *appdata / kFolderName;
  // With APPDATA unset, XDG_DATA_HOME "data" and HOME "/home/u", the relative value is skipped and
  // the result is /home/u/.local/share/Quarn.
  if (auto xdg = usable(getenv("XDG_DATA_HOME"), true)) return *xdg / kFolderName;
  if (auto home = usable(getenv("HOME"), true)) return *home / ".local" / "share" / kFolderName;
  return std::filesystem::path(kFolderName);
}

std::filesystem::path app_root_dir() {
  return app_root_dir_from([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    // Building a std::string from a null pointer is undefined, so an unset variable must leave
    // here.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

std::filesystem::path app_database_path() { return app_root_dir() / "quarn.db"; }

std::string sqlite_db_uri(const std::filesystem::path& db_path) { return "sqlite:" + db_path.native(); }

}  // namespace quarn::app
