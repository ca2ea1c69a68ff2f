#pragma once
// What a start does when another Quarn process already owns the data folder:
// it touches nothing there and asks the running one, over its loopback
// bridge, to bring the operator window forward.
#include <filesystem>

namespace quarn::app {

inline constexpr const char* kAlreadyRunningText = "Quarn is already running.";

// Reads the raise address from the data root's lock file and asks the running
// host to raise its window (a bounded wait of about two seconds). When that
// cannot be done, writes "Quarn is already running." to standard error.
// Answers the process's exit code, never 0: this start did not open Quarn.
int hand_over_to_running_copy(const std::filesystem::path& data_root);

}  // namespace quarn::app
