/*
 * Keeps a table of attached sinks, each with a window label and the events it listens for, and
 * routes an emitted event to the sinks that match. A sink has to be attached before it can listen,
 * and detaching it drops its listeners with it. Both ways of emitting end in one delivery routine,
 * which chooses the targets under the lock and sends after releasing it.
 */
#include "shell/event_hub.h"

#include <vector>

namespace quarn::shell {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::uint64_t EventHub::attach(std::string window_label, std::weak_ptr<EventSink> sink) {
  std::lock_guard lock(mutex_);
  // Sinks and listeners draw from one counter that starts at 1, for example sink 1, listener 2,
  // sink 3. That leaves 0 free for listen() to report an unknown sink.
  auto id = next_id_++;
  sinks_.emplace(id, Entry{std::move(window_label), std::move(sink), {}});
  return id;
}

void EventHub::detach(std::uint64_t sink_id) {
  std::lock_guard lock(mutex_);
  sinks_.erase(sink_id);
}

std::uint64_t EventHub::listen(std::uint64_t sink_id, std::string event) {
  std::lock_guard lock(mutex_);
  auto it = sinks_.find(sink_id);
  if (it == sinks_.end()) return 0;
  auto id = next_id_++;
  it->second.listeners.emplace(id, std::move(event));
  return id;
}

void EventHub::unlisten(std::uint64_t sink_id, std::uint64_t listener_id) {
  std::lock_guard lock(mutex_);
  auto it = sinks_.find(sink_id);
  // Looks only inside the given sink, so a listener id belonging to another sink has no effect.
  if (it != sinks_.end()) it->second.listeners.erase(listener_id);
}

void EventHub::emit(std::string_view event, const Json& payload, std::string_view source_label) {
  deliver(event, payload, source_label, nullptr);
}

void EventHub::emit_to(std::string_view target_label, std::string_view event, const Json& payload,
                       std::string_view source_label) {
  std::string label(target_label);
  deliver(event, payload, source_label, &label);
}

std::size_t EventHub::listener_count(std::string_view event) const {
  std::lock_guard lock(mutex_);
  // Counts listeners, not sinks: a sink listening twice for one event adds 2 here, yet deliver()
  // sends it one frame.
  std::size_t n = 0;
  for (const auto& [_, entry] : sinks_)
    for (const auto& [__, name] : entry.listeners) n += (name == event);
  return n;
}

void EventHub::deliver(std::string_view event, const Json& payload, std::string_view source_label,
                       const std::string* only_label) {
  std::vector<std::shared_ptr<EventSink>> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [_, entry] : sinks_) {
      if (only_label && entry.label != *only_label) continue;
      bool listening = false;
      for (const auto& [__, name] : entry.listeners) listening |= (name == event);
      if (!listening) continue;
      // Locking the weak pointer keeps the sink alive until its frame is handed over, even if it
      // is detached meanwhile. An expired sink is skipped.
      if (auto sink = entry.sink.lock()) targets.push_back(std::move(sink));
    }
  }
  if (targets.empty()) return;
  Json frame = {{"type", "event"}, {"event", event}, {"payload", payload}, {"source", source_label}};
  // Serialised once and shared by all targets. The replace handler substitutes invalid UTF-8,
  // where the default one would throw.
  auto text = std::make_shared<const std::string>(
      frame.dump(-1, ' ', false, Json::error_handler_t::replace));
  for (auto& sink : targets) sink->deliver_event(text);
}

}  // namespace quarn::shell
