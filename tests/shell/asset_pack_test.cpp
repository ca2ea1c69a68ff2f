/*
 * Checks how AssetPack merges two packs built from folders in a temporary tree: a dev folder read
 * directly and an embedded one that goes through build_asset_pack and parse. Contents are compared
 * after decompression, so each file's text names the pack it came from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/asset_pack.h"

namespace quarn::shell {
namespace {
namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The unnamed stream closes at the end of this statement, so the text is on disk before a pack
  // is built from it.
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_asset(const AssetPack& pack, std::string_view path) {
  auto* asset = pack.find(path);
  if (!asset) return "<missing>";
  return AssetPack::decompress(*asset).value_or("<damaged>");
}
}  // namespace

TEST(AssetPack, AdoptsOnlyMissingFilesBelowThePrefix) {
  auto root = fs::temp_directory_path() / ("quarn-pack-test-" + std::to_string(::getpid()));
  write_file(root / "embedded" / "index.html", "embedded page");
  write_file(root / "embedded" / "bible" / "kjv" / "jhn.json", "embedded john");
  write_file(root / "embedded" / "bible" / "kjv" / "gen.json", "embedded genesis");
  write_file(root / "dev" / "index.html", "dev page");
  write_file(root / "dev" / "bible" / "kjv" / "gen.json", "dev genesis");
  auto embedded_bytes = build_asset_pack({{"/", root / "embedded"}});
  auto embedded = AssetPack::parse(embedded_bytes);
  auto dev = AssetPack::from_directory(root / "dev");

  dev.adopt_missing(embedded, "/bible/");

  EXPECT_EQ(read_asset(dev, "/index.html"), "dev page");
  EXPECT_EQ(read_asset(dev, "/bible/kjv/gen.json"), "dev genesis");
  EXPECT_EQ(read_asset(dev, "/bible/kjv/jhn.json"), "embedded john");
  // Two dev files plus the adopted jhn.json make three.
  EXPECT_EQ(dev.size(), 3u);
  fs::remove_all(root);
}

}  // namespace quarn::shell
