/*
 * Turns named operations into jobs on a per-database worker thread and hands the result to a
 * responder. The calling thread looks up the URL, reads the loaded flag under the mutex, and
 * either answers at once or posts a job that opens, queries or closes the connection. A select or
 * execute needs a load that has already succeeded, not one still queued. The constructor fixes the
 * set of databases, so lookups take no lock and jobs can refer to the entries directly.
 */
#include "shell/sql/sql_plugin.h"

#include <atomic>
#include <future>

#include "shell/arguments.h"
#include "shell/sql/binding.h"
#include "shell/sql/connection.h"
#include "shell/sql/migrator.h"
#include "shell/sql/query.h"
#include "shell/sql/worker.h"

namespace quarn::shell::sql {
namespace {

// Cut from the front of the URL to get the file path: sqlite:data/app.db opens data/app.db.
constexpr std::string_view kScheme = "sqlite:";

std::string not_allowed(const std::string& url) { return "Database not allowed: " + url; }
std::string not_loaded(const std::string& url) { return "database " + url + " not loaded"; }

}  // namespace

struct SqlPlugin::Database {
  std::string url;
  std::vector<db::Migration> migrations;

  // Touched only on the worker thread.
  Sqlite connection;
  // Survives a close, so a later load in the same process reopens the database without running the
  // migrations again.
  bool migrated = false;

  // Guarded by SqlPlugin::mutex_.
  bool loaded = false;
  // Bumped by every close, so a load queued before a close cannot mark the
  // database loaded after that close has run.
  std::uint64_t closes = 0;
  std::unique_ptr<Worker> worker;  // last: joined before the connection closes
};

SqlPlugin::SqlPlugin(std::map<std::string, std::vector<db::Migration>> migrations_by_url) {
  for (auto& [url, list] : migrations_by_url) {
    auto database = std::make_unique<Database>();
    database->url = url;
    database->migrations = std::move(list);
    databases_.emplace(url, std::move(database));
  }
}

SqlPlugin::~SqlPlugin() {
  // Drain and join every worker while the plug-in is still whole.
  for (auto& [url, database] : databases_) {
    std::unique_ptr<Worker> worker;
    {
      std::lock_guard lock(mutex_);
      // Just the pointer is taken under the lock; the join waits until it is released. A load job
      // still queued locks mutex_ to set its flag, so joining while holding it would deadlock.
      worker = std::move(database->worker);
    }
    worker.reset();
  }
}

SqlPlugin::Database* SqlPlugin::registered(const std::string& url) const {
  auto it = databases_.find(url);
  return it == databases_.end() ? nullptr : it->second.get();
}

// True means the operation was recognised, even if its answer is a failure; false leaves respond
// unused. Arguments are checked before respond is moved from, so the caller can still answer when
// a check throws.
bool SqlPlugin::invoke(std::string_view operation, const Json& args, const Caller&,
                       Responder& respond) {
  const std::string command = "plugin:sql|" + std::string(operation);
  if (operation == "load") {
    const std::string url = require_string(args, "db", command);
    Database* database = registered(url);
    if (!database) {
      respond(Outcome::failure(not_allowed(url)));
    } else {
      load(*database, std::move(respond));
    }
    return true;
  }
  if (operation == "select" || operation == "execute") {
    const std::string url = require_string(args, "db", command);
    std::string text = require_string(args, "query", command);
    Json values = checked_values(args, command);
    Database* database = registered(url);
    if (!database) {
      respond(Outcome::failure(not_allowed(url)));
    } else {
      query(*database, operation == "select", std::move(text), std::move(values),
            std::move(respond));
    }
    return true;
  }
  if (operation == "close") {
    const auto url = optional_string(args, "db", command);
    if (url && !registered(*url)) {
      respond(Outcome::failure(not_allowed(*url)));
    } else {
      close(url ? &*url : nullptr, std::move(respond));
    }
    return true;
  }
  return false;
}

void SqlPlugin::load(Database& database, Responder respond) {
  std::uint64_t closes = 0;
  Worker* worker = nullptr;
  {
    std::lock_guard lock(mutex_);
    // If worker stays null, the database is already loaded and needs no job. The first load
    // creates the worker and closes keep it, so the raw pointer outlives this lock until the
    // plug-in is destroyed.
    if (!database.loaded) {
      if (!database.worker) database.worker = std::make_unique<Worker>();
      worker = database.worker.get();
      closes = database.closes;
    }
  }
  if (!worker) {
    respond(Outcome::success(database.url));
    return;
  }
  worker->post([this, &database, closes, respond = std::move(respond)] {
    Outcome outcome = [&] {
      // A second load queued before the first finished finds the connection open and just
      // succeeds.
      if (database.connection) return Outcome::success(database.url);
      if (!database.url.starts_with(kScheme)) {
        return Outcome::failure("unsupported database URL (expected sqlite:<path>): " +
                                database.url);
      }
      std::string error;
      // The path is the rest of the text as it stands: no decoding, no query
      // part, relative to the process's current folder like the host's own paths.
      Sqlite connection = open_connection(database.url.substr(kScheme.size()), &error);
      if (!connection) return Outcome::failure(error);
      if (!database.migrated) {
        if (auto failure = apply_migrations(connection.get(), database.migrations)) {
          return Outcome::failure(*failure);  // not kept: the next load tries again
        }
        database.migrated = true;
      }
      database.connection = std::move(connection);
      return Outcome::success(database.url);
    }();
    if (outcome.ok()) {
      std::lock_guard lock(mutex_);
      // Example: a load queued at count 0 is followed by a close that raises the count to 1. The
      // load still opens the connection and answers success, but the flag stays false and the
      // close job queued behind it drops the connection.
      if (database.closes == closes) database.loaded = true;
    }
    // Answered after the flag is set, so a query sent in reaction finds the database loaded, and
    // outside the lock, so the responder may call back into the plug-in.
    respond(std::move(outcome));
  });
}

void SqlPlugin::query(Database& database, bool is_select, std::string text, Json values,
                      Responder respond) {
  Worker* worker = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (database.loaded) worker = database.worker.get();
  }
  if (!worker) {
    respond(Outcome::failure(not_loaded(database.url)));
    return;
  }
  worker->post([&database, is_select, text = std::move(text), values = std::move(values),
                respond = std::move(respond)] {
    sqlite3* db = database.connection.get();
    if (!db) {
      respond(Outcome::failure(not_loaded(database.url)));  // closed while this call waited
      return;
    }
    respond(is_select ? run_select(db, text, values) : run_execute(db, text, values));
  });
}

void SqlPlugin::close(const std::string* url, Responder respond) {
  std::vector<Database*> targets;
  std::vector<Worker*> workers;
  {
    std::lock_guard lock(mutex_);
    for (auto& [key, database] : databases_) {
      if (url && key != *url) continue;
      database->loaded = false;
      ++database->closes;
      if (database->worker) {
        targets.push_back(database.get());
        workers.push_back(database->worker.get());
      }
    }
  }
  if (targets.empty()) {
    respond(Outcome::success(true));
    return;
  }
  // Each connection closes on its own worker, after the calls queued before
  // the close; the last one to finish answers.
  auto remaining = std::make_shared<std::atomic<std::size_t>>(targets.size());
  // Several jobs hold the responder, but one uses it. The counter is full before the first post:
  // with three targets fetch_sub returns 3, 2 and 1, and the job that sees 1 answers.
  auto shared_respond = std::make_shared<Responder>(std::move(respond));
  for (std::size_t i = 0; i < targets.size(); ++i) {
    workers[i]->post([database = targets[i], remaining, shared_respond] {
      database->connection.reset();
      if (remaining->fetch_sub(1) == 1) (*shared_respond)(Outcome::success(true));
    });
  }
}

Outcome SqlPlugin::call_sync(std::string_view operation, const Json& args) {
  auto answer = std::make_shared<std::promise<Outcome>>();
  auto future = answer->get_future();
  // Handles both paths: an answer given inside invoke makes the future ready early, while one from
  // a worker ends the wait in get.
  Responder respond = [answer](Outcome outcome) { answer->set_value(std::move(outcome)); };
  if (!invoke(operation, args, Caller{}, respond)) {
    return Outcome::failure("unknown operation plugin:sql|" + std::string(operation));
  }
  return future.get();
}

}  // namespace quarn::shell::sql
