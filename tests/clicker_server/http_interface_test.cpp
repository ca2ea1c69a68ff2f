// The clicker's HTTP interface through raw sockets against the real server.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <future>
#include <thread>

#include <unistd.h>

#include <openssl/evp.h>

#include "app/app_handle.h"
#include "app/data_folder.h"
#include "clicker_server/http/phone_pages.h"
#include "clicker_server/raw_http.h"
#include "clicker_server/server_fixture.h"
#include "shell/event_hub.h"
#include "support/socket_probe.h"

namespace quarn::clicker::test {
namespace {
using namespace std::chrono_literals;

// Records the event frames the host would send to a window.
class RecordingSink : public shell::EventSink {
 public:
  // Frames can arrive on a server thread while the test reads, hence the lock. Each is stored
  // parsed, so the tests compare fields and not text.
  void deliver_event(std::shared_ptr<const std::string> frame) override {
    std::lock_guard lock(mutex_);
    frames_.push_back(nlohmann::json::parse(*frame));
  }
  // Returns a copy, so the caller can look through it without the lock while more frames come in.
  std::vector<nlohmann::json> frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }

 private:
  mutable std::mutex mutex_;  // guards frames_
  std::vector<nlohmann::json> frames_;
};

// Puts an event hub with one recording window behind the running server. A request that makes the
// host emit an event travels through APP_HANDLE to hub_ and ends up in sink_, where a test can
// read it.
class ClickerInNetnsHttp : public ClickerServerTest {
 protected:
  void SetUp() override {
    ClickerServerTest::SetUp();
    // A skip inside the base SetUp only returns from that function, so it has to be asked for here
    // before going on.
    if (IsSkipped()) return;
    sink_ = std::make_shared<RecordingSink>();
    auto id = hub_.attach("main", sink_);
    // The window gets the two clicker events because it listens for them by name; an event added
    // later needs its own line here.
    hub_.listen(id, "lan-clicker-step");
    hub_.listen(id, "lan-clicker-blackout");
    // The handle is a process-wide global, so it is set for each test and must be taken back in
    // TearDown.
    app::APP_HANDLE.store(std::make_shared<app::AppHandle>(hub_));
  }
  void TearDown() override {
    // Cleared before the base teardown, so the global does not outlive the hub it was made from.
    app::APP_HANDLE.store(nullptr);
    ClickerServerTest::TearDown();
  }

  // The link is built from the token at the time of the call, so a test that rotates must refresh
  // status_ first. The source is the client's own loopback address, which lets one machine act as
  // several phones in the lockout test.
  Reply pair(const std::string& code, const std::string& source = "127.0.0.1") {
    return exchange(post_request("/c/" + clicker_token() + "/pair",
                                 nlohmann::json{{"pairing_code", code}}.dump()),
                    source);
  }
  // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. If
  // pairing failed, at() or the parse throws and ends the test.
  std::string paired_device() {
    auto reply = pair(pairing_code());
    EXPECT_EQ(reply.status, 200);
    return nlohmann::json::parse(reply.body).at("device_token");
  }
  // An empty device sends no device token header at all, which is not the same as sending an empty
  // one.
  Reply step(const std::string& body, const std::string& device) {
    return exchange(post_request("/c/" + clicker_token() + "/step", body,
                                 device.empty() ? "" : "X-Quarn-Device-Token: " + device + "\r\n"));
  }

  shell::EventHub hub_;
  std::shared_ptr<RecordingSink> sink_;
};

// The rows fix the order of the checks, since a request with two faults shows which comes first.
// Host comes before Origin, and both before the route; then the content type, the size, the JSON
// and its shape, the link token, the direction and last the device token. For example, a broken
// body on a wrong link gives 400 and not 404.
TEST_F(ClickerInNetnsHttp, LayersAndRoutesAnswerTheirCodes) {
  const auto c = "/c/" + clicker_token();
  const auto p = "/p/" + present_token();
  const std::string good_origin = "Origin: http://127.0.0.1:17890\r\n";
  // A whole number that is not a step. It passes the parse and the token check and then gives 400,
  // so a row using it shows that a request got that far without moving a slide.
  const std::string direction2 = R"({"direction":2})";
  struct Case {
    const char* name;
    // The complete request text, so that a row can leave out, repeat or misspell a header.
    std::string raw;
    int status;
  };
  // The body {"direction":1} has 15 bytes: with 1010 spaces it is 1025 and refused, with 1009 it
  // is 1024 and read, as JSON allows trailing blanks. The direction must fit a signed 32-bit
  // integer: 2147483648 is one too many and gives 422, while -2147483648 fits and gives 400 as it
  // is no step.
  const std::vector<Case> cases = {
      {"health", get_request("/health"), 200},
      {"Host in capitals passes", "GET /health HTTP/1.1\r\nHost: LOCALHOST:17890\r\n\r\n", 200},
      {"foreign Host", "GET /health HTTP/1.1\r\nHost: evil.example:17890\r\n\r\n", 403},
      {"foreign Host on an unknown path", "GET /nowhere HTTP/1.1\r\nHost: evil.example\r\n\r\n", 403},
      {"right host, wrong port", "GET /health HTTP/1.1\r\nHost: localhost:17891\r\n\r\n", 403},
      {"no Host", "GET /health HTTP/1.1\r\n\r\n", 403},
      {"two Host headers", "GET /health HTTP/1.1\r\nHost: localhost:17890\r\nHost: evil\r\n\r\n", 403},
      {"unknown path", get_request("/nowhere"), 404},
      {"trailing slash is another path", get_request(c + "/"), 404},
      {"POST without Origin", "POST " + c + "/step HTTP/1.1\r\nHost: 127.0.0.1:17890\r\nContent-Type: application/json\r\nContent-Length: 15\r\n\r\n" + direction2, 403},
      {"POST with a foreign Origin", post_request(c + "/step", direction2, "Origin: http://evil.example:17890\r\n"), 403},
      {"POST to an unknown path without Origin", "POST /nowhere HTTP/1.1\r\nHost: 127.0.0.1:17890\r\nContent-Length: 0\r\n\r\n", 403},
      {"Origin ignores case", post_request(c + "/step", direction2, "Origin: HTTP://LocalHost:17890\r\n"), 400},
      {"GET of a POST route", get_request(c + "/pair"), 405},
      {"POST of a GET route", post_request("/health", ""), 405},
      {"clicker page", get_request(c), 200},
      {"clicker page with another token", get_request("/c/0123456789abcdef0123456789abcdef"), 404},
      {"present token is not a clicker token", get_request("/c/" + present_token()), 404},
      {"screen page", get_request(p), 200},
      {"clicker token is not a present token", get_request("/p/" + clicker_token()), 404},
      {"not a JSON content type", post_request(c + "/step", R"({"direction":1})", "", "text/plain"), 415},
      {"no content type", post_request(c + "/step", R"({"direction":1})", "", ""), 415},
      {"415 comes before 413", post_request(c + "/step", std::string(2000, ' '), "", "text/plain"), 415},
      {"a +json type is JSON", post_request(c + "/step", direction2, "", "application/vnd.quarn+json; charset=utf-8"), 400},
      {"1025 bytes", post_request(c + "/step", R"({"direction":1})" + std::string(1010, ' ')), 413},
      {"1024 bytes are read", post_request(c + "/step", R"({"direction":2})" + std::string(1009, ' ')), 400},
      {"malformed JSON", post_request(c + "/step", R"({"direction":)"), 400},
      {"empty body", post_request(c + "/step", ""), 400},
      {"direction as text", post_request(c + "/step", R"({"direction":"1"})"), 422},
      {"direction 1.0", post_request(c + "/step", R"({"direction":1.0})"), 422},
      {"direction 2^31", post_request(c + "/step", R"({"direction":2147483648})"), 422},
      {"body not an object", post_request(c + "/step", "[1]"), 422},
      {"pair code not text", post_request(c + "/pair", R"({"pairing_code":12345678})"), 422},
      {"blackout not a boolean", post_request(c + "/blackout", R"({"blackout":1})"), 422},
      {"body is read before the token is checked", post_request("/c/wrong/step", "{"), 400},
      {"wrong token before direction", post_request("/c/wrong/step", direction2), 404},
      {"direction before the device token", post_request(c + "/step", direction2, "X-Quarn-Device-Token: nope\r\n"), 400},
      {"direction -2^31 is a whole number but not a step", post_request(c + "/step", R"({"direction":-2147483648})"), 400},
      {"step without a device token", post_request(c + "/step", R"({"direction":1})"), 403},
      {"step with an unknown device token", post_request(c + "/step", R"({"direction":-1})", "X-Quarn-Device-Token: 00000000000000000000000000000000\r\n"), 403},
      {"blackout without a device token", post_request(c + "/blackout", R"({"blackout":true})"), 403},
      {"live with another token", get_request("/api/present/" + clicker_token() + "/live"), 404},
  };
  for (const auto& row : cases) {
    // EXPECT with the row's name lets the loop go on, so one run reports every row that differs.
    auto reply = exchange(row.raw);
    EXPECT_EQ(reply.status, row.status) << row.name;
  }
  // None of the requests above was a valid step or blackout, so no window may have heard anything.
  EXPECT_TRUE(sink_->frames().empty());
}

TEST_F(ClickerInNetnsHttp, HeadersOfPagesLiveRouteAndPlainAnswers) {
  auto page = exchange(get_request("/c/" + clicker_token()));
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
  EXPECT_EQ(page.headers["x-content-type-options"], "nosniff");
  EXPECT_EQ(page.headers["cache-control"], "private, no-store");
  EXPECT_EQ(page.headers["referrer-policy"], "no-referrer");
  EXPECT_NE(page.body.find("<title>Quarn clicker</title>"), std::string::npos);

  // The hash, computed here from the served text itself.
  for (const auto& [path, title] : {std::pair{"/c/" + clicker_token(), "Quarn clicker"},
                                    std::pair{"/p/" + present_token(), "Quarn screen"}}) {
    auto reply = exchange(get_request(path));
    ASSERT_EQ(reply.status, 200) << path;
    EXPECT_NE(reply.body.find(std::string("<title>") + title + "</title>"), std::string::npos);
    // 8 is the length of the opening tag. A browser hashes exactly the text between the tags,
    // blanks and line ends included, so the slice must not take in more or less.
    auto start = reply.body.find("<script>") + 8;
    auto script = reply.body.substr(start, reply.body.find("</script>", start) - start);
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest(script.data(), script.size(), digest, &size, EVP_sha256(), nullptr);
    // 32 bytes become 44 base64 characters and a closing zero, which fits in 64; the string built
    // from it below stops at that zero.
    unsigned char encoded[64] = {};
    EVP_EncodeBlock(encoded, digest, 32);
    // The policy is compared as one string, so even reordering its directives fails here. Both
    // pages share it apart from the script hash.
    EXPECT_EQ(reply.headers["content-security-policy"],
              "default-src 'none'; base-uri 'none'; frame-ancestors 'none'; connect-src 'self'; "
              "style-src 'unsafe-inline'; script-src 'sha256-" +
                  std::string(reinterpret_cast<char*>(encoded)) + "'");
  }

  const std::string live_policy = "default-src 'none'; base-uri 'none'; frame-ancestors 'none'; connect-src 'self'";
  // The second path has a wrong token: the headers belong to the live route as a whole, not just
  // to its good answers.
  for (const auto& path : {"/api/present/" + present_token() + "/live", std::string("/api/present/x/live")}) {
    auto reply = exchange(get_request(path));
    EXPECT_EQ(reply.headers["content-security-policy"], live_policy) << path;
    EXPECT_EQ(reply.headers["x-content-type-options"], "nosniff");
    EXPECT_EQ(reply.headers["cache-control"], "private, no-store");
    EXPECT_EQ(reply.headers["referrer-policy"], "no-referrer");
  }

  // A good answer, an unknown path and a wrong link: all three carry a bare status, with no body
  // and no type.
  for (const auto& raw : {get_request("/health"), get_request("/nowhere"), get_request("/c/x")}) {
    auto reply = exchange(raw);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_EQ(reply.headers.count("content-security-policy"), 0u);
    EXPECT_EQ(reply.headers.count("content-type"), 0u);
  }
}

TEST_F(ClickerInNetnsHttp, PairedPhoneStepsAndBlacksOutAndTheWindowsHearIt) {
  // The code is sent in lower case with blanks around it, as a phone keyboard might produce it,
  // and must still pair.
  auto reply = pair("  " + [&] {
    auto code = pairing_code();
    // The cast matters because tolower is undefined for a negative char.
    for (char& ch : code) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return code;
  }() + " ");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.headers["content-type"], "application/json");
  auto device = nlohmann::json::parse(reply.body).at("device_token").get<std::string>();
  EXPECT_EQ(device.size(), 32u);

  EXPECT_EQ(step(R"({"direction":1})", device).status, 200);
  // A field the route does not know is ignored and does not make the body invalid.
  EXPECT_EQ(step(R"({"direction":-1, "other": true})", device).status, 200);
  // The header name is in lower case here and mixed case in step(); HTTP header names do not
  // depend on case.
  EXPECT_EQ(exchange(post_request("/c/" + clicker_token() + "/blackout", R"({"blackout":true})",
                                  "x-quarn-device-token: " + device + "\r\n"))
                .status,
            200);

  std::vector<nlohmann::json> frames;
  // A 200 does not promise that the windows have been told yet, so the test polls until three
  // frames are in or 20 s have gone by.
  for (auto give_up = std::chrono::steady_clock::now() + 20s;
       (frames = sink_->frames()).size() < 3 && std::chrono::steady_clock::now() < give_up;) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0]["event"], "lan-clicker-step");
  EXPECT_EQ(frames[0]["payload"], 1);
  // The frames must come in the order of the requests: forward, back, then blackout.
  EXPECT_EQ(frames[1]["payload"], -1);
  EXPECT_EQ(frames[2]["event"], "lan-clicker-blackout");
  EXPECT_EQ(frames[2]["payload"], true);

  // Without an application handle the phone still gets its 200.
  app::APP_HANDLE.store(nullptr);
  EXPECT_EQ(step(R"({"direction":1})", device).status, 200);
  // Gives a stray fourth frame time to arrive; without the pause the count could be right just
  // because it was read too early.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sink_->frames().size(), 3u);

  // After a rotate the old link is gone and the phone must pair again on the new one.
  auto old_token = clicker_token();
  // The old token is saved first, because from here on clicker_token() and step() use the new
  // link.
  status_ = *rotate_clicker_code(*environment_).status;
  EXPECT_EQ(exchange(post_request("/c/" + old_token + "/step", R"({"direction":1})",
                                  "X-Quarn-Device-Token: " + device + "\r\n"))
                .status,
            404);
  // 403 and not 404: the new link is right, but the rotate has dropped the device that was paired
  // before it.
  EXPECT_EQ(step(R"({"direction":1})", device).status, 403);
}

// Two counts are at work: one per address, which locks that address after five misses, and one
// over all addresses, which ends pairing after twenty until the code is rotated.
TEST_F(ClickerInNetnsHttp, LockoutPerAddressAndTheTwentiethMissDisablesPairing) {
  auto device = paired_device();
  // All five misses still answer 403; the lock shows from the next request on.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(pair("WRONGWRO").status, 403) << i;
  EXPECT_EQ(pair(pairing_code()).status, 429) << "locked even with the right code";
  // The lock covers the whole address, so a phone that was already paired from it cannot step
  // either.
  EXPECT_EQ(step(R"({"direction":1})", device).status, 429) << "steps from a locked address";
  EXPECT_EQ(pair(pairing_code(), "127.0.0.2").status, 200) << "another address still pairs";

  // 20 misses in all, from four more addresses (the success above reset the count).
  int misses = 0;
  // Four new addresses with five misses each make 20. None of them goes past five, so every answer
  // is still 403, the twentieth included, and no 429 gets in the way.
  for (int address = 3; address <= 6; ++address) {
    for (int i = 0; i < 5; ++i, ++misses) {
      EXPECT_EQ(pair("WRONGWRO", "127.0.0." + std::to_string(address)).status, 403);
    }
  }
  EXPECT_EQ(misses, 20);
  // This address has no misses of its own and the code is right, so the 410 can only come from the
  // overall count.
  EXPECT_EQ(pair(pairing_code(), "127.0.0.7").status, 410);
  // The code is hidden here because pairing is off, not because of its age.
  EXPECT_TRUE(clicker_server_status(*environment_)["pairing_code"].is_null());
  auto rotated = rotate_clicker_code(*environment_);
  status_ = *rotated.status;
  // The same address that just got 410 pairs with the new code, so the rotate has opened pairing
  // again.
  EXPECT_EQ(pair(pairing_code(), "127.0.0.7").status, 200);
}

// Writes a fresh database with the one table the live route reads. The snapshot is pasted in as an
// SQL expression, so text needs its own quotes and "NULL" stores a null; a null pointer leaves the
// table without a row.
void write_live_database(const std::filesystem::path& path, const char* snapshot_sql) {
  std::filesystem::create_directories(path.parent_path());
  // An old file would already have the table and make CREATE TABLE fail.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  // In a helper, ASSERT returns from the helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string sql = "CREATE TABLE present_live (id INTEGER PRIMARY KEY, present_snapshot TEXT);";
  if (snapshot_sql) sql += std::string("INSERT INTO present_live VALUES (1, ") + snapshot_sql + ");";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// Tells apart cases that look alike: a missing file or an unusable snapshot is an empty screen
// with 200, while a table without its row or a path that cannot be opened is a 503.
TEST_F(ClickerInNetnsHttp, LiveRouteAnswersEachSnapshotForm) {
  const auto database = app::app_database_path();
  const auto live = get_request("/api/present/" + present_token() + "/live");
  std::filesystem::remove(database);
  auto missing = exchange(live);
  EXPECT_EQ(missing.status, 200);
  EXPECT_EQ(missing.body, R"({"blackout":null,"lines":null,"title":null,"updatedAt":null})");
  EXPECT_FALSE(std::filesystem::exists(database)) << "the read never creates the file";

  struct Case {
    const char* snapshot_sql;
    const char* expected;
  };
  // The bodies are compared byte for byte. The outer keys come out in alphabetical order, but
  // lines is passed on as stored, so its z stays before a. It may be any JSON value, while a
  // title, blackout or updatedAt of the wrong type turns into null: 5, "yes" and 7 all do.
  const Case cases[] = {
      {"NULL", R"({"blackout":null,"lines":null,"title":null,"updatedAt":null})"},
      {R"('{"updatedAt":"2024-05-01T10:00:00Z","blackout":true}')",
       R"({"blackout":true,"lines":null,"title":null,"updatedAt":"2024-05-01T10:00:00Z"})"},
      {R"('{"title":"Amazing <b>","lines":["a","<img src=x onerror=alert(1)>"],"blackout":false,"updatedAt":"t"}')",
       R"({"blackout":false,"lines":["a","<img src=x onerror=alert(1)>"],"title":"Amazing <b>","updatedAt":"t"})"},
      {R"('{"lines":{"z":1,"a":2},"title":5,"blackout":"yes","updatedAt":7}')",
       R"({"blackout":null,"lines":{"z":1,"a":2},"title":null,"updatedAt":null})"},
      {R"('{"lines":"just text"}')", R"({"blackout":null,"lines":"just text","title":null,"updatedAt":null})"},
      {"'not json'", R"({"blackout":null,"lines":null,"title":null,"updatedAt":null})"},
      {"'[1,2,3]'", R"({"blackout":null,"lines":null,"title":null,"updatedAt":null})"},
  };
  for (const auto& row : cases) {
    // Each row replaces the file. On Linux a deleted file stays readable through an open handle,
    // so this also shows that the route does not go on answering from the previous one.
    write_live_database(database, row.snapshot_sql);
    auto reply = exchange(live);
    EXPECT_EQ(reply.status, 200) << row.snapshot_sql;
    EXPECT_EQ(reply.headers["content-type"], "application/json");
    EXPECT_EQ(reply.body, row.expected) << row.snapshot_sql;
  }
  write_live_database(database, nullptr);
  EXPECT_EQ(exchange(live).status, 503) << "no row";
  std::filesystem::remove(database);
  // Creating the inner folder makes the database path itself a folder.
  std::filesystem::create_directories(database / "inside");
  EXPECT_EQ(exchange(live).status, 503) << "a folder where the file should be";
  std::filesystem::remove_all(database);
}

// APPDATA is used as given, so the data folder may be a relative name that
// SQLite would read as a URI; the route still reads that folder's quarn.db,
// and every poll after the first reuses the kept connection.
TEST_F(ClickerInNetnsHttp, LiveRouteReadsADataFolderNamedLikeAUri) {
  const char* saved = std::getenv("APPDATA");
  // Copied at once, because the pointer from getenv may no longer hold after the setenv below.
  const std::string previous_appdata = saved ? saved : "";
  const auto previous_folder = std::filesystem::current_path();
  // Read before APPDATA changes, because the application's folder follows from it.
  const std::filesystem::path base = app::app_root_dir().parent_path();
  // A relative data folder is looked up from the working directory, so that has to move to the
  // scratch folder. It holds for the whole process and is put back at the end.
  std::filesystem::current_path(base);
  // Read as a URI, this would name a file called data with mode=memory as a parameter. Read as a
  // plain name, it is a folder with a colon and a question mark in it.
  setenv("APPDATA", "file:data?mode=memory", 1);
  // Joined to base, the path no longer starts with "file:", so the helper's own open cannot take
  // it for a URI.
  write_live_database(base / app::app_database_path(), R"('{"title":"Here","blackout":false}')");

  const auto live = get_request("/api/present/" + present_token() + "/live");
  for (int poll = 0; poll < 3; ++poll) {
    auto reply = exchange(live);
    EXPECT_EQ(reply.status, 200) << "poll " << poll;
    EXPECT_EQ(reply.body, R"({"blackout":false,"lines":null,"title":"Here","updatedAt":null})");
  }
  // A folder or file called data would mean that the name had been split at the question mark.
  EXPECT_FALSE(std::filesystem::exists(base / "data")) << "nothing was read or made under a URI's reading";

  setenv("APPDATA", previous_appdata.c_str(), 1);
  std::filesystem::current_path(previous_folder);
  std::filesystem::remove_all(base / "file:data?mode=memory");
}

// True while another connection holds a lock that keeps readers out.
bool readers_are_locked_out(const std::filesystem::path& path) {
  // Opened read-only, so asking about a missing database does not create one. SQLite may hand back
  // a handle even when the open fails, which is why it is closed on that path too.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  // Opening takes no lock, so a real read is needed to meet one. No busy time-out is set on this
  // connection, so it reports SQLITE_BUSY at once; other errors, such as a missing table, count as
  // not locked.
  const int rc = sqlite3_exec(db, "SELECT count(*) FROM present_live", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_BUSY;
}

// A database held by another process's exclusive transaction: every poll
// waits its 5 s and answers 503, and the 33rd of 33 at once waits for a free
// slot instead of being refused. The holder keeps its lock until the test ends
// it, however slowly the polls are served.
TEST_F(ClickerInNetnsHttp, LockedDatabaseQueuesPollsAndAnswers503) {
  const auto database = app::app_database_path();
  write_live_database(database, R"('{"title":"x"}')");
  const auto pid_file = database.parent_path() / "holder.pid";
  // Its own process group, every descriptor away from ours, so that ending it
  // leaves nothing behind that holds the test's output open.
  auto holder = std::string("setsid sh -c '(echo \"BEGIN EXCLUSIVE; SELECT count(*) FROM present_live;\"; ") +
                "exec sleep 600) | exec sqlite3 \"" + database.string() + "\"' < /dev/null > /dev/null 2>&1 & echo $! > '" +
                pid_file.string() + "'";
  // The holder runs in the background, so a 0 here says nothing about the lock; the loop below
  // waits for that. The sleep keeps the input of sqlite3 open, because at its end sqlite3 would
  // exit and drop the transaction.
  ASSERT_EQ(std::system(holder.c_str()), 0);
  auto give_up = std::chrono::steady_clock::now() + 60s;
  while (!readers_are_locked_out(database) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(readers_are_locked_out(database)) << "the holder never took its lock";

  const auto live = get_request("/api/present/" + present_token() + "/live");
  std::vector<std::future<Reply>> polls;
  // One more than the 32 polls that fit at once. std::launch::async gives each its own thread; a
  // deferred call would run only at get(), one after the other.
  for (int i = 0; i < 33; ++i) {
    polls.push_back(std::async(std::launch::async, [&] { return exchange(live); }));
  }
  // Meanwhile another route is not held up by the full live route.
  EXPECT_EQ(exchange(get_request("/health")).status, 200);
  std::vector<Reply> replies;
  // All answers are collected before the lock is tested again and the holder ended, so no poll can
  // have run against a free database.
  for (auto& poll : polls) replies.push_back(poll.get());
  const bool still_locked = readers_are_locked_out(database);
  auto stop_holder = "kill -TERM -\"$(cat '" + pid_file.string() + "')\" 2>/dev/null; true";
  (void)std::system(stop_holder.c_str());
  // Asserted only after the holder was told to stop, so a failure here does not leave it running.
  ASSERT_TRUE(still_locked) << "the lock must outlive every poll for the answers to mean anything";
  for (const auto& reply : replies) {
    // Each waited its busy time: a refusal for want of a slot would answer at once.
    EXPECT_EQ(reply.status, 503);
    // A little under the 5 s busy time, to allow for clock rounding. There is no upper limit,
    // because the poll that waited for a slot takes longer.
    EXPECT_GE(reply.took, 4900ms);
  }
  give_up = std::chrono::steady_clock::now() + 60s;
  // The signal takes effect some time later, so the files are removed only once the lock is gone
  // or the minute is up.
  while (readers_are_locked_out(database) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(20ms);
  }
  std::filesystem::remove(database);
  std::filesystem::remove(pid_file);
}

// The two slow requests run on their own threads beside the connection check, so their waits
// overlap and do not add up.
TEST_F(ClickerInNetnsHttp, SlowClientsAreCutOffAndBounded) {
  // A head with Content-Length 10 and no body: 408 after the request's 15 s.
  auto timed_out = std::async(std::launch::async, [&] {
    RawConnection connection;
    connection.send("POST /c/" + clicker_token() + "/step HTTP/1.1\r\nHost: 127.0.0.1:17890\r\n"
                    "Origin: http://127.0.0.1:17890\r\nContent-Type: application/json\r\n"
                    "Content-Length: 10\r\n\r\n");
    // The client waits far longer than the server should, so a cut-off can be told from the client
    // giving up.
    return connection.read_reply(90s);
  });
  // A head that never ends is dropped after the head-read time-out, unanswered.
  auto slow_head = std::async(std::launch::async, [] {
    RawConnection connection;
    connection.send("GET /health HTTP/1.1\r\nHost: 127.0");
    return connection.read_reply(90s);
  });
  // One address cannot take every connection; others are still served.
  std::vector<std::unique_ptr<RawConnection>> hogs;
  // The connections stay in the vector, and so stay open, until the test ends; closing them would
  // free their places.
  for (int i = 0; i < 70; ++i) hogs.push_back(std::make_unique<RawConnection>("127.0.0.9"));
  // Gives the server time to take in the 70 before the next one is tried.
  std::this_thread::sleep_for(200ms);
  auto refused = RawConnection("127.0.0.9");
  refused.send(get_request("/health"));
  // Status 0 means the connection ended without an HTTP answer. The request after it comes from
  // the default address and is served, so the limit is per address.
  EXPECT_EQ(refused.read_reply().status, 0) << "over the per-address cap";
  EXPECT_EQ(exchange(get_request("/health")).status, 200);

  auto reply = timed_out.get();
  // The upper bounds only tell the server's cut-off from the client's own
  // 90 s wait; they leave room for a loaded machine.
  EXPECT_EQ(reply.status, 408);
  EXPECT_TRUE(reply.body.empty());
  // 15 s less a small margin for the clock: an earlier 408 would mean the request did not get its
  // full time.
  EXPECT_GE(reply.took, 14900ms);
  EXPECT_LT(reply.took, 60000ms);
  auto head = slow_head.get();
  // Without a complete head there is no request to answer, so this client gets nothing, while the
  // one that only lacked its body got a 408.
  EXPECT_EQ(head.status, 0);
  EXPECT_LT(head.took, 60000ms);
}

// A child process we start (a browser, an opener) must hold neither the
// listener nor a phone's connection, or it keeps the port after a stop and
// the next start cannot bind.
TEST_F(ClickerInNetnsHttp, AcceptedConnectionsSendWithoutNagleAndStayOutOfChildren) {
  // A bare socket without a request is enough: the probes use it to find the server's end of the
  // connection and read the options there.
  int fd = quarn::test::connect_loopback(17890);
  ASSERT_GE(fd, 0);
  // Compared with an optional, so a probe that could not find the server's socket fails the test
  // just as a false would.
  EXPECT_EQ(quarn::test::accepted_nodelay(fd), std::optional<bool>(true));
  // Close-on-exec makes the kernel drop these sockets when a child starts another program.
  EXPECT_EQ(quarn::test::server_sockets_close_on_exec(fd), std::optional<bool>(true));
  ::close(fd);
}

}  // namespace
}  // namespace quarn::clicker::test
