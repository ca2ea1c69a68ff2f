/*
 * Fills the updater's settings from the build's configuration, then lets the test variables
 * replace some of them; fields not set here keep their defaults.
 */
#include "updater/updater_settings.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace quarn::updater {
namespace {

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so it cannot blank out a configured value.
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

UpdaterSettings updater_settings(const shell::ShellConfig& config) {
  UpdaterSettings settings;
  settings.endpoints = config.updater_endpoints;
  settings.pubkey = config.updater_pubkey;
  settings.current_version = config.version;
  settings.user_agent = config.product_name + "/" + config.version;
  if (env("QUARN_TEST_MODE") == std::optional<std::string>("1")) {
    if (auto endpoint = env("QUARN_TEST_UPDATER_ENDPOINT")) settings.endpoints = {*endpoint};
    if (auto key = env("QUARN_TEST_UPDATER_PUBKEY")) settings.pubkey = *key;
    if (auto limit = env("QUARN_TEST_UPDATER_TIMEOUT_MS")) {
      char* end = nullptr;
      long ms = std::strtol(limit->c_str(), &end, 10);
      // The whole text must be a positive number: "5000" is taken, while "5s" and "0" leave the
      // default of 30 minutes.
      if (*end == '\0' && ms > 0) settings.download_timeout_ms = ms;
    }
  }
  return settings;
}

}  // namespace quarn::updater
