/*
 * Reads the build settings the lyrics service needs and adds the search command to the host's
 * table. A call passes two stages: the outer handler reads the arguments, so a bad one throws
 * before a body exists, and the closure it returns runs the search. That closure owns copies of
 * the query and settings but holds the rate window by reference, so the window must outlive the
 * table.
 */
#include "lyrics_search/lyrics_commands.h"

#include <stdexcept>

#include "shell/arguments.h"

namespace quarn::lyrics_search {
namespace {

constexpr const char* kCommand = "search_lyrics";

std::string required_setting(const shell::ShellConfig& config, const char* key) {
  auto it = config.settings.find(key);
  if (it == config.settings.end() || !it->is_string() || it->get<std::string>().empty())
    throw std::runtime_error(std::string("the build setting \"") + key + "\" is missing");
  return it->get<std::string>();
}

}  // namespace

LyricsServiceSettings lyrics_service_settings(const shell::ShellConfig& config) {
  LyricsServiceSettings service;
  service.base_url = required_setting(config, "lyricsService");
  service.user_agent = config.product_name + " (https://" + required_setting(config, "makerSite") + ")";
  return service;
}

SearchLyricsArgs read_search_lyrics_args(const shell::Json& args) {
  const shell::Json& query = shell::require_object(args, "args", kCommand);
  SearchLyricsArgs out;
  out.title = shell::require_string(query, "title", kCommand);
  out.artist = shell::optional_string(query, "artist", kCommand);
  return out;
}

void add_lyrics_search_commands(app::CommandTable& table, LyricsServiceSettings service,
                                RateWindow& rate_window) {
  table.add({kCommand, app::RunsOn::run_time,
             [service = std::move(service), &rate_window](const shell::Json& args) -> app::CommandBody {
               // The settings are copied, not moved, because the handler keeps its own for later
               // calls.
               return [query = read_search_lyrics_args(args), service, &rate_window] {
                 return search_lyrics(query, service, rate_window);
               };
             }});
}

}  // namespace quarn::lyrics_search
