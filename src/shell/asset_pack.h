#pragma once
// The embedded UI as one pack of Brotli-compressed files.
//
// Byte-exact format (little-endian), written at build time by tools/pack_assets:
//   "QPK1"  u32 file_count
//   per file: u32 path_bytes, path (UTF-8, starts with "/"), u64 raw_bytes,
//             u64 compressed_bytes, compressed bytes (Brotli)
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::shell {

struct PackedAsset {
  std::string_view compressed;  // Brotli stream, points into the pack
  std::uint64_t raw_bytes = 0;
};

class AssetPack {
 public:
  AssetPack() = default;
  // Parses a pack held in memory for the life of this object (the embedded
  // pack lives for the life of the process). A damaged pack yields no files.
  static AssetPack parse(std::string_view pack_bytes);
  // Serves files straight from a built UI folder (development flag QUARN_UI_DIR);
  // they are compressed on load so both sources behave alike.
  static AssetPack from_directory(const std::filesystem::path& root);

  // Takes every file of `other` whose path starts with `prefix` and that this
  // pack lacks. The entries keep pointing into the bytes `other` was parsed
  // from, so those must outlive this pack (the embedded pack lives for the
  // whole process). A development UI folder keeps the embedded Bible texts so.
  void adopt_missing(const AssetPack& other, std::string_view prefix);

  const PackedAsset* find(std::string_view path) const;
  std::size_t size() const { return files_.size(); }
  std::vector<std::string> paths() const;

  // Decompresses one asset; nullopt when the stream is damaged.
  static std::optional<std::string> decompress(const PackedAsset& asset);

 private:
  std::map<std::string, PackedAsset, std::less<>> files_;
  std::vector<std::string> owned_;  // backing store for from_directory
};

// Build-time side: the pack of every regular file below each root, named by
// prefix + relative path ("/" + "assets/x.js"). Files are taken in sorted order.
struct PackRoot {
  std::string prefix;  // "/" or "/bible/"
  std::filesystem::path directory;
};
std::string build_asset_pack(const std::vector<PackRoot>& roots);

std::string brotli_compress(std::string_view raw);

}  // namespace quarn::shell
