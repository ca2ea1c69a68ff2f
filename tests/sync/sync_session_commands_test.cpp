/*
 * Runs the session save, load and clear commands through a command table as a caller would, with
 * real credential files in a temporary folder. A main loop runs on its own thread, and call()
 * dispatches a command and waits for its outcome. Stored text is compared byte for byte, planted
 * directly to test the reader, or spoiled by a substitute store to test the check after a save.
 * Malformed arguments leave dispatch as an exception, while store failures come back as failed
 * outcomes carrying the store's text.
 */
#include "sync/sync_session_commands.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "shell/arguments.h"
#include "shell/runtime.h"
#include "sync/file_credential.h"
#include "sync/sync_fixture.h"

namespace quarn::sync {
namespace {

using shell::Json;
using shell::Outcome;
using test::TempDir;
namespace fs = std::filesystem;

struct Answer {
  Outcome outcome;
  bool on_main_thread;
};

// A store that takes every write but keeps it one byte short, as a broken
// credential service might.
class ShortWritingStore final : public CredentialStore {
 public:
  explicit ShortWritingStore(std::unique_ptr<CredentialStore> real) : real_(std::move(real)) {}
  std::optional<std::string> read_secret() override { return real_->read_secret(); }
  // For {"refreshToken":"r1","userId":"u1"} the closing brace is lost. With an empty secret the
  // length wraps round to the largest value and substr simply gives an empty view.
  void write_secret(std::string_view secret) override { real_->write_secret(secret.substr(0, secret.size() - 1)); }
  void delete_secret() override { real_->delete_secret(); }

 private:
  std::unique_ptr<CredentialStore> real_;
};

class SyncSessionCommands : public testing::Test {
 protected:
  // The opener captures this fixture, so the registered commands must not run after it is gone.
  SyncSessionCommands() : table_(runtime_) { add_sync_session_commands(table_, opener()); }
  ~SyncSessionCommands() override {
    // The loop is stopped and its thread joined here, while the members are still alive; a
    // joinable thread left to member destruction would end the process.
    runtime_.stop();
    main_.join();
  }

  CredentialOpener opener() {
    // The path is worked out on each call of the opener, so a test may change what lies in the
    // folder after the commands are registered.
    return [this](const CredentialEntry& entry) { return open_file_credential(folder(), entry); };
  }
  fs::path folder() const { return temp_.path() / "credentials"; }
  fs::path file() const { return folder() / "supabase-session.quarn-desktop-sync"; }

  Answer call(std::string_view command, const Json& args = Json::object()) {
    // Shared with the responder, so an answer later than the wait below still has a promise to
    // set.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    shell::Responder respond = [promise, this](Outcome outcome) {
      promise->set_value(Answer{std::move(outcome), runtime_.on_main_thread()});
    };
    // An unknown command is reported here by name; no answer then arrives, and the wait ends in
    // the "no answer" outcome. An ArgumentError is not caught and goes to the test.
    EXPECT_TRUE(table_.dispatch(command, args, shell::Caller{"main", 1}, respond)) << command;
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      return {Outcome::failure("no answer"), false};
    return future.get();
  }

  static Json session(const std::string& refresh, const std::string& user) {
    return Json{{"session", Json{{"refreshToken", refresh}, {"userId", user}}}};
  }

  TempDir temp_;
  shell::Runtime runtime_{1};
  // Starts running during construction, so runtime_ must be declared before it.
  std::thread main_{[this] { runtime_.run_main_loop(); }};
  app::CommandTable table_;
};

TEST_F(SyncSessionCommands, SaveStoresExactlyTheTwoFieldsAndLoadAnswersThemOnTheMainThread) {
  Answer saved = call("sync_session_save", session("r1", "u1"));
  ASSERT_TRUE(saved.outcome.ok()) << saved.outcome.error();
  EXPECT_EQ(saved.outcome.value(), nullptr);
  EXPECT_TRUE(saved.on_main_thread);
  // The file holds compact JSON with no spaces or line end, and the tests below rely on that exact
  // form.
  EXPECT_EQ(test::read_file(file()), R"({"refreshToken":"r1","userId":"u1"})");

  Answer loaded = call("sync_session_load");
  ASSERT_TRUE(loaded.outcome.ok()) << loaded.outcome.error();
  EXPECT_TRUE(loaded.on_main_thread);
  EXPECT_EQ(loaded.outcome.value().dump(), R"({"refreshToken":"r1","userId":"u1"})");

  // Extra keys of the argument (an access token, say) are never stored.
  Json with_extra = session("r2", "u2");
  with_extra["session"]["accessToken"] = "a-secret-access-token";
  ASSERT_TRUE(call("sync_session_save", with_extra).outcome.ok());
  EXPECT_EQ(test::read_file(file()), R"({"refreshToken":"r2","userId":"u2"})");

  Answer cleared = call("sync_session_clear");
  ASSERT_TRUE(cleared.outcome.ok()) << cleared.outcome.error();
  EXPECT_TRUE(cleared.on_main_thread);
  EXPECT_FALSE(fs::exists(file()));
  // After a clear, load answers null with success, the same as when nothing was ever saved.
  EXPECT_EQ(call("sync_session_load").outcome.value(), nullptr);
}

TEST_F(SyncSessionCommands, NothingStoredLoadsAsNullAndClearsAsSuccess) {
  EXPECT_EQ(call("sync_session_load").outcome.value(), nullptr);
  Answer cleared = call("sync_session_clear");
  EXPECT_TRUE(cleared.outcome.ok());
  EXPECT_EQ(cleared.outcome.value(), nullptr);
}

TEST_F(SyncSessionCommands, LoadReadsEachStoredFormOrRejectsWithTheReadersMessage) {
  struct Case {
    const char* stored;
    const char* answer;  // the answer's JSON, or nullptr when rejected
    const char* error;   // the rejection's start
  };
  // Blank text counts as nothing stored. An array is read by position, so ["r2","u2"] gives "r2"
  // as the refresh token and "u2" as the user, while an object may have its keys in any order and
  // extra ones are dropped. Each row fills either answer or error and leaves the other nullptr.
  const Case cases[] = {
      {"", "null", nullptr},
      {"  ", "null", nullptr},
      {"\n\t ", "null", nullptr},
      {R"(["r2","u2"])", R"({"refreshToken":"r2","userId":"u2"})", nullptr},
      {R"({"userId":"u3","refreshToken":"r3","accessToken":"x"})", R"({"refreshToken":"r3","userId":"u3"})",
       nullptr},
      {R"({"refreshToken":"r"})", nullptr, "missing field `userId`"},
      {R"({"refreshToken":1,"userId":"u"})", nullptr, "invalid type: number, expected a string for `refreshToken`"},
      {R"(["r"])", nullptr, "invalid length 1, expected an array of two texts"},
      {R"(["r",2])", nullptr, "invalid type: number, expected a string in the array"},
      {R"("r")", nullptr, "invalid type: string, expected an object"},
      {"not json", nullptr, "[json.exception.parse_error.101]"},
      {R"({"refreshToken":"r","userId":"u"} trailing)", nullptr, "[json.exception.parse_error.101]"},
  };
  for (const auto& c : cases) {
    // Written past the save command, because save would produce only the object form.
    test::write_file(file(), c.stored);
    Outcome loaded = call("sync_session_load").outcome;
    if (c.answer) {
      ASSERT_TRUE(loaded.ok()) << c.stored << ": " << loaded.error();
      EXPECT_EQ(loaded.value().dump(), c.answer) << c.stored;
    } else {
      ASSERT_FALSE(loaded.ok()) << c.stored;
      // rfind from position 0 matches only at the start, so this is a prefix test; the JSON
      // parser's messages go on with details of the position.
      EXPECT_EQ(loaded.error().rfind(c.error, 0), 0u) << c.stored << ": " << loaded.error();
    }
  }
}

TEST_F(SyncSessionCommands, MalformedSaveArgumentsAreRefusedBeforeAnythingIsStored) {
  // Gives the refused saves something to damage; the last line of the test checks that it survived
  // them all.
  ASSERT_TRUE(call("sync_session_save", session("kept", "u")).outcome.ok());
  const Json cases[] = {
      Json::object(),
      Json{{"session", "r1"}},
      Json{{"session", Json{{"userId", "u1"}}}},
      Json{{"session", Json{{"refreshToken", "r1"}}}},
      Json{{"session", Json{{"refreshToken", "r1"}, {"userId", 7}}}},
      Json{{"session", Json{{"refreshToken", nullptr}, {"userId", "u1"}}}},
  };
  for (const Json& args : cases) {
    // The refusal must come out of dispatch itself, so there is no answer to wait for, and one
    // that did arrive would be a failure.
    shell::Responder respond = [](Outcome) { ADD_FAILURE() << "the body ran"; };
    EXPECT_THROW(table_.dispatch("sync_session_save", args, shell::Caller{"main", 1}, respond),
                 shell::ArgumentError)
        << args.dump();
  }
  EXPECT_EQ(test::read_file(file()), R"({"refreshToken":"kept","userId":"u"})");
}

TEST_F(SyncSessionCommands, AnOversizeSessionIsRefusedWithTheStoresTextAndNeverEchoed) {
  ASSERT_TRUE(call("sync_session_save", session("kept", "u")).outcome.ok());
  // The token is 2603 characters, far over the 1280 that fit. Its "tok" start is what the search
  // in the error text looks for.
  const std::string huge_token = "tok" + std::string(2600, 'x');
  Outcome refused = call("sync_session_save", session(huge_token, "u1")).outcome;
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), kSecretTooLong);
  EXPECT_EQ(refused.error().find("tok"), std::string::npos);
  EXPECT_EQ(test::read_file(file()), R"({"refreshToken":"kept","userId":"u"})");

  // The JSON framing counts too: a token that fits alone but not with its keys.
  const std::string edge = std::string(1280 - std::string(R"({"refreshToken":"","userId":"u"})").size(), 'r');
  // The keys, quotes and braces with the user "u" take 32 characters, so edge is 1248 long and the
  // stored text is exactly 1280, or 2560 bytes as UTF-16. One more character makes 2562 and is
  // refused.
  EXPECT_TRUE(call("sync_session_save", session(edge, "u")).outcome.ok());
  EXPECT_FALSE(call("sync_session_save", session(edge + "r", "u")).outcome.ok());
}

TEST_F(SyncSessionCommands, AStoreFailureRejectsWithItsText) {
  // A file where the credential folder should be.
  test::write_file(folder(), "in the way");
  Outcome saved = call("sync_session_save", session("r1", "u1")).outcome;
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "The credential folder is not a folder.");
  // With a file in the folder's place there can be no entry, so load answers null although the
  // save has just failed.
  EXPECT_EQ(call("sync_session_load").outcome.value(), nullptr);

  // The blocking file has to go before folders can be created under the same name.
  fs::remove(folder());
  fs::create_directories(file());  // a folder in the entry's place
  Outcome loaded = call("sync_session_load").outcome;
  EXPECT_EQ(loaded.error(), kStoredSecretDamaged);
  // Clearing a missing entry succeeds, but something that is there and cannot be deleted has to be
  // reported.
  Outcome cleared = call("sync_session_clear").outcome;
  ASSERT_FALSE(cleared.ok());
  EXPECT_EQ(cleared.error(), "Could not delete the stored credential: Is a directory (os error 21)");
}

class SyncSessionCommandsOnAShortWritingStore : public SyncSessionCommands {
 protected:
  SyncSessionCommandsOnAShortWritingStore() {
    // The base constructor has already registered these commands with the plain opener; the tests
    // rely on this second registration taking the place of the first.
    add_sync_session_commands(table_, [this](const CredentialEntry& entry) {
      return std::make_unique<ShortWritingStore>(open_file_credential(folder(), entry));
    });
  }
};

TEST_F(SyncSessionCommandsOnAShortWritingStore, ASecretThatReadsBackDifferentlyFailsTheSave) {
  // The store accepts the shortened write without an error, so only reading the secret back can
  // reveal the loss. The outcome carries a fixed code and none of the secret.
  Outcome saved = call("sync_session_save", session("r1", "u1")).outcome;
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "sync_session_save_verify_failed");
}

TEST_F(SyncSessionCommands, AnEntryThatCannotBeOpenedRejectsEveryCommandWithTheStoresText) {
  // Throws in place of giving a store, and the commands have to turn that into a failed outcome;
  // an exception escaping to the caller would break the test.
  add_sync_session_commands(table_, [](const CredentialEntry&) -> std::unique_ptr<CredentialStore> {
    throw CredentialError("The credential store is locked.");
  });
  // The save gets valid arguments, so it passes the argument check and reaches the opener like the
  // other two.
  for (const auto& [command, args] : {std::pair{"sync_session_load", Json::object()},
                                      std::pair{"sync_session_save", session("r", "u")},
                                      std::pair{"sync_session_clear", Json::object()}}) {
    Outcome answer = call(command, args).outcome;
    EXPECT_FALSE(answer.ok()) << command;
    EXPECT_EQ(answer.error(), "The credential store is locked.") << command;
  }
}

TEST(SyncSessionDataFolder, TheEntryLivesInThePrivateCredentialsFolderOfTheDataRoot) {
  TempDir appdata;
  // Set before the opener below is made. Being declared after appdata, it is undone first, so the
  // variable has its old value back before the folder is removed.
  test::ScopedEnv env("APPDATA", appdata.path().string());
  auto entry = data_folder_credentials()(sync_session_entry());
  // Calls the save function directly on the opened entry, with no command table or main loop,
  // since only the location and the modes are in question.
  ASSERT_TRUE(sync_session_save(*entry, {"r1", "u1"}).ok());
  const fs::path file = appdata.path() / "Quarn" / "credentials" / "supabase-session.quarn-desktop-sync";
  EXPECT_EQ(test::read_file(file), R"({"refreshToken":"r1","userId":"u1"})");
  EXPECT_EQ(test::mode_of(file.parent_path()), 0700u);
  EXPECT_EQ(test::mode_of(file), 0600u);
}

}  // namespace
}  // namespace quarn::sync
