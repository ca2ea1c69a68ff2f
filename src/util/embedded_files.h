#pragma once
// Files compiled into the executable with .incbin (see cmake/Embed.cmake).
#include <cstddef>
#include <string_view>
#include <vector>

namespace quarn::util {

struct EmbeddedFileRecord {
  const char* name;  // "/relative/path"
  const unsigned char* begin;
  const unsigned char* end;
};

struct EmbeddedFile {
  std::string_view name;
  std::string_view bytes;
};

// Walks a table emitted by quarn_embed_files.
std::vector<EmbeddedFile> embedded_files(const EmbeddedFileRecord* table, std::size_t count);

}  // namespace quarn::util

extern "C" {
extern const quarn::util::EmbeddedFileRecord quarn_migration_files[];
extern const std::size_t quarn_migration_files_count;
extern const quarn::util::EmbeddedFileRecord quarn_config_files[];
extern const std::size_t quarn_config_files_count;
// Only in the quarn executable (library quarn_assets).
extern const quarn::util::EmbeddedFileRecord quarn_asset_pack[];
extern const std::size_t quarn_asset_pack_count;
}
