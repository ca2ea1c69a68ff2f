#include "shell/bridge/ipc_frames.h"

#include <gtest/gtest.h>

namespace quarn::shell::bridge {
namespace {

// The result frame is written in two pieces; the page reads it as one object, so the
// text must be the very text of the whole frame dumped at once.
TEST(ResultFrame, IsTheTextOfTheWholeFrame) {
  Json rows = Json::array();
  for (int n = 0; n < 3; ++n) {
    rows.push_back({{"id", "song-" + std::to_string(n)},
                    {"title", "Amazing \"Grace\" \xC3\xA9\n"},
                    {"tempo", n == 1 ? Json(nullptr) : Json(60 + n)},
                    {"ratio", 0.5 * n}});
  }
  struct Case {
    Json id;
    Outcome outcome;
  } cases[] = {
      {7, Outcome::success(rows)},
      {"call-1", Outcome::success(Json::array())},
      {8, Outcome::success(nullptr)},
      {9, Outcome::success("sqlite:/data/quarn.db")},
      {10, Outcome::success(Json::array({3, 42}))},
      {11, Outcome::success(Json{{"nested", {{"deep", Json::array({true, false})}}}})},
      {12, Outcome::success(std::string("bad \xFF byte"))},
      {13, Outcome::failure("no such table: songs")},
  };
  for (const auto& c : cases) {
    Json whole = {{"type", "result"}, {"id", c.id}, {"ok", c.outcome.ok()}};
    if (c.outcome.ok()) whole["value"] = c.outcome.value();
    else whole["error"] = c.outcome.error();
    const std::string text = result_frame(c.id, c.outcome);
    EXPECT_EQ(text, whole.dump(-1, ' ', false, Json::error_handler_t::replace));
    EXPECT_EQ(Json::parse(text, nullptr, false, true).value("type", ""), "result");
  }
}

}  // namespace
}  // namespace quarn::shell::bridge
