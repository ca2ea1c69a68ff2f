/*
 * Runs one lyrics search from the typed query to the JSON answer. The query is checked, counted in
 * the shared rate window, sent once, and the reply is parsed and mapped. Each step that fails
 * returns at once with a fixed sentence, and there is no retry.
 */
#include "lyrics_search/lyrics_search.h"

#include <string_view>

#include "lyrics_search/http_get.h"
#include "lyrics_search/lrclib_records.h"
#include "lyrics_search/lyrics_messages.h"
#include "lyrics_search/query_encoding.h"
#include "lyrics_search/text_limits.h"

namespace quarn::lyrics_search {
namespace {

shell::Outcome fail(std::string_view message) { return shell::Outcome::failure(std::string(message)); }

std::string search_endpoint(std::string_view base_url) {
  while (base_url.ends_with('/')) base_url.remove_suffix(1);
  return std::string(base_url) + "/api/search";
}

}  // namespace

shell::Outcome search_lyrics(const SearchLyricsArgs& args, const LyricsServiceSettings& service,
                             RateWindow& rate_window) {
  // Bad queries are refused before the rate window sees them.
  std::string_view title = trim(args.title);
  // Sizes are bytes after trimming: 200 bytes pass, 201 are refused, and accented letters count
  // more than once.
  if (title.empty() || title.size() > kQueryTextMaxBytes) return fail(kBadTitle);
  if (args.artist && trim(*args.artist).size() > kQueryTextMaxBytes) return fail(kArtistTooLong);

  // A call admitted here uses up its place even when the request then fails.
  if (!rate_window.admit()) return fail(kBusy);

  HttpGetRequest request;
  request.url = search_endpoint(service.base_url) + "?" + search_query(title, args.artist);
  request.user_agent = service.user_agent;
  request.headers = {"Accept: application/json"};
  request.timeout_ms = service.timeout_ms;
  HttpGetReply reply = http_get(request);

  if (reply.failure == HttpGetReply::Failure::connection) return fail(kOffline);
  if (reply.failure != HttpGetReply::Failure::none) return fail(kUnavailable);
  // Tested before the general range check, which would otherwise report the service's own rate
  // limit as unavailable.
  if (reply.status == 429) return fail(kBusy);
  if (reply.status < 200 || reply.status > 299) return fail(kUnavailable);

  auto records = parse_lrclib_records(reply.body);
  if (!records) return fail(kUnavailable);
  // An answer without a complete record is still a success, with an empty list.
  return shell::Outcome::success(to_json(map_lrclib_records(*records)));
}

}  // namespace quarn::lyrics_search
