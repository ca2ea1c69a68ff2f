#pragma once
// The lyrics search row of the host command table.
//   search_lyrics  (run time)  {args: {title, artist?}} -> [{id, title, artist, album, lyrics}]
#include "app/commands.h"
#include "lyrics_search/lyrics_search.h"
#include "lyrics_search/rate_window.h"
#include "shell/shell_config.h"

namespace quarn::lyrics_search {

// The service address and User-Agent from the compiled-in build settings
// ("lyricsService", "makerSite"). Throws std::runtime_error when one is missing.
LyricsServiceSettings lyrics_service_settings(const shell::ShellConfig& config);

// Reads {args: {title, artist?}}; a missing or ill-typed key throws
// shell::ArgumentError before any work.
SearchLyricsArgs read_search_lyrics_args(const shell::Json& args);

void add_lyrics_search_commands(app::CommandTable& table, LyricsServiceSettings service,
                                RateWindow& rate_window = LYRICS_RATE_LIMIT);

}  // namespace quarn::lyrics_search
