#pragma once
// App events between the host and the windows.
//
// Lock: mutex_ guards sinks_ only. It is never held while a sink delivers:
// emit() copies the matching sinks out, then posts one shared frame to each,
// so a slow or closing window can never stall the emitter.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "shell/outcome.h"

namespace quarn::shell {

// One window connection that can receive event frames. deliver_event must not
// block: it queues the frame on the connection's strand.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void deliver_event(std::shared_ptr<const std::string> frame) = 0;
};

// Names use only letters, digits and - / : _ and are not empty.
bool is_valid_event_name(std::string_view name);

class EventHub {
 public:
  std::uint64_t attach(std::string window_label, std::weak_ptr<EventSink> sink);
  void detach(std::uint64_t sink_id);

  // Returns the listener id the window later unlistens with; 0 for an unknown sink.
  std::uint64_t listen(std::uint64_t sink_id, std::string event);
  void unlisten(std::uint64_t sink_id, std::uint64_t listener_id);

  // Delivers to every window listening for the event (the emitter too).
  // Frame: {"type":"event","event":name,"payload":payload,"source":label}.
  void emit(std::string_view event, const Json& payload, std::string_view source_label);
  // Delivers only to windows with this label.
  void emit_to(std::string_view target_label, std::string_view event, const Json& payload,
               std::string_view source_label);

  std::size_t listener_count(std::string_view event) const;

 private:
  struct Entry {
    std::string label;
    std::weak_ptr<EventSink> sink;
    std::map<std::uint64_t, std::string> listeners;  // listener id -> event
  };
  void deliver(std::string_view event, const Json& payload, std::string_view source_label,
               const std::string* only_label);

  mutable std::mutex mutex_;
  std::map<std::uint64_t, Entry> sinks_;
  std::uint64_t next_id_ = 1;
};

}  // namespace quarn::shell
