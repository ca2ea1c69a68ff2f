#pragma once
// The credential store on Linux: one file per entry in a private folder of the
// data folder (folder 0700, file 0600), replaced atomically by writing a
// temporary file beside it and renaming it over the old one, so a crash leaves
// either the old secret or the new one, never a torn mix.
//
// The limits are those of the generic credentials this entry had on Windows: a
// secret is UTF-8 text of at most 2560 bytes once written as UTF-16LE.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "sync/credential_store.h"

namespace quarn::sync {

inline constexpr std::size_t kMaxSecretUtf16Bytes = 2560;
// The longest UTF-8 text that fits that limit (three bytes per UTF-16 unit);
// a stored file longer than this was not written by us.
inline constexpr std::size_t kMaxStoredSecretBytes = kMaxSecretUtf16Bytes / 2 * 3;

inline constexpr const char* kSecretTooLong =
    "The secret is longer than the credential store allows (2560 bytes as UTF-16).";
inline constexpr const char* kSecretNotText = "The secret is not valid UTF-8 text.";
inline constexpr const char* kStoredSecretDamaged =
    "The stored credential is damaged and cannot be read.";
inline constexpr const char* kBadEntryName = "The credential entry name is not valid.";

// Number of bytes the text takes as UTF-16LE; nullopt when it is not valid UTF-8.
std::optional<std::size_t> utf16_byte_length(std::string_view utf8);

// The entry's file is `<folder>/<account>.<service>` (the target name the entry
// had on Windows). Service and account may hold only letters, digits, '-' and
// '_', so no name can leave the folder; anything else throws CredentialError.
std::unique_ptr<CredentialStore> open_file_credential(const std::filesystem::path& folder,
                                                      const CredentialEntry& entry);

}  // namespace quarn::sync
