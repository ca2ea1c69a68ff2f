#pragma once
// Filling the Bible full-text table bible_fts from the book files the program packs, on
// a database connection of the host's own, so the texts never travel to a page and the
// page's one connection stays free for the operator's work.
//
// The table keeps the layout its migration created; each translation is written as one
// run of row ids (the search narrows a common word to that run; the runs are kept in the
// meta key bible_fts_runs, JSON {stamp, runs: [[id, first, last]]}). Rows go in in short
// transactions, so another connection's write waits for one of them at most. The meta
// key bible_fts_bundle gets the stamp last, once every row is in: a build cut short
// leaves the old stamp (or none), and the next build starts over.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::bible_index {

struct IndexBook {
  std::string slug;
  std::string name;  // English, as references are written
};

struct IndexRequest {
  std::vector<std::string> translations;  // build order
  std::vector<IndexBook> books;           // canonical order
  std::string stamp;                      // stored under bible_fts_bundle once whole
};

// The raw JSON text of one book file, or nullopt when the program has none (the book is
// skipped). Throws when the file is there but cannot be read.
using BookSource = std::function<std::optional<std::string>(const std::string& translation, const std::string& slug)>;

// Book files handled (written or skipped) out of all.
struct IndexProgress {
  std::size_t done = 0;
  std::size_t total = 0;
};
using ProgressSink = std::function<void(const IndexProgress&)>;

struct TranslationRun {
  std::string translation;
  std::int64_t first = 0;
  std::int64_t last = 0;
};

struct IndexResult {
  bool built = false;  // false: the stored stamp was already this one
  std::size_t verses = 0;
  std::vector<TranslationRun> runs;  // where each translation's rows are, when built
};

// A build that was asked to stop before it finished; nothing is stamped.
class BuildStopped : public std::runtime_error {
 public:
  BuildStopped() : std::runtime_error("The Bible index build was stopped.") {}
};

// One build over the database file at db_path (which must hold the table). Throws
// BuildStopped once `stop` is set (checked before each transaction), and
// std::runtime_error for a damaged book file or a database failure.
IndexResult build_bible_index(const std::string& db_path, const IndexRequest& request, const BookSource& books,
                              const ProgressSink& on_progress, const std::atomic<bool>& stop);

// The process's builds: one at a time (a second caller waits, then finds the index whole
// and does nothing), and an orderly end when the program closes.
class BibleIndexer {
 public:
  BibleIndexer(std::string db_path, BookSource books, ProgressSink on_progress)
      : db_path_(std::move(db_path)), books_(std::move(books)), on_progress_(std::move(on_progress)) {}

  IndexResult build(const IndexRequest& request);

  // Ends a build in flight at its next transaction and waits until no build runs; every
  // later build throws BuildStopped at once.
  void stop();

 private:
  const std::string db_path_;
  const BookSource books_;
  const ProgressSink on_progress_;
  std::atomic<bool> stop_{false};
  std::mutex build_mutex_;  // one build at a time
  std::mutex active_mutex_;  // guards active_
  std::condition_variable idle_;
  int active_ = 0;  // calls inside build()
};

}  // namespace quarn::bible_index
