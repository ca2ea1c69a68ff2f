/*
 * Stores each secret as a file in a private folder, with a name built from the account and
 * service. A write fills a fresh temporary file, syncs it and renames it over the real one, so a
 * reader finds the old secret or the new one and not a mixture. Reading applies the same text and
 * length rules as writing and reports a breach as a damaged secret.
 */
#include "sync/file_credential.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "shell/window_registry.h"
#include "util/os_error.h"
#include "util/unique_fd.h"

namespace quarn::sync {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Names become part of a file name, so barring slashes and dots keeps them from leaving the folder
// and leaves one dot as the separator. With 100 characters each, even the temporary name stays at
// 223, under the usual 255 limit.
bool is_entry_name(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name)
    if (!is_name_character(c)) return false;
  return true;
}

// Reads errno itself, so call it straight after the failing call, before anything else can
// overwrite it.
[[noreturn]] void fail_with_errno(const std::string& what) {
  throw CredentialError(what + ": " + util::os_error_text(errno));
}

// Writes all bytes, retrying short writes and interruptions.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno("Could not write the credential");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

class FileCredential final : public CredentialStore {
 public:
  FileCredential(fs::path folder, std::string file_name)
      : folder_(std::move(folder)), file_name_(std::move(file_name)) {}

  std::optional<std::string> read_secret() override {
    const fs::path path = folder_ / file_name_;
    util::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) {
      // ENOTDIR means part of the path is not a folder, so no entry can exist there. A link at the
      // file's own name fails differently, because of O_NOFOLLOW, and is reported as an error.
      if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
      fail_with_errno("Could not open the stored credential");
    }
    struct stat info {};
    // Checking the open descriptor, not the path, ensures that the file examined is the one read.
    if (::fstat(fd.get(), &info) != 0) fail_with_errno("Could not read the stored credential");
    if (!S_ISREG(info.st_mode)) throw CredentialError(kStoredSecretDamaged);
    std::string secret;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail_with_errno("Could not read the stored credential");
      }
      if (n == 0) break;
      secret.append(buffer, static_cast<std::size_t>(n));
      // Tested inside the loop so that an oversized file ends the read within one buffer of the
      // limit instead of filling memory.
      if (secret.size() > kMaxStoredSecretBytes) throw CredentialError(kStoredSecretDamaged);
    }
    auto utf16 = utf16_byte_length(secret);
    if (!utf16 || *utf16 > kMaxSecretUtf16Bytes) throw CredentialError(kStoredSecretDamaged);
    return secret;
  }

  void write_secret(std::string_view secret) override {
    // Both checks run before the disk is touched, so a refused secret leaves the earlier one in
    // place. The limit counts UTF-16 bytes, not stored bytes: an ASCII letter takes one byte in
    // the file but counts as two.
    auto utf16 = utf16_byte_length(secret);
    if (!utf16) throw CredentialError(kSecretNotText);
    if (*utf16 > kMaxSecretUtf16Bytes) throw CredentialError(kSecretTooLong);
    ensure_private_folder();

    // A fresh name per write: O_EXCL never reuses a file someone else placed.
    const fs::path temporary = folder_ / ("." + file_name_ + ".tmp-" + shell::random_hex(8));
    util::UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode));
    if (!fd) fail_with_errno("Could not create the credential file");
    try {
      // The mode given to open is narrowed by the umask, never widened; say it again.
      if (::fchmod(fd.get(), kFileMode) != 0) fail_with_errno("Could not protect the credential file");
      write_all(fd.get(), secret);
      // The data must reach the disk before the rename; otherwise a crash could leave the real
      // name pointing at an incomplete file.
      if (::fsync(fd.get()) != 0) fail_with_errno("Could not write the credential");
      // Closed by hand because close can report a late write error; release() first gives up
      // ownership so the descriptor is not closed twice.
      if (::close(fd.release()) != 0) fail_with_errno("Could not write the credential");
      const fs::path path = folder_ / file_name_;
      if (::rename(temporary.c_str(), path.c_str()) != 0) fail_with_errno("Could not store the credential");
    } catch (...) {
      ::unlink(temporary.c_str());
      // The error text was built before the unlink, so a changed errno cannot alter it.
      throw;
    }
    sync_folder();
  }

  void delete_secret() override {
    const fs::path path = folder_ / file_name_;
    if (::unlink(path.c_str()) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return;
      fail_with_errno("Could not delete the stored credential");
    }
    sync_folder();
  }

 private:
  // Creates the folder (and its parents) and makes sure it is a real folder
  // only we can enter: a link in its place could send the secret elsewhere.
  void ensure_private_folder() {
    std::error_code ec;
    // The error code is not examined because mkdir below fails in turn when a parent is missing.
    fs::create_directories(folder_.parent_path(), ec);
    if (::mkdir(folder_.c_str(), kFolderMode) != 0 && errno != EEXIST)
      fail_with_errno("Could not create the credential folder");
    struct stat info {};
    // lstat does not follow links, so a link to a folder fails the next test too.
    if (::lstat(folder_.c_str(), &info) != 0) fail_with_errno("Could not open the credential folder");
    if (!S_ISDIR(info.st_mode)) throw CredentialError("The credential folder is not a folder.");
    // The mask drops the file type bits: a folder with mode 040755 yields 0755, differs from 0700
    // and is tightened.
    if ((info.st_mode & 07777) != kFolderMode && ::chmod(folder_.c_str(), kFolderMode) != 0)
      fail_with_errno("Could not protect the credential folder");
  }

  // The rename is durable only once the folder itself is on disk.
  void sync_folder() {
    util::UniqueFd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
  }

  fs::path folder_;
  std::string file_name_;
};

}  // namespace

// Decodes strictly, one code point at a time, and gives up at the first malformed byte. Empty
// input yields 0, not nullopt.
std::optional<std::size_t> utf16_byte_length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length;
    char32_t code;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Must precede the loop, which would otherwise read past the end of a sequence cut short.
    if (i + length > utf8.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length, so its first slot is filler. C0 80 decodes to 0,
    // below the 0x80 minimum for two bytes, and is refused.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return std::nullopt;
    // Code points from U+10000 up need a surrogate pair in UTF-16, hence two units and four bytes.
    units += code >= 0x10000 ? 2 : 1;
    i += length;
  }
  return units * 2;
}

std::unique_ptr<CredentialStore> open_file_credential(const std::filesystem::path& folder,
                                                      const CredentialEntry& entry) {
  if (!is_entry_name(entry.service) || !is_entry_name(entry.account)) throw CredentialError(kBadEntryName);
  return std::make_unique<FileCredential>(folder, entry.account + "." + entry.service);
}

}  // namespace quarn::sync
