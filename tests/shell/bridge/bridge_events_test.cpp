// App events between real window connections, routed through the real shell
// and event plug-in as the host wires them.
#include <gtest/gtest.h>

#include "shell/bridge/bridge_fixture.h"
#include "shell/event_plugin.h"
#include "shell/shell.h"

namespace quarn::shell::bridge::test {
namespace {

// Wires a bridge to a shell holding the event plug-in: a frame from a client reaches the bridge,
// passes to Shell::invoke with its caller, and the plug-in works on the same event hub that the
// tests inspect.
class EventBridge {
 public:
  explicit EventBridge(std::function<void(BridgeOptions&)> adjust = {})
      : bridge(std::move(adjust)), shell(event_permissions()) {
    shell.add_plugin(std::make_unique<EventPlugin>(bridge.events()));
    // Replaces the fixture's default echo. The caller is passed on unchanged, as the grants below
    // are made per window label.
    bridge.answer_calls_with([this](const RecordedCall& call, Responder respond) {
      shell.invoke(call.caller, call.command, call.args, std::move(respond));
    });
  }

  // Waits for the welcome before returning, so the connection is already bound to its label when
  // the first call is sent.
  std::unique_ptr<WsClient> window(const std::string& label) {
    auto client = std::make_unique<WsClient>();
    EXPECT_EQ(client->connect(bridge.port()), 101u);
    client->hello(bridge.windows().mint_secret(label));
    EXPECT_TRUE(client->next_of_type("welcome"));
    return client;
  }

  // Calls an event operation and waits for its answer.
  Json call(WsClient& client, const std::string& op, Json args) {
    // Ids are counted per EventBridge, not per window: after three listen calls from three
    // windows, the next call has id 4, whichever window makes it.
    int id = ++next_id_;
    client.send_text(Json{{"type", "invoke"}, {"id", id}, {"cmd", "plugin:event|" + op},
                          {"args", std::move(args)}}
                         .dump());
    // Results with another id are dropped, while events met on the way stay queued in the client
    // for later checks.
    while (auto result = client.next_of_type("result")) {
      if ((*result)["id"] == id) return *result;
    }
    ADD_FAILURE() << op << " was not answered";
    return Json();
  }

  BridgeFixture bridge;

 private:
  // Grants the four event operations to three labels, twelve grants in all. The names must match
  // the prefix that call() puts before each operation.
  static Permissions event_permissions() {
    Permissions p;
    for (const char* label : {"main", "output", "confidence"})
      for (const char* op : {"listen", "unlisten", "emit", "emit_to"})
        p.grant(label, std::string("plugin:event|") + op);
    return p;
  }
  Shell shell;
  int next_id_ = 0;
};

// Builds the frame a listener should receive. The source is the label of the emitting window, and
// an emit without a payload is expected to arrive as null.
Json event(const std::string& name, Json payload, const std::string& source) {
  return {{"type", "event"}, {"event", name}, {"payload", std::move(payload)}, {"source", source}};
}

TEST(BridgeEvents, ReachListeningWindowsOnly) {
  EventBridge host;
  auto main = host.window("main");
  auto output = host.window("output");
  auto confidence = host.window("confidence");
  auto listened = host.call(*main, "listen", {{"event", "song-changed"}});
  ASSERT_EQ(listened["ok"], true);
  ASSERT_TRUE(listened["value"].is_number_integer());
  // The id is kept because unlisten later has to name this listener.
  auto output_listener = host.call(*output, "listen", {{"event", "song-changed"}})["value"];
  host.call(*confidence, "listen", {{"event", "other"}});

  // emit reaches every listener, the emitter too.
  EXPECT_EQ(host.call(*main, "emit", {{"event", "song-changed"}, {"payload", {{"id", 3}}}}),
            (Json{{"type", "result"}, {"id", 4}, {"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(main->next_of_type("event"), event("song-changed", {{"id", 3}}, "main"));
  EXPECT_EQ(output->next_of_type("event"), event("song-changed", {{"id", 3}}, "main"));
  // Uses next() rather than next_of_type(), so a frame of any type within 300 ms fails the check,
  // not just an event.
  EXPECT_FALSE(confidence->next(300ms).has_value());

  // emit_to reaches only the windows with that label.
  host.call(*output, "emit_to", {{"target", {{"label", "main"}}}, {"event", "song-changed"}});
  EXPECT_EQ(main->next_of_type("event"), event("song-changed", nullptr, "output"));
  EXPECT_FALSE(output->next(300ms).has_value());

  // After unlisten the window hears nothing more.
  host.call(*output, "unlisten", {{"event", "song-changed"}, {"eventId", output_listener}});
  host.call(*main, "emit", {{"event", "song-changed"}, {"payload", 4}});
  // Main is read first: once it has the event, the emit has gone out, and the silence on output
  // means something.
  EXPECT_EQ(main->next_of_type("event"), event("song-changed", 4, "main"));
  EXPECT_FALSE(output->next(300ms).has_value());

  // Invalid names are refused before anything is delivered.
  auto refused = host.call(*main, "emit", {{"event", "song changed!"}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_FALSE(main->next(300ms).has_value());
}

TEST(BridgeEvents, ClosingAConnectionDetachesItsListeners) {
  EventBridge host;
  auto main = host.window("main");
  auto output = host.window("output");
  host.call(*main, "listen", {{"event", "song-changed"}});
  host.call(*output, "listen", {{"event", "song-changed"}});
  // Both listeners must be counted first, or the later count of 1 would not prove that closing
  // removed one.
  ASSERT_EQ(host.bridge.events().listener_count("song-changed"), 2u);
  output->close();
  output.reset();
  // The server handles the closed connection on its own threads, so the count is polled.
  EXPECT_TRUE(eventually([&] { return host.bridge.events().listener_count("song-changed") == 1; }));
  host.call(*main, "emit", {{"event", "song-changed"}});
  EXPECT_EQ(main->next_of_type("event"), event("song-changed", nullptr, "main"));
}

TEST(BridgeEvents, AWindowThatStopsReadingIsDroppedNotBuffered) {
  // A queue of four frames makes the slow window hit its limit after few events once the socket
  // buffers are full.
  EventBridge host([](BridgeOptions& o) { o.max_queued_frames = 4; });
  auto slow = host.window("output");
  auto main = host.window("main");
  host.call(*slow, "listen", {{"event", "flood"}});
  host.call(*main, "listen", {{"event", "flood"}});
  // `slow` reads nothing from here on; the kernel's buffers fill, then ours.
  const Json big(std::string(256 * 1024, 'x'));
  // Ends as soon as one listener is gone. The bound stops a server that never drops the window
  // after 300 frames of 256 KiB, about 75 MiB.
  for (int i = 0; i < 300 && host.bridge.events().listener_count("flood") == 2; ++i) {
    // Emits on the hub directly, without a call through the shell.
    host.bridge.events().emit("flood", big, "main");
    main->next_of_type("event");  // the reading window keeps up
  }
  EXPECT_TRUE(eventually([&] { return host.bridge.events().listener_count("flood") == 1; }));
  // The reading window was never affected.
  host.bridge.events().emit("flood", 1, "main");
  // Events arrive in order, so receiving this one next also shows that main had no flood frame
  // left unread.
  EXPECT_EQ(main->next_of_type("event"), event("flood", 1, "main"));
}

}  // namespace
}  // namespace quarn::shell::bridge::test
