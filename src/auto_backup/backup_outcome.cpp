/*
 * Turns the result of one automatic backup into a four-key JSON record and reads it back in the
 * same shape. The writer fills a hidden temporary file beside the record and renames it into place
 * last, so a failed write leaves the previous record standing. The reader checks types again
 * instead of relying on the writer, and answers null for a record it cannot use.
 */
#include "auto_backup/backup_outcome.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>

#include "shell/window_registry.h"
#include "util/os_error.h"
#include "util/unique_fd.h"

namespace quarn::auto_backup {
namespace fs = std::filesystem;

// Uses gmtime_r with a local buffer because gmtime shares one static result between threads. For
// example 86400 gives "1970-01-02T00:00:00Z".
std::string iso_utc(std::int64_t unix_seconds) {
  std::time_t seconds = static_cast<std::time_t>(unix_seconds < 0 ? 0 : unix_seconds);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Exactly one of "error" and "archive" is null, chosen by ok alone, so text left in the other
// field is not recorded.
nlohmann::ordered_json outcome_json(const BackupOutcome& outcome) {
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  record["finishedAt"] = iso_utc(outcome.finished_unix_seconds);
  record["ok"] = outcome.ok;
  record["error"] = outcome.ok ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(outcome.error);
  record["archive"] = outcome.ok ? nlohmann::ordered_json(outcome.archive) : nlohmann::ordered_json(nullptr);
  return record;
}

std::optional<std::string> write_backup_outcome(const fs::path& data_root, const BackupOutcome& outcome) {
  const std::string text = outcome_json(outcome).dump() + "\n";
  const fs::path target = data_root / kOutcomeFileName;
  const fs::path temporary = data_root / ("." + std::string(kOutcomeFileName) + ".tmp-" + shell::random_hex(8));
  std::error_code ec;
  fs::create_directories(data_root, ec);
  // A failure to create the folder shows up here as a failed open. O_EXCL refuses a temporary name
  // that already exists.
  util::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd) return util::os_error_text(errno);
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(fd.get(), data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      std::string error = util::os_error_text(errno);
      ::unlink(temporary.c_str());
      return error;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // The descriptor is released first so that UniqueFd does not close it a second time. A failed
  // close stops the rename, because the data may not have been stored.
  if (::close(fd.release()) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
    std::string error = util::os_error_text(errno);
    ::unlink(temporary.c_str());
    return error;
  }
  return std::nullopt;
}

nlohmann::ordered_json read_backup_outcome(const fs::path& data_root) {
  std::ifstream in(data_root / kOutcomeFileName, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // With exceptions off, malformed or empty text parses to a discarded value, which is not an
  // object and so ends as null below.
  auto record = nlohmann::ordered_json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) return nullptr;
  auto finished = record.find("finishedAt");
  auto ok = record.find("ok");
  if (finished == record.end() || !finished->is_string() || ok == record.end() || !ok->is_boolean()) return nullptr;
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["finishedAt"] = *finished;
  answer["ok"] = *ok;
  auto error = record.find("error");
  answer["error"] = (error != record.end() && error->is_string()) ? *error : nlohmann::ordered_json(nullptr);
  auto archive = record.find("archive");
  answer["archive"] = (archive != record.end() && archive->is_string()) ? *archive : nlohmann::ordered_json(nullptr);
  return answer;
}

}  // namespace quarn::auto_backup
