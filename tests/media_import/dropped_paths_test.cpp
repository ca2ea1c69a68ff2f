/*
 * Checks the list that holds dropped file paths until an import takes them, and the listener that
 * fills it and notifies windows. A drop is recorded with a time stamp, and taking returns the
 * paths still fresh enough, in drop order, and empties the list. Most tests pass their own times
 * instead of sleeping, so ages are exact.
 */
#include "media_import/dropped_paths.h"

#include <gtest/gtest.h>

#include "media_import/media_texts.h"

namespace quarn::media_import {
namespace {
using std::chrono::milliseconds;
using std::chrono::seconds;
using Paths = std::vector<std::filesystem::path>;

TEST(DroppedMediaPaths, AnImportTakesEveryDropInOrderAndLeavesTheListEmpty) {
  DroppedMediaPaths dropped;
  const auto t0 = DropClock::now();
  dropped.record({"/a/1.png", "/a/2.png"}, t0);
  dropped.record({"/b/3.mp3"}, t0 + seconds(5));
  EXPECT_EQ(dropped.take(t0 + seconds(6)), (Paths{"/a/1.png", "/a/2.png", "/b/3.mp3"}));
  // Taken at the same moment as before, so the list is empty because it was emptied, not because
  // entries grew too old.
  EXPECT_TRUE(dropped.take(t0 + seconds(6)).empty());
}

TEST(DroppedMediaPaths, EntriesLiveUnder120WholeSeconds) {
  struct Case {
    // Age is cut down to whole seconds before the comparison: 119.999 s counts as 119 and is kept,
    // 120 s is not.
    DropClock::duration age;
    bool kept;
  };
  const Case cases[] = {
      {seconds(119), true},
      {seconds(119) + milliseconds(999), true},  // still 119 whole seconds
      {seconds(120), false},
      {seconds(500), false},
      {-seconds(3), true},  // stamped in the future: kept
  };
  for (const auto& c : cases) {
    DroppedMediaPaths dropped;
    const auto now = DropClock::now();
    dropped.record({"/x.png"}, now - c.age);
    EXPECT_EQ(dropped.take(now).size(), c.kept ? 1u : 0u) << std::chrono::duration_cast<milliseconds>(c.age).count();
  }
}

TEST(DroppedMediaPaths, ALaterDropForgetsOldEntriesAndKeepsTheRestInOrder) {
  DroppedMediaPaths dropped;
  const auto t0 = DropClock::now();
  dropped.record({"/old.png"}, t0);
  dropped.record({"/mid.png"}, t0 + seconds(60));
  dropped.record({"/new.png"}, t0 + seconds(130));  // /old is 130 s old now
  // Looked at before any take, which shows that recording itself drops old entries: at 130 s the
  // first is 130 s old and goes, the second is 70 s old and stays.
  EXPECT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped.take(t0 + seconds(131)), (Paths{"/mid.png", "/new.png"}));
}

// A window connection that only records the frames it was given.
class RecordingSink : public shell::EventSink {
 public:
  void deliver_event(std::shared_ptr<const std::string> frame) override { frames.push_back(*frame); }
  std::vector<std::string> frames;
};

TEST(MediaDropListener, RecordsTheDropAndTellsEveryListeningWindow) {
  shell::EventHub events;
  auto main_sink = std::make_shared<RecordingSink>();
  auto output_sink = std::make_shared<RecordingSink>();
  const auto main_id = events.attach("main", main_sink);
  const auto output_id = events.attach("output", output_sink);
  events.listen(main_id, std::string(kMediaFileDropEvent));
  events.listen(output_id, std::string(kMediaFileDropEvent));

  DroppedMediaPaths dropped;
  media_drop_listener(dropped, events, "main", {});  // nothing dropped: nothing happens
  EXPECT_TRUE(main_sink->frames.empty());
  media_drop_listener(dropped, events, "output", {"/a.png", "/b.mp4"});

  // The payload is null, so the frame carries no paths; they are fetched from the list. The source
  // is the window that got the drop, and that window is told as well.
  const std::string frame = R"({"type":"event","event":"quarn-media-file-drop","payload":null,"source":"output"})";
  EXPECT_EQ(main_sink->frames, std::vector<std::string>{frame});
  EXPECT_EQ(output_sink->frames, std::vector<std::string>{frame});
  EXPECT_EQ(dropped.take(), (Paths{"/a.png", "/b.mp4"}));
}

}  // namespace
}  // namespace quarn::media_import
