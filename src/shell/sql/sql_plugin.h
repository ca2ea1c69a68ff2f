#pragma once
// The "sql" plug-in: the UI's only way into SQLite.
//   load {db}                  -> db        (opens, migrates once per process)
//   select {db, query, values} -> [{column: value, …}, …]
//   execute {db, query, values}-> [rowsAffected, lastInsertId]
//   close {db?}                -> true      (that database, or all)
// Only the URLs given at construction can be loaded. Each loaded database has
// one connection and one worker thread; invoke() checks the arguments, queues
// the job and returns, and the worker answers.
//
// mutex_ guards each Database's `loaded` flag, its close count and the
// creation of its worker; the connection itself is touched only by the worker.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "db/migrations.h"
#include "shell/plugin.h"

namespace quarn::shell::sql {

class SqlPlugin : public Plugin {
 public:
  explicit SqlPlugin(std::map<std::string, std::vector<db::Migration>> migrations_by_url);
  ~SqlPlugin() override;
  SqlPlugin(const SqlPlugin&) = delete;
  SqlPlugin& operator=(const SqlPlugin&) = delete;

  std::string_view id() const override { return "sql"; }
  bool invoke(std::string_view operation, const Json& args, const Caller& caller,
              Responder& respond) override;

  // For the host's own use and tests: runs one operation and waits for its
  // answer. An unknown operation answers a failure; ArgumentError propagates.
  // Never call it from a job of this plug-in (the worker would wait on itself).
  Outcome call_sync(std::string_view operation, const Json& args);

 private:
  struct Database;

  Database* registered(const std::string& url) const;
  void load(Database& database, Responder respond);
  void query(Database& database, bool is_select, std::string query, Json values,
             Responder respond);
  void close(const std::string* url, Responder respond);

  std::mutex mutex_;  // before databases_: their workers' last jobs still take it
  std::map<std::string, std::unique_ptr<Database>, std::less<>> databases_;
};

}  // namespace quarn::shell::sql
