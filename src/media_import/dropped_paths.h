#pragma once
// The short-lived list of files dropped on a window, waiting for the UI to
// ask for their import.
//
// Lock: DroppedMediaPaths::mutex_ guards entries_. It is held only for the
// list operations, never while a file is copied or an event is sent.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

#include "shell/event_hub.h"

namespace quarn::media_import {

using DropClock = std::chrono::steady_clock;

// How long a dropped path waits for an import, in whole seconds.
inline constexpr std::chrono::seconds kDroppedPathLifetime{120};

struct DroppedPath {
  std::filesystem::path path;
  DropClock::time_point dropped_at;
};

class DroppedMediaPaths {
 public:
  // Appends the paths in the drop's order, all stamped with `now`, after
  // forgetting the entries that are too old.
  void record(const std::vector<std::filesystem::path>& paths, DropClock::time_point now = DropClock::now());
  // Every path still young enough, in drop order; the list is left empty.
  std::vector<std::filesystem::path> take(DropClock::time_point now = DropClock::now());
  std::size_t size() const;

 private:
  // Drops every entry aged 120 whole seconds or more; an entry stamped in
  // the future stays. Called with mutex_ held.
  void prune_dropped_paths(DropClock::time_point now);

  mutable std::mutex mutex_;
  std::vector<DroppedPath> entries_;
};

// The process-wide list the drop listener fills and the import command empties.
DroppedMediaPaths& DROPPED_MEDIA_PATHS();

// Handles one completed file drop on the window `source_label`: records the
// paths, then tells every window (payload null). A drop without paths is
// ignored. Sending is posted by the event hub, so this never waits on a window.
void media_drop_listener(DroppedMediaPaths& dropped, shell::EventHub& events, std::string_view source_label,
                         const std::vector<std::filesystem::path>& paths);

}  // namespace quarn::media_import
