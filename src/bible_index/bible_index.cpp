#include "bible_index/bible_index.h"

#include <chrono>
#include <climits>
#include <future>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/sql/connection.h"

namespace quarn::bible_index {
namespace {

using shell::sql::Sqlite;
using shell::sql::Statement;

// Verses per transaction: each one holds the database's write lock while it runs (tens
// of milliseconds), so a write from another connection waits for one of them (and one
// merge step) at most; and few enough commits that the index stays a few merged segments.
constexpr std::size_t kTransactionVerses = 5000;
constexpr auto kGapBetweenTransactions = std::chrono::milliseconds(5);

// A transaction's words are held in FTS5's pending-terms buffer and written as one
// segment at its commit. The default comes back with the stamp. It lives in the table's
// own config, not in the schema.
constexpr const char* kHashsizeBuild = "INSERT INTO bible_fts (bible_fts, rank) VALUES ('hashsize', 16777216)";
constexpr const char* kHashsizeDefault = "INSERT INTO bible_fts (bible_fts, rank) VALUES ('hashsize', 1048576)";
// Merging segments, which FTS5 does on its own at a commit, can take a transaction far
// longer than its inserts; so while the build writes, merges run as steps of their own,
// a bounded number of pages each, and after the last rows until nothing is left to merge.
constexpr const char* kAutomergeOff = "INSERT INTO bible_fts (bible_fts, rank) VALUES ('automerge', 0)";
constexpr const char* kAutomergeDefault = "INSERT INTO bible_fts (bible_fts, rank) VALUES ('automerge', 4)";
constexpr const char* kMergeStep = "INSERT INTO bible_fts (bible_fts, rank) VALUES ('merge', 200)";

// Every row gets its id from its place in the build, so each translation is one run.
constexpr const char* kInsert =
    "INSERT INTO bible_fts (rowid, text, translation, book, chapter, verse, reference) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* kSetMeta =
    "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Where each translation's rows are, under the stamp they belong to, so a window that
// opens on a whole index need not look for them (that is a scan of the stored rows).
std::string runs_value(const std::string& stamp, const std::vector<TranslationRun>& runs) {
  nlohmann::json out = {{"stamp", stamp}, {"runs", nlohmann::json::array()}};
  for (const auto& run : runs) out["runs"].push_back({run.translation, run.first, run.last});
  return out.dump();
}

struct Verse {
  int chapter = 0;
  int verse = 0;
  std::string text;
};

struct LoadedBook {
  bool present = false;
  std::vector<Verse> verses;
  std::string error;  // set when the file is there but damaged
};

std::runtime_error damaged(const std::string& translation, const std::string& slug, const char* why) {
  return std::runtime_error("The Bible text " + translation + "/" + slug + " is damaged: " + why + ".");
}

bool positive_int(const nlohmann::json& value) {
  if (!value.is_number_integer()) return false;
  const auto n = value.get<std::int64_t>();
  return n >= 1 && n <= INT_MAX;
}

// A book file is one JSON array of [chapter, verse, text] triples.
std::vector<Verse> parse_book(const std::string& translation, const std::string& slug, const std::string& raw) {
  nlohmann::json parsed = nlohmann::json::parse(raw, nullptr, false);
  if (parsed.is_discarded()) throw damaged(translation, slug, "it is not valid JSON");
  if (!parsed.is_array()) throw damaged(translation, slug, "it is not a book file");
  std::vector<Verse> verses;
  verses.reserve(parsed.size());
  for (auto& item : parsed) {
    if (!item.is_array() || item.size() != 3 || !positive_int(item[0]) || !positive_int(item[1]) ||
        !item[2].is_string()) {
      throw damaged(translation, slug, "it is not a book file");
    }
    verses.push_back({item[0].get<int>(), item[1].get<int>(), std::move(item[2].get_ref<std::string&>())});
  }
  return verses;
}

std::vector<LoadedBook> load_translation(const BookSource& source, const std::string& translation,
                                         const std::vector<IndexBook>& books) {
  std::vector<LoadedBook> out(books.size());
  for (std::size_t b = 0; b < books.size(); ++b) {
    try {
      auto raw = source(translation, books[b].slug);
      if (!raw) continue;
      out[b].verses = parse_book(translation, books[b].slug, *raw);
      out[b].present = true;
    } catch (const std::exception& e) {
      out[b].error = e.what();
    }
  }
  return out;
}

[[noreturn]] void fail(sqlite3* db) { throw std::runtime_error(sqlite3_errmsg(db)); }

void exec(sqlite3* db, const char* sql) {
  std::string error;
  if (!shell::sql::exec_script(db, sql, &error)) throw std::runtime_error(error);
}

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) fail(db);
  return Statement(raw);
}

// The first column of the first row, as text; nullopt when there is no row.
std::optional<std::string> first_text(sqlite3* db, const char* sql) {
  Statement statement = prepare(db, sql);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail(db);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
  return std::string(text ? text : "");
}

void step_done(sqlite3* db, sqlite3_stmt* statement) {
  if (sqlite3_step(statement) != SQLITE_DONE) fail(db);
  sqlite3_reset(statement);
}

// Empties the table. Deleting rows from FTS5 reads every row's words back out of the
// index (as slow as writing them), so the table is dropped and made again from its own
// stored definition, which keeps its layout exactly.
void empty_table(sqlite3* db) {
  auto definition = first_text(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'bible_fts'");
  if (!definition) throw std::runtime_error("The database has no Bible index table.");
  exec(db, "DROP TABLE bible_fts");
  exec(db, definition->c_str());
}

}  // namespace

IndexResult build_bible_index(const std::string& db_path, const IndexRequest& request, const BookSource& books,
                              const ProgressSink& on_progress, const std::atomic<bool>& stop) {
  std::string error;
  Sqlite connection = shell::sql::open_connection(db_path, &error);
  if (!connection) throw std::runtime_error(error);
  sqlite3* db = connection.get();
  if (!first_text(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'bible_fts'"))
    throw std::runtime_error("The database has no Bible index table.");
  if (first_text(db, "SELECT value FROM meta WHERE key = 'bible_fts_bundle'") == request.stamp) return {};

  const auto& translations = request.translations;
  const std::size_t total = translations.size() * request.books.size();
  // The next translation's files are read and checked on another thread while this one
  // is written.
  auto load = [&](std::size_t t) {
    return std::async(std::launch::async, load_translation, std::cref(books), std::cref(translations[t]),
                      std::cref(request.books));
  };
  std::future<std::vector<LoadedBook>> loading;
  if (!translations.empty()) loading = load(0);

  bool open = false;
  auto begin = [&] {
    if (stop.load()) throw BuildStopped();
    exec(db, "BEGIN IMMEDIATE");
    open = true;
  };
  auto commit = [&] {
    if (!open) return;
    exec(db, "COMMIT");
    open = false;
  };

  IndexResult result;
  result.built = true;
  try {
    begin();
    if (first_text(db, "SELECT rowid FROM bible_fts LIMIT 1")) empty_table(db);
    exec(db, kHashsizeBuild);
    exec(db, kAutomergeOff);
    commit();
    if (on_progress) on_progress({0, total});

    Statement insert = prepare(db, kInsert);
    std::int64_t next_rowid = 1;
    std::size_t handled = 0;
    std::size_t pending = 0;
    std::string reference;
    // One step of merging; answers whether there was anything to merge.
    auto merge_step = [&] {
      begin();
      const auto before = sqlite3_total_changes64(db);
      exec(db, kMergeStep);
      const bool merged = sqlite3_total_changes64(db) - before >= 2;
      commit();
      return merged;
    };
    auto flush = [&] {
      const bool wrote = open;
      commit();
      if (wrote) {
        merge_step();
        // A writer waiting for the lock (the page's connection tries every millisecond)
        // takes it now, before the next transaction does.
        std::this_thread::sleep_for(kGapBetweenTransactions);
      }
      pending = 0;
      if (on_progress) on_progress({handled, total});
    };
    for (std::size_t t = 0; t < translations.size(); ++t) {
      auto loaded = loading.get();
      if (t + 1 < translations.size()) loading = load(t + 1);
      const std::string& translation = translations[t];
      const std::int64_t first = next_rowid;
      for (std::size_t b = 0; b < loaded.size(); ++b) {
        const LoadedBook& book = loaded[b];
        if (!book.error.empty()) {
          // The books before it stay written, as their commits already are.
          flush();
          throw std::runtime_error(book.error);
        }
        if (book.present && !book.verses.empty()) {
          if (!open) begin();
          const IndexBook& names = request.books[b];
          sqlite3_stmt* s = insert.get();
          for (const Verse& v : book.verses) {
            reference = names.name;
            reference += ' ';
            reference += std::to_string(v.chapter);
            reference += ':';
            reference += std::to_string(v.verse);
            sqlite3_bind_int64(s, 1, next_rowid);
            sqlite3_bind_text(s, 2, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 3, translation.data(), static_cast<int>(translation.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 4, names.slug.data(), static_cast<int>(names.slug.size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 5, v.chapter);
            sqlite3_bind_int(s, 6, v.verse);
            sqlite3_bind_text(s, 7, reference.data(), static_cast<int>(reference.size()), SQLITE_STATIC);
            step_done(db, s);
            ++next_rowid;
          }
          pending += book.verses.size();
          result.verses += book.verses.size();
        }
        ++handled;
        if (pending >= kTransactionVerses) flush();
      }
      flush();
      if (next_rowid > first) result.runs.push_back({translation, first, next_rowid - 1});
    }

    while (merge_step()) {
    }
    // Last, and only once every row is in.
    begin();
    exec(db, kHashsizeDefault);
    exec(db, kAutomergeDefault);
    Statement set_meta = prepare(db, kSetMeta);
    const std::string runs = runs_value(request.stamp, result.runs);
    for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"bible_fts_runs", &runs},
                                     {"bible_fts_bundle", &request.stamp}}) {
      sqlite3_bind_text(set_meta.get(), 1, key, -1, SQLITE_STATIC);
      sqlite3_bind_text(set_meta.get(), 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
      step_done(db, set_meta.get());
    }
    commit();
  } catch (...) {
    if (open) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return result;
}

IndexResult BibleIndexer::build(const IndexRequest& request) {
  {
    std::lock_guard lock(active_mutex_);
    ++active_;
  }
  struct Leave {
    BibleIndexer* self;
    ~Leave() {
      std::lock_guard lock(self->active_mutex_);
      if (--self->active_ == 0) self->idle_.notify_all();
    }
  } leave{this};
  if (stop_.load()) throw BuildStopped();
  std::lock_guard build_lock(build_mutex_);
  return build_bible_index(db_path_, request, books_, on_progress_, stop_);
}

void BibleIndexer::stop() {
  stop_.store(true);
  std::unique_lock lock(active_mutex_);
  idle_.wait(lock, [this] { return active_ == 0; });
}

}  // namespace quarn::bible_index
