#include "db/migrations.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "util/embedded_files.h"

namespace quarn::db {
namespace {

// "/0001_init.sql" -> {1, "init"}. A name of another shape can only come from a
// file added to migrations/ by mistake, so it stops the program at start-up
// rather than shipping a list with a hole in it.
Migration from_file(const util::EmbeddedFile& file) {
  std::string_view name = file.name;
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  constexpr std::string_view kSuffix = ".sql";
  auto underscore = name.find('_');
  // ".sql" holds no '_', so a name that passes this has its first '_' before the suffix.
  if (underscore == std::string_view::npos || underscore == 0 || !name.ends_with(kSuffix)) {
    throw std::logic_error("malformed migration file name: " + std::string(file.name));
  }
  Migration m;
  auto digits = name.substr(0, underscore);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), m.version);
  if (ec != std::errc() || end != digits.data() + digits.size() || m.version <= 0) {
    throw std::logic_error("malformed migration file name: " + std::string(file.name));
  }
  m.description = std::string(
      name.substr(underscore + 1, name.size() - underscore - 1 - kSuffix.size()));
  if (m.description.empty()) {
    throw std::logic_error("malformed migration file name: " + std::string(file.name));
  }
  m.sql = std::string(file.bytes);
  return m;
}

}  // namespace

std::vector<Migration> database_migrations() {
  std::vector<Migration> list;
  for (const auto& file : util::embedded_files(quarn_migration_files, quarn_migration_files_count)) {
    list.push_back(from_file(file));
  }
  std::sort(list.begin(), list.end(),
            [](const Migration& a, const Migration& b) { return a.version < b.version; });
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i].version == list[i - 1].version) {
      throw std::logic_error("two migration files share version " +
                             std::to_string(list[i].version));
    }
  }
  return list;
}

}  // namespace quarn::db
