/*
 * Drives the updater from check through download to install against a loopback server, with real
 * minisign signatures and a throwaway program file to replace. UpdaterAgainstServer calls the
 * Updater directly and compares error texts, the requests the server saw and what is left in the
 * program's folder. UpdaterPluginCalls builds on it to test the plugin, whose answers come through
 * a callback and whose progress goes out as events. Tests arrange settings_ and routes first,
 * because updater() builds its object from settings_ at the moment of the call.
 */
#include "updater/updater.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <sstream>

#include "shell/arguments.h"
#include "shell/event_hub.h"
#include "shell/runtime.h"
#include "updater/signing_key.h"
#include "updater/update_server.h"
#include "updater/updater_plugin.h"
#include "updater/updater_texts.h"

// Routes name only the fields a case changes; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quarn::updater {
namespace {

namespace fs = std::filesystem;
using test::Route;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string package_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The bytes start 7, 138, 18 and repeat only after 251, so lost, doubled or reordered pieces
  // would normally show up in a comparison. The same size always gives the same bytes.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
  return bytes;
}

std::string description(const std::string& version, const std::string& url, const std::string& signature,
                        std::optional<std::size_t> size = std::nullopt) {
  nlohmann::json entry = {{"url", url}, {"signature", signature}};
  // Without a size the field is left out altogether, which leaves the updater no described length
  // to compare with.
  if (size) entry["size"] = *size;
  return nlohmann::json{{"version", version},
                        {"notes", "Faster slides"},
                        {"pub_date", "2025-02-01T10:00:00Z"},
                        {"platforms", {{"linux-x86_64", entry}}}}
      .dump();
}

// Each test gets its own server, folder and program file, while the key pairs are shared by the
// suite because making them runs an external program.
class UpdaterAgainstServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = new fs::path(fs::temp_directory_path() / ("quarn-update-keys-" + std::to_string(::getpid())));
    key_ = new test::SigningKey(*keys_ / "maker");
    other_ = new test::SigningKey(*keys_ / "stranger");
  }
  static void TearDownTestSuite() {
    delete key_;
    delete other_;
    // The keys' files outlive the SigningKey objects, so the folder is removed separately, before
    // the path naming it is deleted.
    fs::remove_all(*keys_);
    delete keys_;
  }

  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("quarn-updater-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id and test name may have left, since the
    // tests check the exact contents of this folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    program_ = folder_ / "quarn";
    // The content and the 0755 mode set next are the known starting state: failure tests expect
    // this text to survive, and the install test expects the mode on the new file.
    std::ofstream(program_, std::ios::binary) << "old program";
    ::chmod(program_.c_str(), 0755);
    installer_ = std::make_unique<ProgramFileInstaller>(program_);
    settings_.endpoints = {server_.url("/desktop/update.json")};
    settings_.pubkey = key_->public_key_setting();
    settings_.current_version = "1.0.5";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Built anew on each call, so a test can change settings_ between calls and have the change take
  // effect.
  Updater updater() const { return Updater(settings_, *installer_); }

  // Serves `package` with a description that offers it as `version`.
  void offer(const std::string& version, const std::string& package, Route package_route = {},
             std::optional<std::size_t> size = std::nullopt, const test::SigningKey* signer = nullptr) {
    // The caller's route supplies only the manner of serving; its body is always replaced by the
    // package.
    package_route.body = package;
    server_.set("/pkg/quarn", package_route);
    // The signature covers the package as passed in. A test that afterwards replaces the package
    // route therefore serves bytes that no longer match it.
    server_.set("/desktop/update.json",
                Route{.body = description(version, server_.url("/pkg/quarn"),
                                          (signer ? signer : key_)->signature_setting(package), size)});
  }

  // Checks, downloads and installs; answers the failure text, or "" when installed.
  std::string check_download_install(DownloadProgress progress = {}) {
    // Stops at the first step that fails, so the text returned belongs to that step. A check that
    // succeeds without an offer becomes "no update", which keeps it distinct from the empty string
    // of a finished install.
    auto checked = updater().check();
    if (!checked.error.empty()) return checked.error;
    if (!checked.offer) return "no update";
    auto downloaded = updater().download(*checked.offer, progress);
    if (!downloaded.error.empty()) return downloaded.error;
    auto error = updater().install(downloaded.package);
    return error.value_or("");
  }

  // Only the program itself is left in its folder: no stray downloads.
  void expect_folder_holds_only_the_program() {
    // Comparing the full list catches a leftover temporary file under whatever name it has, and
    // also a program file that has vanished.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"quarn"});
  }

  static inline fs::path* keys_ = nullptr;
  static inline test::SigningKey* key_ = nullptr;
  static inline test::SigningKey* other_ = nullptr;
  test::UpdateServer server_;
  fs::path folder_;
  fs::path program_;
  // Held by pointer because the program's path is known only in SetUp.
  std::unique_ptr<ProgramFileInstaller> installer_;
  UpdaterSettings settings_;
};

TEST_F(UpdaterAgainstServer, NoUpdateWhenTheServerHasNothingNewerOrAnswersNoContent) {
  // The running version is 1.0.5, so these are an equal version, an older last number and an older
  // first number.
  for (const char* version : {"1.0.5", "1.0.4", "0.9.0"}) {
    offer(version, "x");
    auto checked = updater().check();
    EXPECT_EQ(checked.error, "") << version;
    EXPECT_FALSE(checked.offer) << version;
  }
  server_.set("/desktop/update.json", Route{.status = 204});
  auto checked = updater().check();
  EXPECT_EQ(checked.error, "");
  EXPECT_FALSE(checked.offer);
  // Three checks in the loop and one for the 204 answer make four requests, all for the
  // description: a check that offers nothing does not fetch the package.
  EXPECT_EQ(server_.requested_paths(), std::vector<std::string>(4, "/desktop/update.json"));
}

TEST_F(UpdaterAgainstServer, ANewerSignedVersionIsOffered) {
  // Chosen because 1.0.10 is newer than 1.0.5 by number but would sort before it as text.
  offer("1.0.10", "new");
  auto checked = updater().check();
  ASSERT_EQ(checked.error, "");
  ASSERT_TRUE(checked.offer);
  EXPECT_EQ(checked.offer->version, "1.0.10");
  EXPECT_EQ(checked.offer->notes, "Faster slides");
  EXPECT_EQ(checked.offer->pub_date, "2025-02-01T10:00:00Z");
  EXPECT_EQ(checked.offer->url, server_.url("/pkg/quarn"));
}

TEST_F(UpdaterAgainstServer, DownloadReportsProgressThenReplacesTheProgramFile) {
  const std::string package = package_bytes(300'000);
  // 300,000 bytes in pieces of 16,384 make 19 sends, so the download has a chance to report
  // progress more than once.
  offer("1.0.6", package, Route{.piece_bytes = 16 * 1024}, package.size());
  std::vector<std::optional<std::uint64_t>> starts;
  std::uint64_t received = 0;
  std::size_t chunks = 0;
  DownloadProgress progress{[&](std::optional<std::uint64_t> length) { starts.push_back(length); },
                            [&](std::size_t bytes) {
                              received += bytes;
                              ++chunks;
                              // Nothing that is not yet verified may sit where the program is.
                              EXPECT_EQ(read_all(program_), "old program");
                            }};
  ASSERT_EQ(check_download_install(progress), "");
  // Exactly one start is expected, carrying the full length.
  EXPECT_EQ(starts, (std::vector<std::optional<std::uint64_t>>{package.size()}));
  EXPECT_EQ(received, package.size());
  // How the network joins or splits the sends is not fixed, so the test asks for more than one
  // chunk rather than an exact number.
  EXPECT_GT(chunks, 1u);
  EXPECT_EQ(read_all(program_), package);
  struct stat st {};
  ASSERT_EQ(::stat(program_.c_str(), &st), 0);
  // The replacement must stay executable, so its permission bits are compared with those of the
  // old file.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  expect_folder_holds_only_the_program();
}

TEST_F(UpdaterAgainstServer, APackageWithoutAnnouncedLengthStartsWithNoTotal) {
  const std::string package = package_bytes(50'000);
  // Chunked sending leaves out Content-Length and the description gives no size, so no total is
  // known when the download starts. The progress calls must still add up to the whole package.
  offer("1.0.6", package, Route{.chunked = true, .piece_bytes = 8 * 1024});
  std::vector<std::optional<std::uint64_t>> starts;
  std::uint64_t received = 0;
  ASSERT_EQ(check_download_install({[&](auto length) { starts.push_back(length); },
                                    [&](std::size_t bytes) { received += bytes; }}),
            "");
  EXPECT_EQ(starts, (std::vector<std::optional<std::uint64_t>>{std::nullopt}));
  EXPECT_EQ(received, package.size());
  EXPECT_EQ(read_all(program_), package);
}

TEST_F(UpdaterAgainstServer, RefusedPackagesLeaveTheProgramAsItWas) {
  const std::string package = package_bytes(40'000);
  // The length cases differ in who is wrong. With 500 bytes added to the announced length, the
  // server promises 40,500 and closes after 40,000, which is a truncated transfer. With a
  // described size of 40,001 or 39,999, the transfer itself is complete and only the description
  // disagrees.
  struct Case {
    const char* name;
    std::function<void()> serve;
    std::string_view error;
  } cases[] = {
      {"signed by another key", [&] { offer("1.0.6", package, {}, std::nullopt, other_); }, kBadSignature},
      {"altered after signing",
       [&] {
         // The genuine package is signed and offered first, then only the served bytes are
         // swapped. Flipping one bit keeps the length the same, so the signature is the check that
         // has to catch it.
         offer("1.0.6", package);
         std::string altered = package;
         altered[100] ^= 1;
         server_.set("/pkg/quarn", Route{.body = altered});
       },
       kBadSignature},
      {"cut short of its length", [&] { offer("1.0.6", package, Route{.announced_length = package.size() + 500}); },
       kDownloadTruncated},
      {"shorter than described", [&] { offer("1.0.6", package, {}, package.size() + 1); }, kWrongSize},
      {"longer than described", [&] { offer("1.0.6", package, {}, package.size() - 1); }, kWrongSize},
      {"package missing", [&] {
         // The description stays valid, so the check succeeds and the failure comes from the
         // download.
         offer("1.0.6", package);
         server_.set("/pkg/quarn", Route{.status = 404, .body = "gone"});
       },
       kDownloadFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.serve();
    EXPECT_EQ(check_download_install(), c.error);
    // Checked after every case, which also shows that the next case starts from an untouched
    // program.
    EXPECT_EQ(read_all(program_), "old program");
    expect_folder_holds_only_the_program();
  }
}

TEST_F(UpdaterAgainstServer, ASlowDownloadStopsAtTheTimeLimit) {
  settings_.download_timeout_ms = 400;
  // Twenty pieces with a pause of 100 ms after each take about two seconds, well past the 400 ms
  // limit. Data keeps arriving all the while, so the limit has to cover the whole transfer and not
  // just a silent connection.
  offer("1.0.6", package_bytes(20'000), Route{.piece_bytes = 1000, .pause = std::chrono::milliseconds(100)});
  EXPECT_EQ(check_download_install(), kDownloadTimedOut);
  EXPECT_EQ(read_all(program_), "old program");
  expect_folder_holds_only_the_program();
}

TEST_F(UpdaterAgainstServer, ADowngradeIsNeverInstalledEvenWhenAskedDirectly) {
  const std::string package = package_bytes(1000);
  offer("1.0.4", package);
  // Written by hand to go around check(), which would not offer an older version. The signature is
  // genuine, so the version alone is the reason for refusal.
  UpdateOffer old{"1.0.4", "", "", server_.url("/pkg/quarn"), key_->signature_setting(package), std::nullopt};
  auto downloaded = updater().download(old, {});
  EXPECT_EQ(downloaded.error, kDowngrade);
  EXPECT_TRUE(downloaded.package.empty());
  // The refusal comes before any network traffic: not even the package was requested.
  EXPECT_EQ(server_.requested_paths(), std::vector<std::string>{});
  EXPECT_EQ(read_all(program_), "old program");
}

TEST_F(UpdaterAgainstServer, CheckFailuresSayWhatWentWrong) {
  // Each case changes either what the server answers or settings_. Plain http is refused for a
  // package on another host, although the fixture's own loopback addresses use it. The damaged key
  // has the right length, 3 + 53 = 56 characters, but contains characters outside Base64.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string_view error;
  } cases[] = {
      {"server error", [&] { server_.set("/desktop/update.json", Route{.status = 500, .body = "{}"}); }, kServerError},
      {"not JSON", [&] { server_.set("/desktop/update.json", Route{.body = "<html>"}); }, kBadDescription},
      {"no version",
       [&] { server_.set("/desktop/update.json", Route{.body = R"({"platforms":{}})"}); }, kBadDescription},
      {"other platform only",
       [&] {
         server_.set("/desktop/update.json",
                     Route{.body = R"({"version":"1.0.6","platforms":{"windows-x86_64":{"url":"https://a/b","signature":"x"}}})"});
       },
       kNoPackageForPlatform},
      {"plain http package elsewhere",
       [&] { server_.set("/desktop/update.json", Route{.body = description("1.0.6", "http://example.com/q", "x")}); },
       kUnsafeAddress},
      {"no signing key", [&] { settings_.pubkey = ""; }, kNoSigningKey},
      {"damaged signing key", [&] { settings_.pubkey = "RWQ" + std::string(53, '!'); }, kBadSigningKey},
      {"nothing listening", [&] { settings_.endpoints = {"http://127.0.0.1:1/update.json"}; }, kServerUnreachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases overwrite these two settings, so both are restored before each case. Routes are
    // not reset: a case that changes only settings_ still finds the previous case's description on
    // the server.
    settings_.pubkey = key_->public_key_setting();
    settings_.endpoints = {server_.url("/desktop/update.json")};
    c.arrange();
    auto checked = updater().check();
    EXPECT_EQ(checked.error, c.error);
    EXPECT_FALSE(checked.offer);
  }
}

TEST_F(UpdaterAgainstServer, ASlowDescriptionStopsAtTheCallersTimeLimit) {
  std::string body = description("1.0.6", server_.url("/pkg/quarn"), "x");
  // Four bytes every 50 ms let about 28 bytes through in the 300 ms given to check(), far less
  // than the description needs.
  server_.set("/desktop/update.json", Route{.body = body, .piece_bytes = 4, .pause = std::chrono::milliseconds(50)});
  auto checked = updater().check(300);
  EXPECT_EQ(checked.error, kServerTimedOut);
}

// A window that records the event frames it is sent.
class RecordingSink : public shell::EventSink {
 public:
  // Frames are parsed and stored under the mutex, and a test takes the same mutex before it reads
  // them, because delivery may happen on another thread.
  void deliver_event(std::shared_ptr<const std::string> frame) override {
    std::lock_guard lock(mutex);
    frames.push_back(shell::Json::parse(*frame));
  }
  std::mutex mutex;  // guards frames
  std::vector<shell::Json> frames;
};

class UpdaterPluginCalls : public UpdaterAgainstServer {
 protected:
  // Turns the plugin's callback style into a plain call: it invokes the operation, waits up to 20
  // seconds for the responder and returns the outcome. It expects the plugin to know the operation
  // and to answer it, so refused arguments are tested with invoke directly.
  shell::Outcome call(UpdaterPlugin& plugin, std::string_view op, const shell::Json& args) {
    std::mutex m;
    std::condition_variable cv;
    std::optional<shell::Outcome> got;
    shell::Responder respond = [&](shell::Outcome o) {
      std::lock_guard lock(m);
      got = std::move(o);
      // Notifying while the lock is held keeps the waiting side from returning, and destroying the
      // condition variable, before this call is done with it.
      cv.notify_all();
    };
    EXPECT_TRUE(plugin.invoke(op, args, shell::Caller{"main", 1}, respond));
    std::unique_lock lock(m);
    // The predicate covers an answer that arrived before the wait began, as well as spurious
    // wakeups.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return got.has_value(); }));
    return got.value_or(shell::Outcome::failure("unanswered"));
  }
  shell::Runtime runtime_{2};
  shell::EventHub events_;
};

TEST_F(UpdaterPluginCalls, CheckThenDownloadAndInstallSendsProgressToTheCallingWindow) {
  const std::string package = package_bytes(200'000);
  // Ten pieces of 20,000 bytes with pauses between them spread the download over about 300 ms, so
  // progress is reported while it is still running.
  offer("1.0.6", package, Route{.piece_bytes = 20'000, .pause = std::chrono::milliseconds(30)});
  auto sink = std::make_shared<RecordingSink>();
  auto sink_id = events_.attach("main", sink);
  // The sink subscribes before the download starts, so that the first event is not missed.
  events_.listen(sink_id, "quarn://updater-progress/1");
  UpdaterPlugin plugin(std::make_shared<const Updater>(settings_, *installer_), runtime_, events_);

  auto checked = call(plugin, "check", shell::Json::object());
  ASSERT_TRUE(checked.ok()) << checked.error();
  ASSERT_TRUE(checked.value().is_object());
  EXPECT_EQ(checked.value()["version"], "1.0.6");
  EXPECT_EQ(checked.value()["currentVersion"], "1.0.5");
  // The check's answer carries this id, and the install call below passes it back to name the
  // update it means.
  const auto rid = checked.value()["rid"];

  // An id that was never handed out is answered as an ordinary failure; it does not throw.
  auto unknown = call(plugin, "download_and_install", {{"rid", 999}});
  EXPECT_EQ(unknown.error(), kUnknownUpdate);

  auto installed = call(plugin, "download_and_install", {{"rid", rid}, {"progressEvent", "quarn://updater-progress/1"}});
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(read_all(program_), package);

  std::lock_guard lock(sink->mutex);
  // The fewest frames possible are Started, one Progress and Finished.
  ASSERT_GE(sink->frames.size(), 3u);
  EXPECT_EQ(sink->frames.front()["payload"], (shell::Json{{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}));
  EXPECT_EQ(sink->frames.back()["payload"], (shell::Json{{"event", "Finished"}}));
  std::uint64_t sum = 0;
  // Starts after the first frame and stops before the last, leaving only the progress frames.
  // Their chunk lengths must add up to the package.
  for (std::size_t i = 1; i + 1 < sink->frames.size(); ++i) {
    EXPECT_EQ(sink->frames[i]["payload"]["event"], "Progress");
    sum += sink->frames[i]["payload"]["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(sum, package.size());
}

TEST_F(UpdaterPluginCalls, NoUpdateAnswersNullAndBadArgumentsAreRefusedBeforeAnyWork) {
  offer("1.0.5", "same");
  UpdaterPlugin plugin(std::make_shared<const Updater>(settings_, *installer_), runtime_, events_);
  auto checked = call(plugin, "check", shell::Json::object());
  ASSERT_TRUE(checked.ok());
  EXPECT_TRUE(checked.value().is_null());
  // Fails the test if it is called: a call that throws or returns false must not answer as well.
  shell::Responder unused = [](shell::Outcome) { ADD_FAILURE() << "answered"; };
  // The first call lacks the id, and the second has an event name with a space and an exclamation
  // mark. Both throw from invoke itself.
  EXPECT_THROW(plugin.invoke("download_and_install", shell::Json::object(), {"main", 1}, unused), shell::ArgumentError);
  EXPECT_THROW(plugin.invoke("download", {{"rid", 1}, {"progressEvent", "bad name!"}}, {"main", 1}, unused),
               shell::ArgumentError);
  // An operation the plugin does not know is reported by returning false, not by an exception.
  EXPECT_FALSE(plugin.invoke("uninstall", shell::Json::object(), {"main", 1}, unused));
  // The arguments are well formed here, so the call is accepted and the failure arrives as an
  // answer: no package has been downloaded under this id.
  auto nothing = call(plugin, "install", {{"rid", 1}});
  EXPECT_EQ(nothing.error(), kNothingDownloaded);
}

}  // namespace
}  // namespace quarn::updater
