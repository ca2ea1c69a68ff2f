#pragma once
// The "event" plug-in: app events between windows. A connection's EventHub
// sink id is its Caller::connection_id, so a window listens on its own
// connection and loses its listeners when that connection closes.
#include "shell/event_hub.h"
#include "shell/plugin.h"

namespace quarn::shell {

class EventPlugin : public Plugin {
 public:
  explicit EventPlugin(EventHub& events) : events_(events) {}

  std::string_view id() const override { return "event"; }
  // listen {event} -> listener id; unlisten {event, eventId} -> null;
  // emit {event, payload?} -> null, to every listening window (the emitter too);
  // emit_to {target, event, payload?} -> null, target a label or {label}.
  bool invoke(std::string_view operation, const Json& args, const Caller& caller,
              Responder& respond) override;

 private:
  EventHub& events_;
};

}  // namespace quarn::shell
