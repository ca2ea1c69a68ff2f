#pragma once
// The only sentences a lyrics search fails with. The UI matches on these texts,
// so none of the service's own words or status codes ever reach it.
#include <string_view>

namespace quarn::lyrics_search {

inline constexpr std::string_view kBadTitle = "Enter a song title to search";
inline constexpr std::string_view kArtistTooLong = "Artist name is too long";
inline constexpr std::string_view kBusy = "Lyrics search is busy. Try again in a minute";
inline constexpr std::string_view kOffline =
    "You are offline. Connect to the internet to search for lyrics, or paste lyrics manually.";
inline constexpr std::string_view kUnavailable = "Lyrics search is unavailable right now";

}  // namespace quarn::lyrics_search
