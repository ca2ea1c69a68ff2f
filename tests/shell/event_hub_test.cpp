/*
 * Checks which windows an event reaches: names are screened, and a frame goes only to sinks that
 * are attached under a label and listen for that name. The tests read the recorded frames straight
 * after emitting, so delivery has to finish within the emit call.
 */
#include "shell/event_hub.h"

#include <gtest/gtest.h>

namespace quarn::shell {
namespace {

// Copies each frame's text. There is no lock, so it suits delivery on the emitting thread only.
struct RecordingSink : EventSink {
  std::vector<std::string> frames;
  void deliver_event(std::shared_ptr<const std::string> frame) override { frames.push_back(*frame); }
};

TEST(EventNames, AcceptsOnlyLettersDigitsAndFourMarks) {
  struct Case { const char* name; bool valid; } cases[] = {
      {"lan-clicker-step", true}, {"quarn://window-destroyed", true}, {"a_b:c/D9", true},
      {"", false}, {"has space", false}, {"dot.name", false}, {"emoji\xF0\x9F\x98\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;
}

TEST(EventHub, DeliversOnlyToListenersAndStopsAfterUnlisten) {
  EventHub hub;
  auto a = std::make_shared<RecordingSink>();
  auto b = std::make_shared<RecordingSink>();
  auto a_id = hub.attach("main", a);
  auto b_id = hub.attach("output", b);
  auto listener = hub.listen(a_id, "quarn-present");
  hub.listen(b_id, "other");

  hub.emit("quarn-present", {{"type", "hello"}}, "main");
  ASSERT_EQ(a->frames.size(), 1u);
  EXPECT_TRUE(b->frames.empty());
  auto frame = Json::parse(a->frames[0]);
  EXPECT_EQ(frame["event"], "quarn-present");
  EXPECT_EQ(frame["payload"]["type"], "hello");
  EXPECT_EQ(frame["source"], "main");

  // Removing a listener takes both the connection's id and the listener's own.
  hub.unlisten(a_id, listener);
  hub.emit("quarn-present", nullptr, "main");
  EXPECT_EQ(a->frames.size(), 1u);
}

TEST(EventHub, EmitToReachesOnlyThatLabelAndSkipsDeadSinks) {
  EventHub hub;
  auto main_sink = std::make_shared<RecordingSink>();
  auto out_sink = std::make_shared<RecordingSink>();
  hub.listen(hub.attach("main", main_sink), "x");
  hub.listen(hub.attach("output", out_sink), "x");
  {
    // The hub must not keep a sink alive. This one dies with the scope while its listener stays
    // behind, and the emit has to pass over it and still reach the other sink labelled "output".
    auto gone = std::make_shared<RecordingSink>();
    hub.listen(hub.attach("output", gone), "x");
  }
  hub.emit_to("output", "x", 1, "main");
  EXPECT_TRUE(main_sink->frames.empty());
  EXPECT_EQ(out_sink->frames.size(), 1u);
}

}  // namespace
}  // namespace quarn::shell
