/*
 * Turns a table of begin and end pointers into views; nothing is copied, so the result stays valid
 * only as long as the table's names and bytes.
 */
#include "util/embedded_files.h"

namespace quarn::util {

std::vector<EmbeddedFile> embedded_files(const EmbeddedFileRecord* table, std::size_t count) {
  std::vector<EmbeddedFile> files;
  files.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& r = table[i];
    files.push_back({std::string_view(r.name),
                     std::string_view(reinterpret_cast<const char*>(r.begin),
                                      static_cast<std::size_t>(r.end - r.begin))});
  }
  return files;
}

}  // namespace quarn::util
