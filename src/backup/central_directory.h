#pragma once
// A first look at an archive's central directory, taken before libzip opens
// it: the entry count (refused early when too large, before anything is
// allocated for the entries) and every entry's raw name bytes. libzip turns a
// NUL inside a name into a blank, so names must be checked from the raw bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quarn::backup {

// Reads `length` bytes at `offset` into `out`; answers an error text or "".
using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t length, std::string& out)>;

struct CentralDirectory {
  bool ok() const { return error.empty(); }
  std::uint64_t entry_count = 0;
  std::vector<std::string> raw_names;  // filled only when the count is within max_entries
  std::string error;
};

// Reads the end record (ZIP64 too) and, when the count is at most
// `max_entries`, the raw names. A malformed archive answers libzip's texts.
CentralDirectory scan_central_directory(std::uint64_t archive_size, const ReadAt& read_at,
                                        std::uint64_t max_entries);

}  // namespace quarn::backup
