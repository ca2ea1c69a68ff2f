/*
 * Parses the tail and central directory of a ZIP file by hand, through a caller's read function,
 * so the same code serves an archive in memory or on disk. It searches backwards for the end
 * record, takes the count, size and offset from it or from its ZIP64 counterpart, then walks the
 * headers to collect names. Values from the archive are compared with its real size before the
 * directory is read. Callers must check entry_count as well as ok(), because too many entries is
 * not reported as an error.
 */
#include "backup/central_directory.h"

#include <zip.h>

#include <algorithm>

namespace quarn::backup {
namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kCentralHeaderSize = 46;

// Reads a little-endian number by starting at the highest byte and shifting down: bytes 34 12 with
// width 2 give 0x12, then 0x1234. The caller must make sure that at + width lies inside the
// string.
std::uint64_t le(const std::string& bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::string libzip_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

CentralDirectory fail(int code) {
  CentralDirectory result;
  result.error = libzip_text(code);
  return result;
}

}  // namespace

CentralDirectory scan_central_directory(std::uint64_t archive_size, const ReadAt& read_at,
                                        std::uint64_t max_entries) {
  if (archive_size < kEndRecordSize) return fail(ZIP_ER_NOZIP);
  // The end record is 22 bytes plus a comment of at most 65535, so it must begin within the last
  // 65557 bytes. A smaller archive is read whole.
  const std::uint64_t tail_size = std::min<std::uint64_t>(archive_size, kEndRecordSize + kMaxCommentSize);
  const std::uint64_t tail_start = archive_size - tail_size;
  std::string tail;
  if (std::string e = read_at(tail_start, static_cast<std::size_t>(tail_size), tail); !e.empty()) {
    CentralDirectory result;
    result.error = e;
    return result;
  }
  // The end record is the last "PK\5\6" whose comment reaches the end.
  std::size_t at = tail.size() - kEndRecordSize;
  for (;;) {
    // The signature can also occur by chance inside a comment, so the comment length at offset 20
    // must fit in the tail too. Starting 22 bytes before the end keeps these reads in bounds.
    if (tail.compare(at, 4, "PK\x05\x06") == 0 && at + kEndRecordSize + le(tail, at + 20, 2) <= tail.size()) break;
    if (at == 0) return fail(ZIP_ER_NOZIP);
    --at;
  }
  std::uint64_t count = le(tail, at + 10, 2);
  std::uint64_t cd_size = le(tail, at + 12, 4);
  std::uint64_t cd_offset = le(tail, at + 16, 4);
  const std::uint64_t end_record_offset = tail_start + at;

  // A field filled with ones means that the real value is in the ZIP64 record. Without a locator
  // signature the values are kept, as an archive may really hold 65535 entries.
  if (count == 0xFFFF || cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF) {
    if (end_record_offset < kZip64LocatorSize) return fail(ZIP_ER_INCONS);
    std::string locator;
    if (read_at(end_record_offset - kZip64LocatorSize, kZip64LocatorSize, locator).empty() &&
        locator.compare(0, 4, "PK\x06\x07") == 0) {
      const std::uint64_t record_offset = le(locator, 8, 8);
      std::string record;
      if (record_offset > archive_size - kZip64EndRecordSize ||
          !read_at(record_offset, kZip64EndRecordSize, record).empty() ||
          record.compare(0, 4, "PK\x06\x06") != 0) {
        return fail(ZIP_ER_INCONS);
      }
      count = le(record, 32, 8);
      cd_size = le(record, 40, 8);
      cd_offset = le(record, 48, 8);
    }
  }

  CentralDirectory result;
  result.entry_count = count;
  // Returns before the directory is read or space reserved, with the count set and no names.
  if (count > max_entries) return result;
  // Comparing the offset first keeps the subtraction from wrapping; adding offset and size could
  // overflow with 64-bit values.
  if (cd_offset > archive_size || cd_size > archive_size - cd_offset) return fail(ZIP_ER_INCONS);

  std::string directory;
  if (std::string e = read_at(cd_offset, static_cast<std::size_t>(cd_size), directory); !e.empty()) {
    result.error = e;
    return result;
  }
  std::size_t pos = 0;
  result.raw_names.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    if (pos + kCentralHeaderSize > directory.size() || directory.compare(pos, 4, "PK\x01\x02") != 0) {
      return fail(ZIP_ER_INCONS);
    }
    const std::size_t name_length = static_cast<std::size_t>(le(directory, pos + 28, 2));
    const std::size_t extra_length = static_cast<std::size_t>(le(directory, pos + 30, 2));
    const std::size_t comment_length = static_cast<std::size_t>(le(directory, pos + 32, 2));
    // Each header is 46 fixed bytes followed by name, extra field and comment. The 13-byte name
    // "data/quarn.db" with nothing after it puts the next header 59 bytes on.
    const std::size_t next = pos + kCentralHeaderSize + name_length + extra_length + comment_length;
    if (next > directory.size()) return fail(ZIP_ER_INCONS);
    result.raw_names.push_back(directory.substr(pos + kCentralHeaderSize, name_length));
    pos = next;
  }
  return result;
}

}  // namespace quarn::backup
