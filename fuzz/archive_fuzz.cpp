// A backup archive from outside: the central-directory scan, the entry-name
// rule on every raw name it finds, and the whole unpack into a scratch folder.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "backup/archive_reader.h"
#include "backup/central_directory.h"
#include "backup/entry_path_safety.h"

namespace fs = std::filesystem;
using namespace quarn::backup;

namespace {
const fs::path& staging_root() {
  static const fs::path root = [] {
    fs::path dir = fs::temp_directory_path() / ("quarn-fuzz-archive-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
  }();
  return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ReadAt read_at = [&](std::uint64_t offset, std::size_t length, std::string& out) -> std::string {
    if (offset > size || length > size - offset) return "read past the end";
    out.assign(reinterpret_cast<const char*>(data) + offset, length);
    return {};
  };
  CentralDirectory directory = scan_central_directory(size, read_at, 64);
  for (const std::string& name : directory.raw_names) (void)is_safe_entry_name(name);

  // Small limits keep one input from filling the disk; the rules are the same.
  BackupLimits limits;
  limits.max_files = 64;
  limits.max_total_bytes = 1 << 20;
  limits.max_file_bytes = 1 << 20;
  const fs::path staging = staging_root() / "staging";
  (void)extract_backup_bytes(std::span<const std::uint8_t>(data, size), staging, limits);
  // Whatever was unpacked must be below the staging folder.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(staging_root(), ec); !ec && it != fs::end(it); it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(staging_root());
    if (relative.empty() || *relative.begin() != "staging") __builtin_trap();
  }
  fs::remove_all(staging, ec);
  return 0;
}
