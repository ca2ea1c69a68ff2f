#pragma once
// Copies one opened source file into a folder under a chosen name. The bytes
// go in chunks to a temporary name inside that folder and take the real name
// only once complete, so a failed copy leaves no half-written file behind and
// an existing file of that name is never replaced.
#include <cstddef>
#include <optional>
#include <string>

namespace quarn::media_import {

// Chunk size of the copy: large files never sit in memory whole.
inline constexpr std::size_t kCopyChunkBytes = 1024 * 1024;

// The temporary name; it ends in no media extension, so it can never be the
// name of an imported file.
inline constexpr const char* kPartialFileName = ".incoming.partial";

// Writes all `size` bytes, retrying short writes. Answers 0 or the errno.
int write_all(int fd, const void* data, std::size_t size);

// Gives a finished file its name without ever replacing one that exists.
// Answers 0, or the errno of the failure.
int rename_without_replacing(int folder_fd, const char* from, const char* to);

// Copies everything readable from source_fd to folder_fd/name. Answers
// nullopt on success, else the operating system's message for the failure.
std::optional<std::string> copy_into_folder(int source_fd, int folder_fd, const std::string& name);

}  // namespace quarn::media_import
