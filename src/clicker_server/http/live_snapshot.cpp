#include "clicker_server/http/live_snapshot.h"

#include <memory>
#include <system_error>

#include <sqlite3.h>

namespace quarn::clicker::http {
namespace {
using DatabasePtr = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

constexpr const char* kQuery = "SELECT COALESCE(present_snapshot, '{}') FROM present_live WHERE id = 1";

bool is_busy(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
}  // namespace

LiveRead read_live_snapshot_once(const std::filesystem::path& database) {
  std::error_code ec;
  auto metadata = std::filesystem::status(database, ec);
  if (ec || !std::filesystem::exists(metadata)) return {LiveReadStatus::ok, "{}"};

  sqlite3* raw = nullptr;
  // No URI flag: the path is a file name, whatever text it holds.
  int rc = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  DatabasePtr db(raw, &sqlite3_close);
  if (rc != SQLITE_OK) return {is_busy(rc) ? LiveReadStatus::busy : LiveReadStatus::failed, {}};

  sqlite3_stmt* raw_statement = nullptr;
  rc = sqlite3_prepare_v2(db.get(), kQuery, -1, &raw_statement, nullptr);
  StatementPtr statement(raw_statement, &sqlite3_finalize);
  if (rc != SQLITE_OK) return {is_busy(rc) ? LiveReadStatus::busy : LiveReadStatus::failed, {}};

  rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    int size = sqlite3_column_bytes(statement.get(), 0);
    return {LiveReadStatus::ok, text ? std::string(text, static_cast<std::size_t>(size)) : "{}"};
  }
  return {is_busy(rc) ? LiveReadStatus::busy : LiveReadStatus::failed, {}};
}

nlohmann::ordered_json build_live_answer(std::string_view snapshot_text) {
  // Parsed with ordered keys, so objects inside `lines` keep their order too.
  auto parsed = nlohmann::ordered_json::parse(snapshot_text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) parsed = nlohmann::ordered_json::object();

  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["blackout"] = nullptr;
  answer["lines"] = nullptr;
  answer["title"] = nullptr;
  answer["updatedAt"] = nullptr;
  if (!parsed.is_object()) return answer;

  if (auto it = parsed.find("blackout"); it != parsed.end() && it->is_boolean()) answer["blackout"] = *it;
  if (auto it = parsed.find("lines"); it != parsed.end()) answer["lines"] = *it;
  if (auto it = parsed.find("title"); it != parsed.end() && it->is_string()) answer["title"] = *it;
  if (auto it = parsed.find("updatedAt"); it != parsed.end() && it->is_string()) answer["updatedAt"] = *it;
  return answer;
}

}  // namespace quarn::clicker::http
