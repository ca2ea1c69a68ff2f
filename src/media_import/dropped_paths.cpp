/*
 * Keeps dropped paths between the drop and the import that asks for them. The listener records the
 * paths and then announces the drop; a later take empties the list. Old entries are pruned only
 * inside those two calls, so the reported size can include expired ones.
 */
#include "media_import/dropped_paths.h"

#include <algorithm>

#include "media_import/media_texts.h"

namespace quarn::media_import {

void DroppedMediaPaths::prune_dropped_paths(DropClock::time_point now) {
  std::erase_if(entries_, [now](const DroppedPath& entry) {
    if (entry.dropped_at > now) return false;
    // The cast discards fractions: an entry aged 119.9 s counts as 119 and stays, one aged 120 s
    // goes.
    return std::chrono::duration_cast<std::chrono::seconds>(now - entry.dropped_at) >= kDroppedPathLifetime;
  });
}

void DroppedMediaPaths::record(const std::vector<std::filesystem::path>& paths, DropClock::time_point now) {
  std::lock_guard lock(mutex_);
  prune_dropped_paths(now);
  for (const auto& path : paths) entries_.push_back({path, now});
}

std::vector<std::filesystem::path> DroppedMediaPaths::take(DropClock::time_point now) {
  std::vector<DroppedPath> taken;
  {
    std::lock_guard lock(mutex_);
    prune_dropped_paths(now);
    // Swapping empties the list under the lock, so the result is built without holding it.
    taken.swap(entries_);
  }
  std::vector<std::filesystem::path> paths;
  paths.reserve(taken.size());
  for (auto& entry : taken) paths.push_back(std::move(entry.path));
  return paths;
}

std::size_t DroppedMediaPaths::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

DroppedMediaPaths& DROPPED_MEDIA_PATHS() {
  static DroppedMediaPaths list;
  return list;
}

void media_drop_listener(DroppedMediaPaths& dropped, shell::EventHub& events, std::string_view source_label,
                         const std::vector<std::filesystem::path>& paths) {
  if (paths.empty()) return;
  // Recorded before the event, so a window that reacts at once already finds the paths.
  dropped.record(paths);
  try {
    events.emit(kMediaFileDropEvent, nullptr, source_label);
  } catch (...) {
    // A window that cannot be told still gets the files at its next import.
  }
}

}  // namespace quarn::media_import
