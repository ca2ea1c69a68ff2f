/*
 * Writes data to a temporary file in an already opened folder, then gives that file its final
 * name. Both public functions hand place_into_folder a fill callback, one reading from a
 * descriptor and one from memory, and both callbacks end in write_all. The steps pass errno values
 * along, with 0 for success, and place_into_folder turns the first failure into text.
 */
#include "media_import/media_file_copy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "util/os_error.h"
#include "util/unique_fd.h"

namespace quarn::media_import {
namespace {

// Answers 0, or the errno of the first failure.
int write_all(int to, const char* data, std::size_t size) {
  std::size_t written = 0;
  // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers 6 from
  // offset 4. An empty buffer answers 0 without writing.
  while (written < size) {
    const ssize_t put = ::write(to, data + written, size - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

int copy_bytes(int from, int to) {
  std::vector<char> buffer(kCopyChunkBytes);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (int error = write_all(to, buffer.data(), static_cast<std::size_t>(got))) return error;
  }
}

// Gives the finished file its name without ever replacing one that exists.
int rename_without_replacing(int folder_fd, const char* from, const char* to) {
  if (::renameat2(folder_fd, from, folder_fd, to, RENAME_NOREPLACE) == 0) return 0;
  // A name already taken is returned here as EEXIST. Only errors that can mean the flag or the
  // call is unsupported go on to the fallback.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing
  // name just the same.
  if (::linkat(folder_fd, from, folder_fd, to, 0) != 0) return errno;
  ::unlinkat(folder_fd, from, 0);
  return 0;
}

// Fills the temporary file, makes it durable and gives it its name.
std::optional<std::string> place_into_folder(int folder_fd, const std::string& name,
                                             const std::function<int(int to)>& fill) {
  // O_EXCL makes this fail when a temporary file is already there, so a caller that reuses a
  // folder has to remove a leftover first.
  util::UniqueFd target(::openat(folder_fd, kPartialFileName,
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!target) return util::os_error_text(errno);

  int error = fill(target.get());
  // Each step runs only while error is 0, so the first failure is the one reported. Flushing comes
  // before the rename, so the final name is not given to data still waiting to be written.
  if (error == 0 && ::fsync(target.get()) != 0) error = errno;
  // A close can still report a failed write. The descriptor is released first, so the reset below
  // cannot close the same number twice.
  if (error == 0 && ::close(target.release()) != 0) error = errno;
  if (error == 0) error = rename_without_replacing(folder_fd, kPartialFileName, name.c_str());
  if (error != 0) {
    target.reset();
    ::unlinkat(folder_fd, kPartialFileName, 0);
    return util::os_error_text(error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> copy_into_folder(int source_fd, int folder_fd, const std::string& name) {
  return place_into_folder(folder_fd, name, [source_fd](int to) { return copy_bytes(source_fd, to); });
}

std::optional<std::string> write_into_folder(std::span<const std::uint8_t> bytes, int folder_fd,
                                             const std::string& name) {
  return place_into_folder(folder_fd, name, [bytes](int to) {
    return write_all(to, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  });
}

}  // namespace quarn::media_import
