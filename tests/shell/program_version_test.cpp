// The program has one version: the configuration's. The shell reports it to
// the pages (plugin:app|version, the welcome frame), the updater compares
// offers against it, and the UI's package names it too.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "shell/shell_config.h"
#include "updater/updater_settings.h"

namespace quarn::shell {
namespace {

nlohmann::json source_json(const std::string& relative) {
  std::ifstream in(std::string(QUARN_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(ProgramVersion, TheShellTheUpdaterAndTheUiAgree) {
  const ShellConfig config = build_generated_context();
  EXPECT_EQ(config.version, QUARN_VERSION);
  EXPECT_EQ(updater::updater_settings(config).current_version, QUARN_VERSION);
  EXPECT_EQ(source_json("ui/package.json").at("version"), QUARN_VERSION);
}

// A setting nobody reads would pretend that editing it changes something.
TEST(ProgramVersion, TheConfigurationHoldsOnlySettingsTheProgramReads) {
  const auto shell_json = source_json("config/shell.json");
  const std::set<std::string> read = {"productName", "version",   "identifier",     "windows",
                                      "settings",    "updater",   "contentSecurityPolicy", "permissionSets"};
  for (const auto& [key, value] : shell_json.items()) EXPECT_TRUE(read.count(key)) << key;
  for (const auto& [key, value] : shell_json.at("updater").items()) {
    EXPECT_TRUE(key == "endpoints" || key == "pubkey") << "updater." << key;
  }
}

}  // namespace
}  // namespace quarn::shell
