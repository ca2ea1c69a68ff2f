/*
 * Unpacks a zip archive from memory or from a descriptor into a staging folder. Both entry points
 * first scan the central directory themselves through a small bounds-checked read callback, so too
 * many entries are refused before libzip opens the archive. They then wrap the same bytes in a
 * libzip source and hand it to one shared routine, which checks each entry and streams it to disk.
 * Errors travel as text, with an empty string for success. After a failure, entries already
 * unpacked stay in the staging folder.
 */
#include "backup/archive_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "backup/central_directory.h"
#include "backup/entry_path_safety.h"
#include "backup/unique_fd.h"
#include "backup/zip_handles.h"
#include "util/os_error.h"

namespace quarn::backup {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

std::string libzip_text(zip_error_t* error) { return zip_error_strerror(error); }

// The text is copied before zip_error_fini, since the string libzip returns can belong to the
// error object.
std::string libzip_code_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Loops because write may take only part of the data, and repeats a call that a signal
// interrupted.
std::string write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return util::os_error_text(errno);
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return {};
}

// Streams one entry to `target`, reading at most its declared size plus one
// byte so an entry that lies about its size is caught without inflating it all.
std::string unpack_file(zip_t* archive, zip_uint64_t index, std::uint64_t declared,
                        const fs::path& target) {
  ZipFilePtr entry(zip_fopen_index(archive, index, 0));
  if (!entry) return zip_error_strerror(zip_get_error(archive));
  // O_NOFOLLOW makes the open fail if the target itself is a symbolic link, so nothing is written
  // through it.
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out.valid()) return util::os_error_text(errno);
  std::vector<char> buffer(kChunkBytes);
  std::uint64_t total = 0;
  for (;;) {
    // For a declared size of 65536 the first read asks for 65536 bytes and the next for 1. That
    // last read gives 0 at an honest end; if it gives a byte, total becomes 65537 and the entry is
    // refused before that byte is written.
    const std::uint64_t room = declared + 1 - total;
    const auto want = static_cast<zip_uint64_t>(std::min<std::uint64_t>(room, buffer.size()));
    zip_int64_t n = zip_fread(entry.get(), buffer.data(), want);
    if (n < 0) return zip_file_strerror(entry.get());
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > declared) return std::string(kEntryExceedsDeclaredSize);
    if (std::string e = write_all(out.get(), buffer.data(), static_cast<std::size_t>(n)); !e.empty()) {
      return e;
    }
  }
  // Closed by hand, because a write error can surface only at close and the destructor has no way
  // to report it.
  if (::close(out.release()) != 0) return util::os_error_text(errno);
  return {};
}

std::string extract(zip_source_t* raw_source, const CentralDirectory& directory,
                    const fs::path& staging, const BackupLimits& limits) {
  // Takes ownership at once, so the source is freed if the open fails. A successful open passes it
  // to the archive, and releasing it below prevents a double free.
  ZipSourcePtr source(raw_source);
  zip_error_t error;
  zip_error_init(&error);
  ZipArchivePtr archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
  if (!archive) {
    std::string text = libzip_text(&error);
    zip_error_fini(&error);
    return text;
  }
  zip_error_fini(&error);
  source.release();  // the archive owns it now

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // The loop uses one index for both libzip's entries and raw_names, so the two counts must agree
  // or names would be paired with the wrong data or read past the end.
  if (count < 0 || static_cast<std::uint64_t>(count) != directory.raw_names.size()) {
    return libzip_code_text(ZIP_ER_INCONS);
  }

  std::error_code ec;
  fs::create_directories(staging, ec);
  if (ec) return util::os_error_text(ec);

  std::uint64_t declared_total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), i, 0, &stat) < 0) return zip_error_strerror(zip_get_error(archive.get()));
    // encryption_method has a meaning only when its valid bit is set, so the bit is tested first.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      return libzip_code_text(ZIP_ER_ENCRNOTSUPP);
    }
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
      return libzip_code_text(ZIP_ER_COMPNOTSUPP);
    }
    // Added up before the entry is unpacked. Since unpack_file holds each entry to its declared
    // size, this also limits what reaches the disk. With a limit of 100, entries of 60 and 50 stop
    // at the second (110), when the first is already unpacked.
    declared_total += stat.size;
    if (declared_total > limits.max_total_bytes) return std::string(kBackupTooLarge);

    const std::string& name = directory.raw_names[i];
    // Must come before the join: appending an absolute path to staging would replace staging
    // altogether.
    if (!is_safe_entry_name(name)) return std::string(kUnsafePath);
    const fs::path target = staging / name;
    if (name.back() == '/') {
      fs::create_directories(target, ec);
      if (ec) return util::os_error_text(ec);
      continue;
    }
    // An archive need not list its folders as entries, so the parents are made here.
    fs::create_directories(target.parent_path(), ec);
    if (ec) return util::os_error_text(ec);
    if (std::string e = unpack_file(archive.get(), i, stat.size, target); !e.empty()) return e;
  }
  return {};
}

}  // namespace

std::string extract_backup_bytes(std::span<const std::uint8_t> bytes, const fs::path& staging,
                                 const BackupLimits& limits) {
  const ReadAt read_at = [&](std::uint64_t offset, std::size_t length, std::string& out) -> std::string {
    // The offset is tested first so that the subtraction cannot wrap, and offset plus length is
    // never computed, as it could overflow. In 100 bytes, offset 90 with length 20 fails because
    // only 10 remain.
    if (offset > bytes.size() || length > bytes.size() - offset) return libzip_code_text(ZIP_ER_INCONS);
    out.assign(reinterpret_cast<const char*>(bytes.data()) + offset, length);
    return {};
  };
  CentralDirectory directory = scan_central_directory(bytes.size(), read_at, limits.max_files);
  if (!directory.ok()) return directory.error;
  if (directory.entry_count > limits.max_files) return std::string(kTooManyFiles);

  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer: the bytes stay the caller's and must live until
  // extraction ends.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    std::string text = libzip_text(&error);
    zip_error_fini(&error);
    return text;
  }
  zip_error_fini(&error);
  return extract(source, directory, staging, limits);
}

std::string extract_backup_file(int fd, const fs::path& staging, const BackupLimits& limits) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return util::os_error_text(errno);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const ReadAt read_at = [&](std::uint64_t offset, std::size_t length, std::string& out) -> std::string {
    if (offset > size || length > size - offset) return libzip_code_text(ZIP_ER_INCONS);
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
      // pread takes its position explicitly, so the scan neither depends on the descriptor's file
      // offset nor moves it.
      ssize_t n = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return util::os_error_text(errno);
      // The range was checked against the size from fstat, so an early end means the file has
      // shrunk since.
      if (n == 0) return libzip_code_text(ZIP_ER_EOF);
      done += static_cast<std::size_t>(n);
    }
    return {};
  };
  CentralDirectory directory = scan_central_directory(size, read_at, limits.max_files);
  if (!directory.ok()) return directory.error;
  if (directory.entry_count > limits.max_files) return std::string(kTooManyFiles);

  // libzip reads through a FILE of its own on a duplicate, so our descriptor stays ours.
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return util::os_error_text(errno);
  FILE* file = ::fdopen(copy, "rb");
  if (!file) {
    // errno is saved first because close may overwrite it.
    int e = errno;
    ::close(copy);
    return util::os_error_text(e);
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
  if (!source) {
    // libzip takes over the FILE only on success, so on failure it is closed here, and the
    // duplicate descriptor with it.
    std::fclose(file);
    std::string text = libzip_text(&error);
    zip_error_fini(&error);
    return text;
  }
  zip_error_fini(&error);
  return extract(source, directory, staging, limits);
}

}  // namespace quarn::backup
