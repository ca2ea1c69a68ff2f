/*
 * Builds and reads the pack of compressed UI files. build_asset_pack collects files from disk,
 * compresses each and writes them behind length fields; parse walks the same layout through Reader
 * and keeps views into the pack bytes instead of copies. from_directory joins the two, building a
 * pack in memory and parsing it. Content stays compressed until decompress is called on a found
 * entry.
 */
#include "shell/asset_pack.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quarn::shell {
namespace {

// Lowest byte first by shifting, so the result does not depend on the host's byte order: 258
// becomes 02 01 00 00.
void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_u64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A cursor over the pack whose failure is sticky: after one short read, later reads give 0 or an
// empty view, so parse can chain reads and test ok afterwards.
struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t take(int width) {
    if (!ok || bytes.size() - at < static_cast<std::size_t>(width)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += width;
    return v;
  }
  std::string_view take_bytes(std::uint64_t n) {
    // at never passes the end, so the subtraction cannot wrap; testing at + n instead could
    // overflow on a huge length taken from the pack.
    if (!ok || bytes.size() - at < n) {
      ok = false;
      return {};
    }
    auto s = bytes.substr(at, n);
    at += n;
    return s;
  }
};

std::string read_whole_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string brotli_compress(std::string_view raw) {
  std::size_t out_size = BrotliEncoderMaxCompressedSize(raw.size());
  // Brotli's bound is 0 when it does not fit a size_t; the buffer then gets a guessed size, and
  // compression fails if that is too small.
  if (out_size == 0) out_size = raw.size() + 1024;
  std::string out(out_size, '\0');
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             raw.size(), reinterpret_cast<const uint8_t*>(raw.data()), &out_size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  // out_size held the capacity going in and holds the written length now.
  out.resize(out_size);
  return out;
}

AssetPack AssetPack::parse(std::string_view pack_bytes) {
  AssetPack pack;
  Reader r{pack_bytes};
  if (r.take_bytes(4) != "QPK1") return pack;
  auto count = r.take(4);
  std::map<std::string, PackedAsset, std::less<>> files;
  for (std::uint64_t i = 0; i < count && r.ok; ++i) {
    // The nested read takes the length first, then that many bytes. The statements must keep the
    // field order that build_asset_pack writes.
    auto path = r.take_bytes(r.take(4));
    auto raw = r.take(8);
    auto compressed = r.take_bytes(r.take(8));
    if (r.ok) files.emplace(std::string(path), PackedAsset{compressed, raw});
  }
  // All or nothing: a pack cut off in its last file yields no files, not the ones read before it.
  if (r.ok) pack.files_ = std::move(files);
  return pack;
}

AssetPack AssetPack::from_directory(const std::filesystem::path& root) {
  AssetPack pack;
  auto bytes = build_asset_pack({{"/", root}});
  // The bytes must sit in owned_ before parsing, because the parsed views point into them. Moving
  // the pack hands over the vector's buffer, so the strings stay where they are and the views stay
  // valid.
  pack.owned_.push_back(std::move(bytes));
  AssetPack parsed = parse(pack.owned_.back());
  pack.files_ = std::move(parsed.files_);
  return pack;
}

void AssetPack::adopt_missing(const AssetPack& other, std::string_view prefix) {
  for (const auto& [path, asset] : other.files_) {
    // try_emplace leaves an existing path alone, so this pack's own file wins over the other's.
    if (std::string_view(path).starts_with(prefix)) files_.try_emplace(path, asset);
  }
}

const PackedAsset* AssetPack::find(std::string_view path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetPack::paths() const {
  std::vector<std::string> out;
  for (const auto& [k, _] : files_) out.push_back(k);
  return out;
}

std::optional<std::string> AssetPack::decompress(const PackedAsset& asset) {
  std::string out(asset.raw_bytes, '\0');
  std::size_t decoded = out.size();
  auto result = BrotliDecoderDecompress(asset.compressed.size(),
                                        reinterpret_cast<const uint8_t*>(asset.compressed.data()),
                                        &decoded, reinterpret_cast<uint8_t*>(out.data()));
  // The buffer is exactly raw_bytes long: a stream that needs more room does not succeed, and one
  // that ends early is caught by the length test.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.raw_bytes) return std::nullopt;
  return out;
}

std::string build_asset_pack(const std::vector<PackRoot>& roots) {
  std::vector<std::pair<std::string, std::filesystem::path>> entries;
  for (const auto& root : roots) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root.directory, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(root.directory, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      auto rel = std::filesystem::relative(it->path(), root.directory).generic_string();
      entries.emplace_back(root.prefix + rel, it->path());
    }
  }
  // Sorting makes the pack independent of directory order and puts equal names side by side, as
  // std::unique needs. Among equal names the lowest disk path is kept, whatever the order of the
  // roots.
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](auto& a, auto& b) { return a.first == b.first; }),
                entries.end());
  std::string out = "QPK1";
  put_u32(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [name, path] : entries) {
    auto raw = read_whole_file(path);
    auto packed = brotli_compress(raw);
    put_u32(out, static_cast<std::uint32_t>(name.size()));
    out += name;
    put_u64(out, raw.size());
    put_u64(out, packed.size());
    out += packed;
  }
  return out;
}

}  // namespace quarn::shell
