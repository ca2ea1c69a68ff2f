/*
 * Runs the SQL plug-in on SQLite files in a temporary folder and checks what load, select, execute
 * and close answer. The fixture registers two URLs, one with the library's migrations and one with
 * an empty list, so that plain SQL can be tested without the library's tables. Calls mostly go
 * through call_sync, which hands back the outcome; the tests of threads and of refusals use invoke
 * with a Responder. A registered URL has to be loaded before select or execute can use it, and
 * again after a close.
 */
#include "shell/sql/sql_plugin.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "db/migrations.h"
#include "db/sqlite_test_support.h"
#include "shell/arguments.h"
#include "shell/sql/connection.h"
#include "shell/sql/query.h"

namespace quarn::shell::sql {
namespace {

using quarn::testing::scalar;
using quarn::testing::TempDir;

class SqlPluginTest : public ::testing::Test {
 protected:
  SqlPluginTest()
      : library_url_("sqlite:" + (dir_.path() / "quarn.db").string()),
        scratch_url_("sqlite:" + (dir_.path() / "scratch.db").string()),
        plugin_({{library_url_, db::database_migrations()}, {scratch_url_, {}}}) {}

  // Ill-typed arguments leave call_sync as an ArgumentError, not as a failed Outcome.
  Outcome call(std::string_view op, Json args) { return plugin_.call_sync(op, args); }
  Outcome select(const std::string& url, const std::string& query, Json values = Json::array()) {
    return call("select", {{"db", url}, {"query", query}, {"values", std::move(values)}});
  }
  Outcome execute(const std::string& url, const std::string& query, Json values = Json::array()) {
    return call("execute", {{"db", url}, {"query", query}, {"values", std::move(values)}});
  }
  void load_scratch() {
    ASSERT_TRUE(call("load", {{"db", scratch_url_}}).ok());
    // Columns a and b have no declared type, so SQLite stores a value with the type it was bound
    // with. id is an alias of the rowid, so inserts into the empty table get 1, 2, 3.
    ASSERT_TRUE(execute(scratch_url_, "CREATE TABLE t (id INTEGER PRIMARY KEY, a, b)").ok());
  }

  // The order of these members matters: the URLs are built from dir_ and plugin_ from the URLs.
  // Destruction runs the other way, so the plug-in is gone before its folder.
  TempDir dir_;
  std::string library_url_;
  std::string scratch_url_;
  SqlPlugin plugin_;
};

TEST_F(SqlPluginTest, LoadsOnlyRegisteredUrls) {
  const std::string elsewhere = "sqlite:" + (dir_.path() / "other.db").string();
  // A URL has to match a registered one as a whole: the library's own URL with "?mode=rwc" added,
  // or with a second "sqlite:" in front, counts as a different one.
  for (const std::string& url : {elsewhere, library_url_ + "?mode=rwc", "sqlite:" + library_url_,
                                 std::string("sqlite::memory:")}) {
    Outcome outcome = call("load", {{"db", url}});
    EXPECT_FALSE(outcome.ok()) << url;
    EXPECT_EQ(outcome.error(), "Database not allowed: " + url);
    // The answer is "not allowed" and not "not loaded", so an unregistered URL is told apart from
    // a registered one that has yet to be loaded.
    EXPECT_EQ(select(url, "SELECT 1").error(), "Database not allowed: " + url);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "other.db"));
}

TEST_F(SqlPluginTest, FirstLoadCreatesTheFileAndMigratesIt) {
  ASSERT_FALSE(std::filesystem::exists(dir_.path() / "quarn.db"));
  Outcome outcome = call("load", {{"db", library_url_}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), library_url_);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "quarn.db"));

  // meta keeps the version as text, so the row carries the string "22", not a number.
  EXPECT_EQ(select(library_url_, "SELECT value FROM meta WHERE key = $1", {"schema_version"}).value(),
            Json::parse(R"([{"value":"22"}])"));
  EXPECT_EQ(select(library_url_, "SELECT count(*) AS n FROM themes").value()[0]["n"], 3);
  // The settings every plug-in connection must carry.
  EXPECT_EQ(select(library_url_, "PRAGMA journal_mode").value()[0]["journal_mode"], "wal");
  // SQLite keeps foreign_keys per connection and not in the file, so it has to be read through the
  // plug-in's own connection.
  EXPECT_EQ(select(library_url_, "PRAGMA foreign_keys").value()[0]["foreign_keys"], 1);
  // A write waits for a lock another connection holds, instead of failing at once.
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / "quarn.db").c_str(), &raw), SQLITE_OK);
    // Declared before `release`, so it is destroyed after it: the future from std::async waits for
    // its thread when it goes, and the handle is still open for the COMMIT.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> other(raw, sqlite3_close);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would hold no lock until its first
    // statement, and the insert below would have nothing to wait for.
    ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto release = std::async(std::launch::async, [&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(execute(library_url_, "INSERT INTO meta (key, value) VALUES ('probe', '1')").ok());
    EXPECT_EQ(release.get(), SQLITE_OK);
  }
  // Database errors arrive as SQLite words them.
  EXPECT_EQ(execute(library_url_, "INSERT INTO present_live (id, clicker_token, updated_at) "
                                  "VALUES (2, 't', 'u')")
                .error(),
            "CHECK constraint failed: id = 1");
  // No program has the id 'nope', so the refusal shows that the foreign key setting takes effect
  // and is not just reported.
  EXPECT_EQ(execute(library_url_, "INSERT INTO program_entries (id, program_id, position, "
                                  "created_at, updated_at) VALUES ('e', 'nope', 0, 'c', 'u')")
                .error(),
            "FOREIGN KEY constraint failed");

  // Loading again answers without running anything again.
  EXPECT_EQ(call("load", {{"db", library_url_}}).value(), library_url_);
  EXPECT_EQ(select(library_url_, "SELECT count(*) AS n FROM quarn_schema_migrations").value()[0]["n"], 22);
}

TEST_F(SqlPluginTest, FailedLoadIsTriedAgain) {
  const auto folder = dir_.path() / "not-yet";
  const std::string url = "sqlite:" + (folder / "quarn.db").string();
  // SQLite creates a missing file but not a missing folder, so the first load has to fail.
  SqlPlugin plugin({{url, db::database_migrations()}});

  Outcome first = plugin.call_sync("load", {{"db", url}});
  EXPECT_FALSE(first.ok());
  EXPECT_EQ(first.error(), "unable to open database file");
  // The URL is registered, so after the failed load the answer is "not loaded"; the failed attempt
  // leaves no half-open database behind that a select could use.
  EXPECT_EQ(plugin.call_sync("select", {{"db", url}, {"query", "SELECT 1"}}).error(),
            "database " + url + " not loaded");

  std::filesystem::create_directory(folder);
  // The same plug-in object is used again, so success here means that the earlier failure was not
  // remembered.
  Outcome second = plugin.call_sync("load", {{"db", url}});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(plugin.call_sync("select", {{"db", url}, {"query", "SELECT value FROM meta WHERE "
                                                                "key = 'schema_version'"}})
                .value()[0]["value"],
            "22");
}

TEST_F(SqlPluginTest, FailedMigrationIsReportedAndTriedAgain) {
  const std::string url = "sqlite:" + (dir_.path() / "broken.db").string();
  auto list = db::database_migrations();
  // Number 23 comes after the 22 real migrations, so the error text can only come from this entry
  // once the others have run.
  list.push_back({23, "broken", "SELECT * FROM missing_table;\r\n"});
  SqlPlugin plugin({{url, list}});
  EXPECT_EQ(plugin.call_sync("load", {{"db", url}}).error(), "no such table: missing_table");
  // Nothing is cached: the second load runs the list again and fails the same way.
  EXPECT_EQ(plugin.call_sync("load", {{"db", url}}).error(), "no such table: missing_table");
}

// The path is the text after "sqlite:", not a URI, relative to the current folder.
TEST_F(SqlPluginTest, PathIsTakenLiterallyAgainstTheCurrentFolder) {
  // The current folder belongs to the whole process, so it has to be put back for the tests that
  // follow.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  {
    SqlPlugin plugin({{"sqlite:file:rel.db?mode=memory", {}}, {"sqlite:plain.db", {}}});
    for (const char* url : {"sqlite:file:rel.db?mode=memory", "sqlite:plain.db"}) {
      Outcome loaded = plugin.call_sync("load", {{"db", url}});
      // An EXPECT lets the test run on to the line that restores the folder; an ASSERT would
      // return before it.
      EXPECT_TRUE(loaded.ok()) << url << ": " << loaded.error();
      EXPECT_TRUE(plugin.call_sync("execute", {{"db", url}, {"query", "CREATE TABLE x (y)"}}).ok());
    }
  }
  std::filesystem::current_path(previous);
  // Read as a URI, this text would name a database in memory and leave no file; a file whose name
  // holds the colon and the question mark shows that it was taken literally.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path() / "file:rel.db?mode=memory"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path() / "plain.db"));
}

// To SQLite "$2" is a name, and names are numbered by first appearance: in "SELECT $2, $1" the
// name $2 has index 1. Binding values by position would swap them, so the first case expects "two"
// for $2 and 1 for $1.
TEST_F(SqlPluginTest, BindsEachValueByItsDollarNumber) {
  load_scratch();
  // Bound as a value, this text comes back unchanged and its DROP TABLE does not run: the insert
  // into t further down still works.
  const std::string tricky = "O'Brien \"quoted\"; DROP TABLE t; --";
  // Parameters and values have to match both ways: $2 with one value given is refused, and so is a
  // second value when the query has no $2. 9007199254740993 is 2^53 + 1, which a double cannot
  // hold, so it would come back changed if integers passed through one. 3.0 is bound as an integer
  // because it has no fraction, 2.5 as a real.
  struct Case {
    const char* query;
    Json values;
    Json rows;          // expected rows, or null when `error` is expected
    const char* error;  // a failure text, or ""
  } cases[] = {
      {"SELECT $2 AS first, $1 AS second", {1, "two"}, Json::parse(R"([{"first":"two","second":1}])"), ""},
      {"SELECT $1 AS a, $1 + 1 AS b", {41}, Json::parse(R"([{"a":41,"b":42}])"), ""},
      {"SELECT $1 AS yes, $2 AS no", {true, false}, Json::parse(R"([{"yes":1,"no":0}])"), ""},
      {"SELECT $1 AS n, typeof($1) AS t", {nullptr}, Json::parse(R"([{"n":null,"t":"null"}])"), ""},
      {"SELECT $1 AS s", {tricky}, Json::array({{{"s", tricky}}}), ""},
      {"SELECT typeof($1) AS a, typeof($2) AS b, $3 AS c", {3.0, 2.5, 9007199254740993LL},
       Json::parse(R"([{"a":"integer","b":"real","c":9007199254740993}])"), ""},
      {"SELECT $1 AS a, $2 AS b", {1}, nullptr, "query parameter $2 has no value (1 given)"},
      {"SELECT $1 AS a", Json::array(), nullptr, "query parameter $1 has no value (0 given)"},
      {"SELECT $1 AS a", {1, 2}, nullptr, "value 2 has no parameter $2 in the query"},
      {"SELECT $1 AS a, $3 AS c", {1, 2, 3}, nullptr, "value 2 has no parameter $2 in the query"},
      {"SELECT ? AS a", {1}, nullptr, "unsupported query parameter ?: write parameters as $1, $2, …"},
      {"SELECT :name AS a", {1}, nullptr, "unsupported query parameter :name: write parameters as $1, $2, …"},
  };
  for (const auto& c : cases) {
    Outcome outcome = select(scratch_url_, c.query, c.values);
    // An empty error text marks a case that should succeed; for the others `rows` is not looked
    // at.
    if (*c.error) {
      EXPECT_FALSE(outcome.ok()) << c.query;
      EXPECT_EQ(outcome.error(), c.error) << c.query;
    } else {
      ASSERT_TRUE(outcome.ok()) << c.query << ": " << outcome.error();
      EXPECT_EQ(outcome.value(), c.rows) << c.query;
    }
  }

  // Values land in the columns their numbers name, whatever order they appear in.
  ASSERT_TRUE(execute(scratch_url_, "INSERT INTO t (b, a) VALUES ($2, $1)", {"for a", tricky}).ok());
  EXPECT_EQ(select(scratch_url_, "SELECT a, b FROM t").value(),
            Json::array({{{"a", "for a"}, {"b", tricky}}}));
  // Omitted values mean none.
  EXPECT_TRUE(call("select", {{"db", scratch_url_}, {"query", "SELECT 1 AS one"}}).ok());
}

TEST_F(SqlPluginTest, RunsExactlyOneStatementPerCall) {
  load_scratch();
  // SQLite compiles the first statement and hands back the rest of the text, so the rest has to be
  // looked at before anything runs. It is refused whether or not it would compile, as "garbage"
  // shows.
  for (const char* query : {"INSERT INTO t (a) VALUES (1); DROP TABLE t",
                            "INSERT INTO t (a) VALUES (1); INSERT INTO t (a) VALUES (2)",
                            "SELECT 1; garbage"}) {
    EXPECT_EQ(execute(scratch_url_, query).error(), "only one statement per call is allowed") << query;
  }
  // Zero rows means that the leading INSERT did not run either, and that t was not dropped.
  EXPECT_EQ(select(scratch_url_, "SELECT count(*) AS n FROM t").value()[0]["n"], 0);

  // These compile without an error but give no statement to step, which has to be told apart from
  // a statement that returns no rows.
  for (const char* query : {"", "  -- nothing but a comment", ";"}) {
    EXPECT_EQ(execute(scratch_url_, query).error(), "the query holds no statement") << query;
  }
  // Blanks, comments and further semicolons after the statement do not count as a second one.
  for (const char* query : {"SELECT 1;", "SELECT 1; -- trailing note", "SELECT 1 /* a */ ;  ; \n"}) {
    EXPECT_TRUE(select(scratch_url_, query).ok()) << query;
  }
}

TEST_F(SqlPluginTest, TransactionLeftOpenIsRolledBackAndReported) {
  load_scratch();
  // Outside a transaction SAVEPOINT opens one just as BEGIN does, so it is covered too. Left open,
  // it would swallow the writes of later calls, which would then stay uncommitted.
  for (const char* opener : {"BEGIN", "BEGIN IMMEDIATE", "SAVEPOINT s"}) {
    // The opener itself is valid SQL and runs; the error comes from the state it leaves the
    // connection in.
    EXPECT_EQ(execute(scratch_url_, opener).error(), kTransactionLeftOpen) << opener;
    ASSERT_TRUE(execute(scratch_url_, "INSERT INTO t (a) VALUES ($1)", {opener}).ok());
  }
  // Each insert committed on its own: another connection sees all of them.
  std::string error;
  Sqlite other = open_connection((dir_.path() / "scratch.db").string(), &error);
  ASSERT_TRUE(other) << error;
  EXPECT_EQ(scalar(other.get(), "SELECT count(*) FROM t"), "3");
}

TEST_F(SqlPluginTest, RowsCarryTheTypesOfTheirValues) {
  load_scratch();
  // A row is a JSON object, so a column name can appear once: of the two `dup` columns the later
  // one stays, giving 2. A column without an alias goes by the text of its expression, and the
  // blob x'00ff10' becomes the byte array [0,255,16].
  Outcome outcome = select(scratch_url_,
                           "SELECT 7 AS i, 2.5 AS r, 'text' AS t, NULL AS n, x'00ff10' AS b, "
                           "1 AS dup, 2 AS dup, COALESCE(NULL, '{}') WHERE 1 = $1",
                           {1});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(),
            Json::parse(R"json([{"i":7,"r":2.5,"t":"text","n":null,"b":[0,255,16],"dup":2,
                                 "COALESCE(NULL, '{}')":"{}"}])json"));
  // Checked apart from the comparison above because JSON equality takes 7 and 7.0 as equal.
  EXPECT_TRUE(outcome.value()[0]["i"].is_number_integer());
  EXPECT_TRUE(outcome.value()[0]["r"].is_number_float());
  EXPECT_EQ(select(scratch_url_, "SELECT 1 WHERE 0").value(), Json::array());
}

TEST_F(SqlPluginTest, InvalidUtf8TextIsReplacedNotThrown) {
  load_scratch();
  // The cast does not check the bytes. Of 41 ff 42 c3, ff is never valid in UTF-8 and c3 begins a
  // two-byte sequence that the end cuts off.
  ASSERT_TRUE(execute(scratch_url_, "INSERT INTO t (a) VALUES (CAST(x'41ff42c3' AS TEXT))").ok());
  Outcome outcome = select(scratch_url_, "SELECT a, CAST(x'e282ac' AS TEXT) AS euro FROM t");
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  // Each bad byte turns into U+FFFD (EF BF BD) and the letters stay. The literal is split before B
  // because a hex escape would take the B as one more digit.
  EXPECT_EQ(outcome.value()[0]["a"], "A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
  EXPECT_EQ(outcome.value()[0]["euro"], "\xE2\x82\xAC");
  // dump throws on invalid UTF-8 by default, so text left unrepaired would fail only later, when
  // the answer is written out.
  EXPECT_NO_THROW((void)outcome.value().dump());
}

TEST_F(SqlPluginTest, ExecuteAnswersRowsAffectedAndLastInsertId) {
  load_scratch();
  // The pair is rows affected, then last insert id.
  EXPECT_EQ(execute(scratch_url_, "INSERT INTO t (a) VALUES ($1)", {"x"}).value(), Json::array({1, 1}));
  // Two rows go in with ids 2 and 3, hence [2, 3].
  EXPECT_EQ(execute(scratch_url_, "INSERT INTO t (a) VALUES ($1), ($2)", {"y", "z"}).value(),
            Json::array({2, 3}));
  // The rows with ids 2 and 3 match, so two are affected; an UPDATE leaves the last insert id at
  // 3.
  EXPECT_EQ(execute(scratch_url_, "UPDATE t SET b = 1 WHERE id >= $1", {2}).value(), Json::array({2, 3}));
  // A statement that changes no rows does not repeat the previous count.
  EXPECT_EQ(execute(scratch_url_, "CREATE TABLE u (v)").value(), Json::array({0, 3}));
  // execute takes a SELECT too; its rows are not part of the answer.
  EXPECT_EQ(execute(scratch_url_, "SELECT * FROM t").value(), Json::array({0, 3}));
  EXPECT_EQ(execute(scratch_url_, "DELETE FROM t WHERE id = 99").value(), Json::array({0, 3}));
  EXPECT_EQ(execute(scratch_url_, "INSERT INTO t (id) VALUES (1)").error(),
            "UNIQUE constraint failed: t.id");
}

TEST_F(SqlPluginTest, WaitsForAnotherConnectionsWriteLock) {
  load_scratch();
  std::string error;
  Sqlite other = open_connection((dir_.path() / "scratch.db").string(), &error);
  ASSERT_TRUE(other) << error;
  quarn::testing::exec(other.get(), "BEGIN IMMEDIATE");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    quarn::testing::exec(other.get(), "COMMIT");
  });
  // The releasing thread is already running, so part of its 300 ms may have passed before this
  // reading; the check below therefore asks for 200.
  const auto started = std::chrono::steady_clock::now();
  Outcome outcome = execute(scratch_url_, "INSERT INTO t (a) VALUES (1)");
  const auto waited = std::chrono::steady_clock::now() - started;
  // Joined before the checks, because a std::thread destroyed while still joinable ends the
  // process.
  release.join();
  EXPECT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_GE(waited, std::chrono::milliseconds(200));
}

TEST_F(SqlPluginTest, AnswersFromItsWorkerWhileCallsComeFromManyThreads) {
  load_scratch();
  constexpr int kThreads = 8;
  constexpr int kCallsEach = 40;
  std::mutex mutex;
  std::condition_variable done;
  int answered = 0;
  int failed = 0;
  int answered_on_caller_thread = 0;

  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        // Read here and captured by value: inside the callback get_id names the thread that
        // answers, and comparing the two shows whether the caller was made to run the work.
        const auto caller = std::this_thread::get_id();
        Responder respond = [&, caller](Outcome outcome) {
          // The callers share these counters with the thread that answers, so they change under
          // the mutex.
          std::lock_guard lock(mutex);
          ++answered;
          if (!outcome.ok()) ++failed;
          if (std::this_thread::get_id() == caller) ++answered_on_caller_thread;
          done.notify_all();
        };
        Json args = {{"db", scratch_url_},
                     {"query", "INSERT INTO t (a, b) VALUES ($1, $2)"},
                     {"values", {t, i}}};
        // true says that the operation is known, not that the insert worked; the result arrives
        // later through respond.
        EXPECT_TRUE(plugin_.invoke("execute", args, Caller{"main", 1}, respond));
      }
    });
  }
  // Joining ends the sending, but answers may still be on their way, so the wait below goes on
  // until all 8 * 40 = 320 have been counted.
  for (auto& c : callers) c.join();
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(30),
                              [&] { return answered == kThreads * kCallsEach; }));
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(answered_on_caller_thread, 0);
  // Each call inserts its own pair, such as 3/17 for call 17 of thread 3, so 320 distinct pairs
  // mean that no insert was lost or got another call's values.
  EXPECT_EQ(select(scratch_url_, "SELECT count(DISTINCT a || '/' || b) AS n FROM t").value()[0]["n"],
            kThreads * kCallsEach);
}

TEST_F(SqlPluginTest, CloseEndsTheHandleUntilTheNextLoad) {
  load_scratch();
  ASSERT_TRUE(call("load", {{"db", library_url_}}).ok());
  // With a URL, close ends that database alone; the library stays usable below.
  EXPECT_EQ(call("close", {{"db", scratch_url_}}).value(), true);
  EXPECT_EQ(select(scratch_url_, "SELECT 1").error(), "database " + scratch_url_ + " not loaded");
  EXPECT_TRUE(select(library_url_, "SELECT 1").ok());

  // Without a URL, close ends whatever is still open.
  EXPECT_EQ(call("close", Json::object()).value(), true);
  EXPECT_FALSE(select(library_url_, "SELECT 1").ok());
  EXPECT_EQ(call("close", Json::object()).value(), true);  // nothing left to close

  ASSERT_TRUE(call("load", {{"db", scratch_url_}}).ok());
  // The table was made before the close and is not created again, so a count of 0 instead of an
  // error shows that the file kept it.
  EXPECT_EQ(select(scratch_url_, "SELECT count(*) AS n FROM t").value()[0]["n"], 0);
}

TEST_F(SqlPluginTest, UnknownOperationIsLeftToTheShell) {
  bool touched = false;
  Responder respond = [&](Outcome) { touched = true; };
  // false leaves the answer to the caller, so the responder must be neither called nor used up.
  // Operation names are case-sensitive: "Select" is unknown.
  EXPECT_FALSE(plugin_.invoke("drop_everything", {{"db", library_url_}}, Caller{}, respond));
  EXPECT_FALSE(plugin_.invoke("Select", {{"db", library_url_}, {"query", "SELECT 1"}}, Caller{}, respond));
  EXPECT_FALSE(touched);
  EXPECT_TRUE(respond);  // still there for the shell to answer
}

TEST_F(SqlPluginTest, IllTypedArgumentsAreRefusedBeforeAnyWork) {
  // The URL has not been loaded here, so a well-typed select would be answered with a failure
  // through respond. A throw instead shows that the arguments are checked first. Entries of
  // "values" may be neither objects nor arrays.
  const Json cases[] = {
      Json::object(),
      {{"db", 5}, {"query", "SELECT 1"}},
      {{"db", library_url_}},
      {{"db", library_url_}, {"query", 1}},
      {{"db", library_url_}, {"query", "SELECT $1"}, {"values", "not an array"}},
      {{"db", library_url_}, {"query", "SELECT $1"}, {"values", {Json::object()}}},
      {{"db", library_url_}, {"query", "SELECT $1"}, {"values", {{1, 2}}}},
  };
  for (const auto& args : cases) {
    bool touched = false;
    Responder respond = [&](Outcome) { touched = true; };
    EXPECT_THROW(plugin_.invoke("select", args, Caller{}, respond), ArgumentError) << args.dump();
    EXPECT_FALSE(touched);
  }
  EXPECT_THROW(call("load", Json::object()), ArgumentError);
  // close may go without a URL, but one of the wrong type is refused and not taken as "close
  // everything".
  EXPECT_THROW(call("close", {{"db", 1}}), ArgumentError);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "quarn.db"));
}

}  // namespace
}  // namespace quarn::shell::sql
