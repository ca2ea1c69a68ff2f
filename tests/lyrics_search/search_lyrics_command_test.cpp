/*
 * Drives the search_lyrics command from the outside, first through the command table and then
 * through the shell with its permissions. The fixture registers the command with the stub's
 * address and its own rate window, so a call travels from dispatch to the runtime's pool, to the
 * stub over loopback, and back through a responder. The last test looks at the settings and grants
 * built into the app instead and sends nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "app/commands.h"
#include "lyrics_search/lrclib_stub.h"
#include "lyrics_search/lyrics_commands.h"
#include "lyrics_search/lyrics_messages.h"
#include "shell/arguments.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "shell/shell_config.h"

namespace quarn::lyrics_search {
namespace {

using namespace std::chrono_literals;

class LyricsSearchCommand : public testing::Test {
 protected:
  LyricsSearchCommand() : table_(runtime_) {
    // The time-out of 500 ms keeps the silent-service case short and is the figure its timing
    // check relies on.
    add_lyrics_search_commands(table_, {stub_.base_url(), "Quarn (https://quarn.app)", 500}, window_);
  }

  // Dispatches the call and waits for its answer.
  std::future<shell::Outcome> call(const shell::Json& args, bool* handled = nullptr) {
    // The promise is shared with the responder because the answer can arrive from another thread
    // after this function has returned.
    auto promise = std::make_shared<std::promise<shell::Outcome>>();
    shell::Responder respond = [promise](shell::Outcome outcome) { promise->set_value(std::move(outcome)); };
    // Ill-formed arguments make dispatch throw here, on the calling thread, so the exception
    // leaves call() and no future is returned.
    bool was_handled = table_.dispatch("search_lyrics", args, shell::Caller{"main", 1}, respond);
    if (handled) *handled = was_handled;
    return promise->get_future();
  }

  // Members are destroyed in reverse order: the table and the runtime go before the window and the
  // stub that the command was registered with.
  test::LrclibStub stub_;
  RateWindow window_;
  shell::Runtime runtime_{2};
  app::CommandTable table_;
};

TEST_F(LyricsSearchCommand, AnswersFromThePoolWithoutHoldingTheCaller) {
  stub_.set_reply({200, R"([{"id":3,"trackName":"Amazing Grace","artistName":"John Newton","plainLyrics":"Amazing grace"}])"});
  bool handled = false;
  auto answer = call({{"args", {{"title", "Amazing Grace"}, {"artist", nullptr}}}}, &handled);
  EXPECT_TRUE(handled);
  // Waiting with a limit first matters: get() alone would block for good if the answer never came.
  ASSERT_EQ(answer.wait_for(5s), std::future_status::ready);
  auto outcome = answer.get();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().dump(),
            R"([{"id":3,"title":"Amazing Grace","artist":"John Newton","album":null,"lyrics":"Amazing grace"}])");

  // A call the service never answers returns from dispatch at once; the answer
  // comes later, when the time-out ends the task.
  stub_.set_reply({.silent = true});
  auto started = std::chrono::steady_clock::now();
  auto pending = call({{"args", {{"title", "Slow"}}}});
  // 250 ms is half the service time-out, so a dispatch that waited for the silent stub would take
  // about 500 ms and fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 250ms);
  ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(pending.get().error(), kUnavailable);
}

TEST_F(LyricsSearchCommand, IllFormedArgumentsAreRefusedBeforeAnyWork) {
  const shell::Json bad[] = {
      shell::Json::object(),
      {{"title", "Amazing Grace"}},  // not wrapped in args
      {{"args", "Amazing Grace"}},
      {{"args", shell::Json::object()}},
      {{"args", {{"title", 7}}}},
      {{"args", {{"title", "Amazing Grace"}, {"artist", 7}}}},
  };
  // The throw comes before any answer is promised, so these errors reach the caller as exceptions
  // rather than as failed outcomes.
  for (const auto& args : bad) EXPECT_THROW(call(args), shell::ArgumentError) << args.dump();
  EXPECT_TRUE(stub_.heads().empty());
  // None of them was counted: the window still has all twenty calls.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(window_.admit());
}

TEST_F(LyricsSearchCommand, ThroughTheShellOnlyTheMainWindowReachesIt) {
  shell::Shell shell(shell::build_generated_context().permissions);
  // The shell decides who may call, then passes the call to the fixture's table, so anything it
  // lets through goes to the stub and not to the real service.
  shell.set_command_handler([this](std::string_view name, const shell::Json& args, const shell::Caller& caller,
                                   shell::Responder& respond) {
    return table_.dispatch(name, args, caller, respond);
  });
  auto invoke = [&](const std::string& label, const shell::Json& args) {
    auto promise = std::make_shared<std::promise<shell::Outcome>>();
    // Here a bad argument comes back as a failed outcome, not as an exception as it does from the
    // table directly.
    shell.invoke(shell::Caller{label, 1}, "search_lyrics", args,
                 [promise](shell::Outcome outcome) { promise->set_value(std::move(outcome)); });
    auto answer = promise->get_future();
    EXPECT_EQ(answer.wait_for(5s), std::future_status::ready) << label;
    return answer.get();
  };
  const shell::Json good = {{"args", {{"title", "Amazing Grace"}, {"artist", "John Newton"}}}};

  // These labels send well-formed arguments, so only the caller's label can be the cause of the
  // refusal.
  for (const char* label : {"output", "confidence", "intruder"}) {
    auto refused = invoke(label, good);
    EXPECT_FALSE(refused.ok()) << label;
  }
  auto missing_title = invoke("main", {{"args", {{"artist", "John Newton"}}}});
  ASSERT_FALSE(missing_title.ok());
  // The main window passes the permission check and then fails on its arguments; the message has
  // to name the absent field.
  EXPECT_NE(missing_title.error().find("title"), std::string::npos) << missing_title.error();
  EXPECT_TRUE(stub_.heads().empty()) << "no refused call reached the service";

  auto answered = invoke("main", good);
  ASSERT_TRUE(answered.ok()) << answered.error();
  // No reply was set in this test, so the stub sends its default body of an empty array.
  EXPECT_EQ(answered.value(), shell::Json::array());
  EXPECT_EQ(stub_.heads().size(), 1u);
}

TEST(LyricsSearchBuild, CompiledInSettingsAndGrants) {
  auto config = shell::build_generated_context();
  auto service = lyrics_service_settings(config);
  // The fixture's tests bring their own address and time-out, so these values would not be noticed
  // there if they changed.
  EXPECT_EQ(service.base_url, "https://lrclib.net");
  EXPECT_EQ(service.user_agent, "Quarn (https://quarn.app)");
  EXPECT_EQ(service.timeout_ms, 10'000);

  EXPECT_TRUE(config.permissions.allows("main", "search_lyrics"));
  EXPECT_FALSE(config.permissions.allows("output", "search_lyrics"));
  EXPECT_FALSE(config.permissions.allows("confidence", "search_lyrics"));
}

}  // namespace
}  // namespace quarn::lyrics_search
