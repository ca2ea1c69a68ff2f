#pragma once
// The last step of an update: putting a verified package in place.
//
// The platform-specific part sits behind this interface. On Linux the package
// is the new program itself: it is downloaded into a temporary file beside the
// running executable (same folder, so the same file system) and renamed over
// it, so the program on disk is always either the old one or the whole new
// one. The running process keeps its old image until it restarts.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quarn::updater {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A downloaded package waiting to be installed. The file is removed when the
// object goes without having been installed, so a refused download leaves
// nothing behind.
class StagedPackage {
 public:
  StagedPackage() = default;
  StagedPackage(std::filesystem::path path, FileHandle file)
      : path_(std::move(path)), file_(std::move(file)) {}
  StagedPackage(StagedPackage&& other) noexcept { *this = std::move(other); }
  StagedPackage& operator=(StagedPackage&& other) noexcept;
  ~StagedPackage() { discard(); }

  const std::filesystem::path& path() const { return path_; }
  std::FILE* file() const { return file_.get(); }
  bool empty() const { return path_.empty(); }
  // Closes the file; after this the package is the installer's to move.
  void close() { file_.reset(); }
  void release() { path_.clear(); file_.reset(); }
  void discard();

 private:
  std::filesystem::path path_;
  FileHandle file_;
};

class PackageInstaller {
 public:
  virtual ~PackageInstaller() = default;
  // A fresh, empty, private (0600) file for a download, or an error text.
  virtual std::optional<StagedPackage> stage(std::string& error) = 0;
  // Puts a verified package in place; answers an error text on failure.
  virtual std::optional<std::string> install(StagedPackage& verified) = 0;
};

// Replaces one executable file (normally the running program's own).
class ProgramFileInstaller : public PackageInstaller {
 public:
  explicit ProgramFileInstaller(std::filesystem::path target) : target_(std::move(target)) {}
  std::optional<StagedPackage> stage(std::string& error) override;
  std::optional<std::string> install(StagedPackage& verified) override;
  const std::filesystem::path& target() const { return target_; }

 private:
  std::filesystem::path target_;
};

// The running program's executable, resolved through /proc/self/exe.
std::filesystem::path running_program_path();

}  // namespace quarn::updater
