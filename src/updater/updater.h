#pragma once
// Checking for, downloading, verifying and installing a signed update.
//
// Nothing downloaded is installed, or even made executable, before its
// minisign signature verifies against the build's key and its size is the
// announced one. An offer that is not newer than the running version is never
// made, and never installed.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "updater/package_installer.h"
#include "updater/update_description.h"

namespace quarn::updater {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // tried in order
  std::string pubkey;                  // minisign public key (Base64 of the key file)
  std::string current_version;
  std::string platform{kThisPlatform};
  std::string user_agent = "Quarn";
  long check_timeout_ms = 30'000;
  long download_timeout_ms = 30 * 60'000;
  std::uint64_t max_package_bytes = 1024ull * 1024 * 1024;
};

struct CheckResult {
  std::optional<UpdateOffer> offer;  // empty: no update
  std::string error;                 // set: the check failed
};

struct DownloadProgress {
  std::function<void(std::optional<std::uint64_t> content_length)> on_started;
  std::function<void(std::size_t chunk_bytes)> on_chunk;
};

struct DownloadResult {
  StagedPackage package;  // verified; empty when error is set
  std::string error;
};

class Updater {
 public:
  Updater(UpdaterSettings settings, PackageInstaller& installer)
      : settings_(std::move(settings)), installer_(&installer) {}

  const UpdaterSettings& settings() const { return settings_; }

  // `timeout_ms` (when given and positive) replaces the check's time limit.
  CheckResult check(std::optional<long> timeout_ms = std::nullopt) const;
  DownloadResult download(const UpdateOffer& offer, const DownloadProgress& progress) const;
  // Answers an error text, or nullopt once the package is in place.
  std::optional<std::string> install(StagedPackage& package) const;

 private:
  std::string key_problem() const;

  UpdaterSettings settings_;
  PackageInstaller* installer_;
};

}  // namespace quarn::updater
