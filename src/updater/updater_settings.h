#pragma once
// The updater's settings from the compiled-in configuration: its endpoints and
// signing key, the running version and the program file an update replaces.
//
// Test hooks, honoured only with QUARN_TEST_MODE=1: QUARN_TEST_UPDATER_ENDPOINT
// (one endpoint replacing the configured ones), QUARN_TEST_UPDATER_PUBKEY (the
// key) and QUARN_TEST_UPDATER_TIMEOUT_MS (the download's time limit).
#include "shell/shell_config.h"
#include "updater/updater.h"

namespace quarn::updater {

UpdaterSettings updater_settings(const shell::ShellConfig& config);

}  // namespace quarn::updater
