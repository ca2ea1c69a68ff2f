#pragma once
// Puts one file into a folder under a chosen name, from an opened source file
// or from bytes in memory. The bytes go to a temporary name inside that
// folder and take the real name only once complete, so a failed write leaves
// no half-written file behind and an existing file of that name is never
// replaced.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quarn::media_import {

// Chunk size of the copy: large files never sit in memory whole.
inline constexpr std::size_t kCopyChunkBytes = 1024 * 1024;

// The temporary name; it ends in no media extension, so it can never be the
// name of an imported file.
inline constexpr const char* kPartialFileName = ".incoming.partial";

// Copies everything readable from source_fd to folder_fd/name. Answers
// nullopt on success, else the operating system's message for the failure.
std::optional<std::string> copy_into_folder(int source_fd, int folder_fd, const std::string& name);

// The same for bytes the caller holds.
std::optional<std::string> write_into_folder(std::span<const std::uint8_t> bytes, int folder_fd,
                                             const std::string& name);

}  // namespace quarn::media_import
