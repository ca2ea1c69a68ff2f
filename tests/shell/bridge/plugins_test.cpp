// The "event" and "app" plug-ins called directly, as the shell calls them.
#include <gtest/gtest.h>

#include "shell/app_plugin.h"
#include "shell/arguments.h"
#include "shell/event_plugin.h"

namespace quarn::shell {
namespace {

// Calls the plug-ins' invoke directly, with no server or page in between. Sinks are attached to an
// EventHub under a label, and the connection id that attach returns goes into the Caller, so that
// what one caller emits can be counted in another's sink. Frames and outcomes are checked right
// after each call, so the tests rely on both arriving before invoke returns.
struct RecordingSink : EventSink {
  std::vector<Json> frames;
  void deliver_event(std::shared_ptr<const std::string> frame) override {
    frames.push_back(Json::parse(*frame));
  }
};

// An op the plug-in does not have leaves handled false and outcome empty; a call that was refused
// still has an outcome, whose ok() is false.
struct Answer {
  bool handled = false;
  std::optional<Outcome> outcome;
};

Answer call(Plugin& plugin, std::string_view op, const Json& args, const Caller& caller) {
  Answer answer;
  // Captures a local by reference, so the plug-in must answer before call returns and must not
  // keep the responder for later.
  Responder respond = [&](Outcome o) { answer.outcome = std::move(o); };
  answer.handled = plugin.invoke(op, args, caller, respond);
  return answer;
}

TEST(EventPlugin, ListensEmitsAndTargetsByLabel) {
  EventHub hub;
  EventPlugin plugin(hub);
  auto main_sink = std::make_shared<RecordingSink>();
  auto output_sink = std::make_shared<RecordingSink>();
  Caller main{"main", hub.attach("main", main_sink)};
  Caller output{"output", hub.attach("output", output_sink)};

  auto listened = call(plugin, "listen", {{"event", "lan-clicker-step"}}, main);
  ASSERT_TRUE(listened.handled && listened.outcome && listened.outcome->ok());
  auto listener = listened.outcome->value().get<std::int64_t>();
  EXPECT_GT(listener, 0);
  call(plugin, "listen", {{"event", "lan-clicker-step"}}, output);

  call(plugin, "emit", {{"event", "lan-clicker-step"}, {"payload", -1}}, output);
  ASSERT_EQ(main_sink->frames.size(), 1u);
  EXPECT_EQ(main_sink->frames[0]["payload"], -1);
  EXPECT_EQ(main_sink->frames[0]["source"], "output");
  EXPECT_EQ(output_sink->frames.size(), 1u);  // the emitter hears itself

  // Both spellings of a target.
  call(plugin, "emit_to", {{"target", "output"}, {"event", "lan-clicker-step"}}, main);
  // Two targeted events take the output sink from 1 frame to 3 and leave main at 1. frames[2]
  // comes from this call, which has no payload, so null is delivered in its place.
  call(plugin, "emit_to", {{"target", {{"label", "output"}}}, {"event", "lan-clicker-step"}}, main);
  EXPECT_EQ(main_sink->frames.size(), 1u);
  EXPECT_EQ(output_sink->frames.size(), 3u);
  EXPECT_TRUE(output_sink->frames[2]["payload"].is_null());

  auto unlistened = call(plugin, "unlisten", {{"event", "lan-clicker-step"}, {"eventId", listener}}, main);
  ASSERT_TRUE(unlistened.outcome && unlistened.outcome->ok());
  EXPECT_TRUE(unlistened.outcome->value().is_null());
  // Main has stopped listening, so its count stays at 1.
  call(plugin, "emit", {{"event", "lan-clicker-step"}}, main);
  EXPECT_EQ(main_sink->frames.size(), 1u);
}

TEST(EventPlugin, RefusesBadArgumentsBeforeDoingAnything) {
  EventHub hub;
  EventPlugin plugin(hub);
  auto sink = std::make_shared<RecordingSink>();
  Caller main{"main", hub.attach("main", sink)};
  // Registered directly with the hub so that mistakes show: an emit wrongly accepted would reach
  // the sink, and a wrong unlisten would lower the listener count checked at the end.
  hub.listen(main.connection_id, "x");
  struct Case {
    const char* op;
    Json args;
  } cases[] = {
      {"listen", Json::object()},
      {"listen", {{"event", ""}}},
      {"listen", {{"event", "has space"}}},
      {"emit", {{"event", 5}}},
      {"emit", {{"event", "x.y"}}},
      {"unlisten", {{"event", "x"}}},
      {"unlisten", {{"event", "x"}, {"eventId", "one"}}},
      {"emit_to", {{"event", "x"}}},
      {"emit_to", {{"target", {{"name", "main"}}}, {"event", "x"}}},
  };
  for (const auto& c : cases) {
    // The call helper is not used here because its Answer would be lost with the exception; this
    // one outlives the throw and shows that nothing was answered first.
    Answer answer;
    Responder respond = [&](Outcome o) { answer.outcome = std::move(o); };
    EXPECT_THROW(plugin.invoke(c.op, c.args, main, respond), ArgumentError) << c.op << c.args;
    EXPECT_FALSE(answer.outcome.has_value()) << c.op;
  }
  EXPECT_TRUE(sink->frames.empty());
  EXPECT_EQ(hub.listener_count("x"), 1u);
  EXPECT_FALSE(call(plugin, "broadcast", {{"event", "x"}}, main).handled);

  // A connection the hub does not know cannot listen.
  auto stranger = call(plugin, "listen", {{"event", "x"}}, Caller{"main", 9999});
  ASSERT_TRUE(stranger.outcome);
  // Valid arguments from an unknown connection give a failed outcome, not an ArgumentError.
  EXPECT_FALSE(stranger.outcome->ok());
}

TEST(AppPlugin, AnswersNameVersionAndIdentifier) {
  // Only the identifier is passed in; the expected version and name come from the plug-in itself.
  AppPlugin plugin("org.quarn.desktop");
  struct Case {
    const char* op;
    Json value;
  } cases[] = {{"version", "1.0.5"}, {"name", "Quarn"}, {"identifier", "org.quarn.desktop"}};
  for (const auto& c : cases) {
    auto answer = call(plugin, c.op, Json::object(), Caller{"main", 1});
    ASSERT_TRUE(answer.handled && answer.outcome && answer.outcome->ok()) << c.op;
    EXPECT_EQ(answer.outcome->value(), c.value) << c.op;
  }
  auto unknown = call(plugin, "set_theme", Json::object(), Caller{"main", 1});
  EXPECT_FALSE(unknown.handled);
  // The responder is left unused for an unknown op, so whoever called invoke can still give the
  // answer.
  EXPECT_FALSE(unknown.outcome.has_value());
}

}  // namespace
}  // namespace quarn::shell
