// The host's Bible index build, into real SQLite files made by the shipped migrations,
// from the shipped book files or small ones written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "bible_index/bible_index.h"
#include "bible_index/bible_index_commands.h"
#include "db/migrations.h"
#include "db/sqlite_test_support.h"
#include "shell/arguments.h"
#include "shell/runtime.h"
#include "shell/sql/migrator.h"

namespace quarn::bible_index {
namespace {

namespace fs = std::filesystem;
using quarn::testing::exec;
using quarn::testing::rows;
using quarn::testing::scalar;

// The folder comes from a build definition and holds one folder per translation, with one JSON
// file per book named after its slug.
const fs::path kShipped = QUARN_BIBLE_DIR;

// The books a request names, from the shipped files.
std::vector<IndexBook> shipped_books(const std::vector<std::string>& slugs) {
  std::vector<IndexBook> books;
  // The made-up names differ from real book titles, so a reference such as "Book jhn 3:16" can
  // only have come from the request.
  for (const auto& slug : slugs) books.push_back({slug, "Book " + slug});
  return books;
}

// Every shipped book of a translation, in file name order.
std::vector<std::string> every_slug(const std::string& translation) {
  std::vector<std::string> slugs;
  for (const auto& entry : fs::directory_iterator(kShipped / translation))
    slugs.push_back(entry.path().stem().string());
  // Directory iteration has no fixed order; sorting gives the same build order on every machine.
  std::sort(slugs.begin(), slugs.end());
  return slugs;
}

// Counts verses straight from the files, one array element each, so the expected numbers don't
// depend on the build under test.
std::size_t shipped_verses(const std::string& translation, const std::vector<std::string>& slugs) {
  std::size_t n = 0;
  for (const auto& slug : slugs)
    n += nlohmann::json::parse(test::read_file(kShipped / translation / (slug + ".json"))).size();
  return n;
}

// A missing file answers nullopt, which tells the build that the program lacks this book, as
// opposed to a book that is present but damaged.
BookSource shipped_source() {
  return [](const std::string& translation, const std::string& slug) -> std::optional<std::string> {
    auto path = kShipped / translation / (slug + ".json");
    if (!fs::exists(path)) return std::nullopt;
    return test::read_file(path);
  };
}

// Book files held in memory; a book not in the map is one the program lacks.
struct FixtureBooks {
  std::map<std::string, std::string> files;  // "kjv/gen" -> JSON text
  BookSource source() const {
    // The function reads the map through this object, so the object must outlive it, and an entry
    // changed between two builds is seen by the next one.
    return [this](const std::string& translation, const std::string& slug) -> std::optional<std::string> {
      auto it = files.find(translation + "/" + slug);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
};

// Holds a migrated database file and one open connection to it. A build gets the path and not this
// connection, so what the checks read through db_ is what the build has committed.
class BibleIndexBuild : public ::testing::Test {
 protected:
  BibleIndexBuild() : path_((dir_.path() / "quarn.db").string()) {
    std::string error;
    db_ = shell::sql::open_connection(path_, &error);
    // The constructor throws because GoogleTest's fatal assertions can't be used in a constructor.
    if (!db_) throw std::runtime_error(error);
    if (auto failure = shell::sql::apply_migrations(db_.get(), db::database_migrations()))
      throw std::runtime_error(*failure);
  }

  IndexResult build(const IndexRequest& request, const BookSource& books, const ProgressSink& progress = {}) {
    // This flag stays false for the whole build; a test that wants to stop one part-way calls
    // build_bible_index itself.
    std::atomic<bool> stop{false};
    return build_bible_index(path_, request, books, progress, stop);
  }

  std::size_t row_count(const std::string& where = "1") {
    // The condition is pasted into the SQL as it is, so it can be a plain comparison or a
    // full-text MATCH; the default of 1 counts all rows.
    return std::stoul(scalar(db_.get(), "SELECT COUNT(*) FROM bible_fts WHERE " + where));
  }
  // Answers nullopt when there is no stamp row. The stamp is what a later build goes by to leave
  // an index alone, so a partly filled index must not have one.
  std::optional<std::string> stamp() {
    auto all = rows(db_.get(), "SELECT value FROM meta WHERE key = 'bible_fts_bundle'");
    if (all.empty()) return std::nullopt;
    return all.front();
  }
  // FTS5's own check that the index agrees with the stored rows.
  void expect_index_whole() {
    // FTS5 takes commands as inserts into a column named after the table. This one stores no row,
    // and it returns an error if the index and the rows disagree.
    EXPECT_EQ(quarn::testing::exec_error(db_.get(),
                                         "INSERT INTO bible_fts (bible_fts, rank) VALUES ('integrity-check', 1)"),
              std::nullopt);
  }

  // Declared before the connection, so that db_ is closed before the folder is removed.
  quarn::testing::TempDir dir_;
  std::string path_;
  shell::sql::Sqlite db_;  // the page's side of the file
};

const std::vector<std::string> kSomeBooks = {"gen", "psa", "jhn", "rev"};

TEST_F(BibleIndexBuild, FillsEveryVerseInRunsUnderTheStampAndFindsAKnownVerse) {
  // Two translations of four books each make the eight book files that the progress checks below
  // count up to.
  const IndexRequest request{{"kjv", "web"}, shipped_books(kSomeBooks), "desktop-v1:kjv,web"};
  std::vector<IndexProgress> steps;
  auto result = build(request, shipped_source(), [&](const IndexProgress& p) { steps.push_back(p); });

  const auto kjv = shipped_verses("kjv", kSomeBooks);
  const auto web = shipped_verses("web", kSomeBooks);
  EXPECT_TRUE(result.built);
  EXPECT_EQ(result.verses, kjv + web);
  EXPECT_EQ(row_count("translation = 'kjv'"), kjv);
  EXPECT_EQ(row_count("translation = 'web'"), web);
  EXPECT_EQ(stamp(), "desktop-v1:kjv,web");
  expect_index_whole();

  // One run of row ids per translation, in build order, without gaps.
  ASSERT_EQ(result.runs.size(), 2u);
  EXPECT_EQ(result.runs[0].translation, "kjv");
  EXPECT_EQ(result.runs[0].first, 1);
  EXPECT_EQ(result.runs[0].last, static_cast<std::int64_t>(kjv));
  // The second run starts right after the first ends. With 100 verses in the first and 90 in the
  // second, the runs would be 1 to 100 and 101 to 190.
  EXPECT_EQ(result.runs[1].first, static_cast<std::int64_t>(kjv) + 1);
  // The result only reports the runs, so the row ids are also read from the table to show that the
  // report is true.
  EXPECT_EQ(scalar(db_.get(), "SELECT MIN(rowid) || '-' || MAX(rowid) FROM bible_fts WHERE translation = 'web'"),
            std::to_string(kjv + 1) + "-" + std::to_string(kjv + web));
  // The runs are stored with the stamp they belong to, each as translation, first row id and last
  // row id.
  EXPECT_EQ(nlohmann::json::parse(scalar(db_.get(), "SELECT value FROM meta WHERE key = 'bible_fts_runs'")),
            nlohmann::json({{"stamp", "desktop-v1:kjv,web"},
                            {"runs", {{"kjv", 1, kjv}, {"web", kjv + 1, kjv + web}}}}));

  // The rows as the page's search reads them; the reference uses the name given.
  EXPECT_EQ(rows(db_.get(),
                 "SELECT book, chapter, verse, reference, typeof(chapter) FROM bible_fts WHERE bible_fts MATCH "
                 "'\"only\" \"begotten\" \"everlasting\"' AND translation = 'kjv' LIMIT 1"),
            std::vector<std::string>{"jhn|3|16|Book jhn 3:16|integer"});
  // Row ids follow the order of the request, so row 1 is the first verse of the first book of the
  // first translation.
  EXPECT_EQ(rows(db_.get(), "SELECT reference FROM bible_fts WHERE rowid = 1"), std::vector<std::string>{"Book gen 1:1"});

  // Progress in book files, rising to all of them.
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front().done, 0u);
  EXPECT_EQ(steps.back().done, 8u);
  EXPECT_TRUE(std::all_of(steps.begin(), steps.end(), [](const IndexProgress& p) { return p.total == 8; }));
  // Equal neighbours count as sorted, so a build may report the same number of finished books more
  // than once but may never go back.
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end(),
                             [](const IndexProgress& a, const IndexProgress& b) { return a.done < b.done; }));

  // A second run finds the stamp and does nothing.
  std::size_t later_steps = 0;
  // With the stamp already in place the build returns before its first progress report, and the
  // row count shows that no verse was added twice.
  auto again = build(request, shipped_source(), [&](const IndexProgress&) { ++later_steps; });
  EXPECT_FALSE(again.built);
  EXPECT_EQ(later_steps, 0u);
  EXPECT_EQ(row_count(), kjv + web);
}

TEST_F(BibleIndexBuild, ReplacesAnIndexUnderAnotherStampKeepingTheTableAsMigrated) {
  // Read before the build so that it can be compared afterwards: a build that dropped the table
  // and made it anew with other options would show here.
  const auto definition = scalar(db_.get(), "SELECT sql FROM sqlite_master WHERE name = 'bible_fts'");
  // An index an older build wrote, under its own stamp.
  exec(db_.get(),
       "INSERT INTO bible_fts (text, translation, book, chapter, verse, reference) VALUES "
       "('zzold text', 'kjv', 'gen', 1, 1, 'Genesis 1:1'), ('zzold texts', 'asv', 'gen', 1, 1, 'Genesis 1:1');"
       "INSERT INTO meta (key, value) VALUES ('bible_fts_bundle', 'desktop-v1:kjv,asv')");

  // The request names neither asv nor gen, yet the old rows of both have to go, because the whole
  // index is replaced and not just the translations asked for.
  const IndexRequest request{{"kjv"}, shipped_books({"jhn"}), "desktop-v1:kjv"};
  build(request, shipped_source());
  EXPECT_EQ(row_count(), shipped_verses("kjv", {"jhn"}));
  // Both old rows contain this made-up word. Searching for it shows that the old terms have left
  // the full-text index as well as the stored rows.
  EXPECT_EQ(row_count("bible_fts MATCH 'zzold'"), 0u);
  EXPECT_EQ(stamp(), "desktop-v1:kjv");
  EXPECT_EQ(scalar(db_.get(), "SELECT sql FROM sqlite_master WHERE name = 'bible_fts'"), definition);
  // The build's own settings (a larger write buffer, merging in steps) do not outlive it.
  EXPECT_EQ(rows(db_.get(), "SELECT k, v FROM bible_fts_config WHERE k IN ('automerge', 'hashsize') ORDER BY k"),
            (std::vector<std::string>{"automerge|4", "hashsize|1048576"}));
  expect_index_whole();
}

TEST_F(BibleIndexBuild, StoppedPartWayLeavesNoStampAndTheNextRunCompletesIt) {
  const auto slugs = every_slug("kjv");
  const IndexRequest request{{"kjv"}, shipped_books(slugs), "desktop-v1:kjv"};
  // The test owns this flag because the progress callback has to set it while the build is
  // running.
  std::atomic<bool> stop{false};
  // The program closes once the first verses are in.
  auto closing = [&](const IndexProgress& p) {
    // The first report comes with no book done, so stopping on it would leave nothing written;
    // waiting for a finished book gives a partly filled index.
    if (p.done > 0) stop = true;
  };
  EXPECT_THROW(build_bible_index(path_, request, shipped_source(), closing, stop), BuildStopped);
  // The count is read through another connection, so these rows were committed before the stop.
  // That makes the absent stamp the only sign that the index is unfinished.
  const auto partial = row_count();
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, shipped_verses("kjv", slugs));
  EXPECT_EQ(stamp(), std::nullopt);

  auto result = build(request, shipped_source());
  EXPECT_TRUE(result.built);
  // An exact count shows that the rows left by the stopped run were cleared or replaced and not
  // added to.
  EXPECT_EQ(row_count(), shipped_verses("kjv", slugs));
  EXPECT_EQ(stamp(), "desktop-v1:kjv");
  expect_index_whole();
}

TEST_F(BibleIndexBuild, AnotherConnectionWritesWhileItRuns) {
  const auto slugs = every_slug("kjv");
  const IndexRequest request{{"kjv"}, shipped_books(slugs), "desktop-v1:kjv"};
  // Another connection (the page's) stores rows while the build goes on; its busy
  // timeout is the one every connection has, so a build that held the write lock for
  // that long would fail these writes.
  std::future<std::vector<int>> writes;
  // Opens its own connection on its own thread and collects the result codes, which the test
  // compares once the build is over.
  auto writer = [this] {
    std::string error;
    auto other = shell::sql::open_connection(path_, &error);
    std::vector<int> codes;
    // All five writes go to the same key, with the values 0 to 4, so one row remains and its value
    // is 4 if the last write got through.
    for (int i = 0; i < 5; ++i) {
      auto sql = "INSERT INTO meta (key, value) VALUES ('probe', '" + std::to_string(i) +
                 "') ON CONFLICT(key) DO UPDATE SET value = excluded.value";
      codes.push_back(sqlite3_exec(other.get(), sql.c_str(), nullptr, nullptr, nullptr));
    }
    return codes;
  };
  build(request, shipped_source(), [&](const IndexProgress& p) {
    // The future is invalid until the writer has been started, so the writer starts once, after
    // the first finished book. The callback doesn't wait for it, and the build goes on while the
    // writes are made.
    if (p.done > 0 && !writes.valid()) writes = std::async(std::launch::async, writer);
  });
  // Fails if no progress report ever started the writer; calling get on an invalid future would be
  // an error of its own.
  ASSERT_TRUE(writes.valid());
  EXPECT_EQ(writes.get(), std::vector<int>(5, SQLITE_OK));
  EXPECT_EQ(scalar(db_.get(), "SELECT value FROM meta WHERE key = 'probe'"), "4");
  EXPECT_EQ(stamp(), "desktop-v1:kjv");
}

// Separates two kinds of trouble: a book the source doesn't have is passed over, while one that
// can't be read as verses ends the build with a message naming it.
TEST_F(BibleIndexBuild, SkipsMissingBooksAndFailsOnDamagedOnesUntilMended) {
  const std::string gen = R"([[1,1,"In the beginning"],[1,2,"And the earth"]])";
  const std::string jhn = R"([[3,16,"For God so loved the world"]])";
  const IndexRequest request{{"kjv"}, {{"gen", "Genesis"}, {"exo", "Exodus"}, {"jhn", "John"}}, "desktop-v1:kjv"};
  // The first case is cut off and doesn't parse. The others are valid JSON of the wrong shape: an
  // object, a verse without text, a chapter numbered 0, and a text that is a number.
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {R"([[3,16,"For God so)", "The Bible text kjv/jhn is damaged: it is not valid JSON."},
      {R"({"3":"For God"})", "The Bible text kjv/jhn is damaged: it is not a book file."},
      {R"([[3,16]])", "The Bible text kjv/jhn is damaged: it is not a book file."},
      {R"([[0,16,"For God"]])", "The Bible text kjv/jhn is damaged: it is not a book file."},
      {R"([[3,16,7]])", "The Bible text kjv/jhn is damaged: it is not a book file."},
  };
  FixtureBooks books;
  // Genesis is sound and comes before the damaged book, so a failure arrives after good verses
  // have been read, and there must still be no stamp.
  books.files["kjv/gen"] = gen;  // exo is not packed at all
  for (const auto& c : cases) {
    books.files["kjv/jhn"] = c.file;
    try {
      build(request, books.source());
      ADD_FAILURE() << "built over " << c.file;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Without a stamp the next round tries a full build again instead of taking the index for
    // finished.
    EXPECT_EQ(stamp(), std::nullopt) << c.file;
  }

  books.files["kjv/jhn"] = jhn;
  auto result = build(request, books.source());
  // Two verses from Genesis and one from John. Exodus adds none, and its absence doesn't keep the
  // index from getting its stamp.
  EXPECT_EQ(result.verses, 3u);
  EXPECT_EQ(rows(db_.get(), "SELECT reference FROM bible_fts ORDER BY rowid"),
            (std::vector<std::string>{"Genesis 1:1", "Genesis 1:2", "John 3:16"}));
  EXPECT_EQ(stamp(), "desktop-v1:kjv");
  expect_index_whole();
}

TEST_F(BibleIndexBuild, RefusesADatabaseWithoutTheTable) {
  exec(db_.get(), "DROP TABLE bible_fts");
  // The build reports the missing table as an error; it doesn't create one, since the table
  // belongs to the migrations.
  EXPECT_THROW(build({{"kjv"}, shipped_books({"jhn"}), "desktop-v1:kjv"}, shipped_source()), std::runtime_error);
}

// The books argument as a page sends it: [[slug, name], ...].
shell::Json books(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  // Starts as an explicit array because a default Json value is null, which is not an empty list.
  shell::Json out = shell::Json::array();
  for (const auto& [slug, name] : pairs) out.push_back(shell::Json::array({slug, name}));
  return out;
}

// Through the command table, as a window calls it.
class BibleIndexCommand : public BibleIndexBuild {
 protected:
  BibleIndexCommand()
      : indexer_(std::make_shared<BibleIndexer>(path_, shipped_source(), [this](const IndexProgress& p) {
          // The build may report from another thread than the one the test runs on, so writing and
          // reading the list both take this lock.
          std::lock_guard lock(mutex_);
          heard_.push_back(p.done);
        })),
        table_(runtime_) {
    add_bible_index_commands(table_, indexer_);
  }

  std::future<shell::Outcome> call(const shell::Json& args) {
    // Shared with the responder, because the answer may arrive after this function has returned
    // and the promise must still exist then.
    auto promise = std::make_shared<std::promise<shell::Outcome>>();
    shell::Responder respond = [promise](shell::Outcome outcome) { promise->set_value(std::move(outcome)); };
    // The return value only says that the command was taken; its outcome comes through the
    // responder and is read from the future.
    EXPECT_TRUE(table_.dispatch("build_bible_index", args, shell::Caller{"main", 1}, respond));
    return promise->get_future();
  }

  // The lock and the list come before the indexer whose callback uses them, and the runtime before
  // the table built on it, so each is destroyed after its user.
  std::mutex mutex_;
  std::vector<std::size_t> heard_;
  std::shared_ptr<BibleIndexer> indexer_;
  shell::Runtime runtime_{2};
  app::CommandTable table_;
};

TEST_F(BibleIndexCommand, TwoCallsTogetherBuildOnceAndBothAnswerWhenWhole) {
  const shell::Json args = {{"translations", {"kjv"}},
                            {"books", books({{"jhn", "John"}, {"rev", "Revelation"}})},
                            {"stamp", "desktop-v1:kjv"}};
  auto first = call(args);
  // Sent before the first answer is waited for, so the second request can arrive while the first
  // build is still going on.
  auto second = call(args);
  auto a = first.get();
  auto b = second.get();
  ASSERT_TRUE(a.ok()) << a.error();
  ASSERT_TRUE(b.ok()) << b.error();
  const auto verses = shipped_verses("kjv", {"jhn", "rev"});
  // One of them built, the other found the index whole.
  EXPECT_NE(a.value()["built"], b.value()["built"]);
  const auto& built = a.value()["built"] == true ? a.value() : b.value();
  EXPECT_EQ(built.dump(), shell::Json({{"built", true},
                                       {"verses", verses},
                                       {"runs", shell::Json::array({{{"translation", "kjv"}, {"first", 1}, {"last", verses}}})}})
                              .dump());
  EXPECT_EQ(row_count(), verses);
  std::lock_guard lock(mutex_);
  ASSERT_FALSE(heard_.empty());
  // Two book files were requested and the last report says two; the call that found the stamp adds
  // no reports of its own.
  EXPECT_EQ(heard_.back(), 2u);
}

TEST_F(BibleIndexCommand, RefusesIdsThatAreNotPlainBeforeAnyWork) {
  const shell::Json john = books({{"jhn", "John"}});
  // In order: a translation that climbs out of its folder, capital letters, a slash in a slug, a
  // book without a name, an empty stamp, no stamp, and a translation given as text instead of a
  // list.
  const shell::Json cases[] = {
      {{"translations", {"../kjv"}}, {"books", john}, {"stamp", "s"}},
      {{"translations", {"KJV"}}, {"books", john}, {"stamp", "s"}},
      {{"translations", {"kjv"}}, {"books", books({{"j/n", "John"}})}, {"stamp", "s"}},
      {{"translations", {"kjv"}}, {"books", shell::Json::array({shell::Json::array({"jhn"})})}, {"stamp", "s"}},
      {{"translations", {"kjv"}}, {"books", john}, {"stamp", ""}},
      {{"translations", {"kjv"}}, {"books", john}},
      {{"translations", "kjv"}, {"books", john}, {"stamp", "s"}},
  };
  for (const auto& args : cases) EXPECT_THROW(read_build_args(args), shell::ArgumentError) << args.dump();
  // The same shape with plain values is accepted, so the cases above fail for their one wrong part
  // and not for the form as a whole.
  EXPECT_EQ(read_build_args({{"translations", {"kjv"}}, {"books", john}, {"stamp", "s"}}).books.size(), 1u);
  EXPECT_EQ(row_count(), 0u);
}

TEST_F(BibleIndexCommand, AStoppedIndexerBuildsNothingMore) {
  // Stopped before any call is made. The command must still answer, with an error, since a caller
  // left without an outcome would wait forever.
  indexer_->stop();
  auto outcome =
      call({{"translations", {"kjv"}}, {"books", books({{"jhn", "John"}})}, {"stamp", "desktop-v1:kjv"}}).get();
  EXPECT_EQ(outcome.error(), "The Bible index build was stopped.");
  EXPECT_EQ(row_count(), 0u);
}

TEST(PackedBooks, ReadsBookFilesOfThePackAndNothingElse) {
  quarn::testing::TempDir dir;
  test::write_file(dir.path() / "bible" / "kjv" / "jhn.json", R"([[3,16,"For God"]])");
  test::write_file(dir.path() / "index.html", "<html>");
  // The pack is made from a plain folder, where a book lies at bible, then translation, then slug
  // with the ending .json.
  auto source = packed_books(shell::AssetPack::from_directory(dir.path()));
  EXPECT_EQ(source("kjv", "jhn"), std::optional<std::string>(R"([[3,16,"For God"]])"));
  // The first miss lacks only the file, the second the whole translation folder. Both answer
  // nullopt instead of throwing, which is what lets a build skip the book.
  EXPECT_EQ(source("kjv", "gen"), std::nullopt);
  EXPECT_EQ(source("web", "jhn"), std::nullopt);
}

}  // namespace
}  // namespace quarn::bible_index
