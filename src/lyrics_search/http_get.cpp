#include "lyrics_search/http_get.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace quarn::lyrics_search {
namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, EasyDeleter>;
using CurlHeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

struct BodySink {
  std::string* body;
  std::size_t max_bytes;
};

// Returning fewer bytes than offered makes curl stop with a write error, so a
// hostile answer cannot grow the body past its cap.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink->max_bytes - sink->body->size()) return 0;
  sink->body->append(data, bytes);
  return bytes;
}

bool is_connection_failure(CURLcode code) {
  return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
         code == CURLE_COULDNT_RESOLVE_PROXY;
}

// libcurl's global set-up is thread-safe in this version, but doing it once up
// front keeps its cost off the first search.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpGetReply http_get(const HttpGetRequest& request) {
  init_curl_once();
  HttpGetReply reply;
  CurlEasy easy(curl_easy_init());
  if (!easy) return reply;

  CurlHeaderList headers;
  for (const auto& line : request.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (!grown) return reply;
    headers.release();
    headers.reset(grown);
  }

  BodySink sink{&reply.body, request.max_body_bytes};
  CURL* h = easy.get();
  bool set_up =
      curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      // Worker threads must not take signals; name look-ups time out by other means.
      curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeout_ms) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str()) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                       static_cast<curl_off_t>(request.max_body_bytes)) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_body) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
  if (!set_up) return reply;

  CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    reply.failure = is_connection_failure(code) ? HttpGetReply::Failure::connection
                                                : HttpGetReply::Failure::other;
    reply.body.clear();
    return reply;
  }
  long status = 0;
  if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return reply;
  reply.failure = HttpGetReply::Failure::none;
  reply.status = status;
  return reply;
}

}  // namespace quarn::lyrics_search
