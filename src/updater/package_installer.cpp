/*
 * Stages a package in a temporary file and moves it over the target program. A caller gets a
 * StagedPackage from stage, writes through its FILE, and passes it to install once verified. Until
 * install releases it, the package owns the file and deletes it when discarded, so error returns
 * need no cleanup of their own.
 */
#include "updater/package_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "util/os_error.h"
#include "util/unique_fd.h"

namespace quarn::updater {

StagedPackage& StagedPackage::operator=(StagedPackage&& other) noexcept {
  if (this != &other) {
    // The package already held is dropped first, or its file would stay on disk with no owner.
    discard();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
    // A moved-from path has unspecified content. It is cleared so that the other object's
    // destructor cannot delete the file that now belongs here.
    other.path_.clear();
  }
  return *this;
}

void StagedPackage::discard() {
  file_.reset();
  if (!path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    path_.clear();
  }
}

std::optional<StagedPackage> ProgramFileInstaller::stage(std::string& error) {
  // A dot name in the program's own folder: same file system, so install is a rename.
  std::string pattern = (target_.parent_path() / ("." + target_.filename().string() + ".update-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkostemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600: nothing can run it yet
  if (fd < 0) {
    error = util::os_error_text(errno);
    return std::nullopt;
  }
  std::filesystem::path path(name.data());
  FileHandle file(::fdopen(fd, "wb"));
  if (!file) {
    error = util::os_error_text(errno);
    ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return std::nullopt;
  }
  return StagedPackage(std::move(path), std::move(file));
}

std::optional<std::string> ProgramFileInstaller::install(StagedPackage& verified) {
  if (verified.empty()) return std::string("no package");
  // Buffered bytes must reach the kernel first, because the fsync below goes through a second
  // descriptor that knows nothing of the FILE's buffer.
  if (verified.file() && std::fflush(verified.file()) != 0) return util::os_error_text(errno);
  // Keep the old program's permission bits; an absent target gets rwxr-xr-x.
  mode_t mode = 0755;
  struct stat old_stat {};
  // The mask keeps the permission bits and drops set-user-id and set-group-id: a mode of 0104755
  // becomes 0755.
  if (::stat(target_.c_str(), &old_stat) == 0) mode = old_stat.st_mode & 07777 & ~(S_ISUID | S_ISGID);
  {
    util::UniqueFd fd(::open(verified.path().c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return util::os_error_text(errno);
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0) return util::os_error_text(errno);
  }
  verified.close();
  if (::rename(verified.path().c_str(), target_.c_str()) != 0) return util::os_error_text(errno);
  // The temporary name no longer exists, so ownership ends here. Had the rename failed, the path
  // would still be set and discard would remove the file.
  verified.release();
  // The rename itself must survive a power cut too.
  util::UniqueFd dir(::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
  return std::nullopt;
}

std::filesystem::path running_program_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

}  // namespace quarn::updater
