#pragma once
// search_lyrics: checks the query, counts it in the rate window, asks the
// lyrics service once and answers at most five complete matches.
#include <optional>
#include <string>

#include "lyrics_search/rate_window.h"
#include "shell/outcome.h"

namespace quarn::lyrics_search {

struct SearchLyricsArgs {
  std::string title;
  std::optional<std::string> artist;
};

struct LyricsServiceSettings {
  std::string base_url;    // scheme and host, e.g. "https://lrclib.net"
  std::string user_agent;  // "Quarn (<maker's web site>)"
  long timeout_ms = 10'000;
};

// Every failure is one of the sentences of lyrics_messages.h.
shell::Outcome search_lyrics(const SearchLyricsArgs& args, const LyricsServiceSettings& service,
                             RateWindow& rate_window = LYRICS_RATE_LIMIT);

}  // namespace quarn::lyrics_search
