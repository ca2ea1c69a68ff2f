/*
 * Runs a blocking GET on the calling thread and reports it as an HttpReply, without throwing for a
 * failed transfer. Both entry points set up a fresh handle through common_options, add their own
 * redirect and size rules, and let curl push the body into a sink. A sink stops the transfer by
 * returning fewer bytes than it was offered and notes why. Curl itself reports just a write error
 * then, so the entry points read the sink's flags after finish and replace the failure.
 */
#include "updater/update_http.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace quarn::updater {
namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, EasyDeleter>;

constexpr long kConnectTimeoutMs = 15'000;

// Several pool threads may make their first request together; call_once lets one of them
// initialise curl while the others wait for it.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// CURLE_WRITE_ERROR and CURLE_HTTP_RETURNED_ERROR fall under other here; the callers put the exact
// failure in afterwards.
HttpFailure failure_of(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpFailure::none;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::connection;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::timed_out;
    case CURLE_PARTIAL_FILE: return HttpFailure::truncated;
    case CURLE_FILESIZE_EXCEEDED: return HttpFailure::too_large;
    default: return HttpFailure::other;
  }
}

bool common_options(CURL* h, const std::string& url, const std::string& user_agent, long timeout_ms) {
  // Just the scheme is looked at. For packages, is_allowed_package_url has been applied to the
  // address before this point.
  const bool loopback_http = url.starts_with("http://");
  // The connect limit is the smaller of the two: a 30000 ms request gets 15000 ms to connect, a
  // 5000 ms one gets 5000. The first option that curl refuses ends the chain with false, and the
  // callers then give up without sending anything.
  return curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, loopback_http ? "http,https" : "https") == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, loopback_http ? "http,https" : "https") == CURLE_OK &&
         // Worker threads must not take signals; name look-ups time out by other means.
         curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout_ms, kConnectTimeoutMs)) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout_ms) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent.c_str()) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_FAILONERROR, 0L) == CURLE_OK;
}

HttpReply finish(CURL* h, CURLcode code, HttpReply reply) {
  reply.failure = failure_of(code);
  // Stays 0 when no response arrived at all, for example after a refused connection.
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  reply.status = status;
  return reply;
}

struct TextSink {
  std::string* body;
  std::size_t max_bytes;
  bool overflow = false;
};

std::size_t append_text(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<TextSink*>(user);
  const std::size_t bytes = size * count;
  // Compared by subtraction, so the sum cannot overflow; the body does not outgrow the cap, so the
  // difference cannot wrap either. With a cap of 1048576 and 1040000 bytes held, 8576 are left and
  // a piece of 16384 is refused whole.
  if (bytes > sink->max_bytes - sink->body->size()) {
    sink->overflow = true;
    return 0;  // fewer bytes than offered: curl stops with a write error
  }
  sink->body->append(data, bytes);
  return bytes;
}

struct FileSink {
  CURL* handle;
  std::FILE* out;
  const DownloadRequest* request;
  std::uint64_t written = 0;
  bool started = false;
  bool overflow = false;
  bool write_failed = false;
};

std::size_t write_file(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::size_t bytes = size * count;
  if (!sink->started) {
    sink->started = true;
    // The first piece of body is the moment to ask, as the headers are complete by then. Curl
    // gives -1 for an unknown length, which leaves announced empty.
    curl_off_t length = -1;
    std::optional<std::uint64_t> announced;
    if (curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0)
      announced = static_cast<std::uint64_t>(length);
    if (sink->request->on_started) sink->request->on_started(announced);
  }
  if (bytes > sink->request->max_body_bytes - sink->written) {
    sink->overflow = true;
    return 0;
  }
  if (std::fwrite(data, 1, bytes, sink->out) != bytes) {
    sink->write_failed = true;
    return 0;
  }
  sink->written += bytes;
  if (sink->request->on_chunk) sink->request->on_chunk(bytes);
  return bytes;
}

}  // namespace

HttpReply fetch_text(const TextRequest& request) {
  init_curl_once();
  HttpReply reply;
  CurlEasy easy(curl_easy_init());
  // The reply's failure starts as other, so this early return already counts as a failure.
  if (!easy) return reply;
  CURL* h = easy.get();
  TextSink sink{&reply.body, request.max_body_bytes};
  // Redirects are not followed for the description: a 302 comes back as an ordinary reply with
  // that status, and Updater::check treats it as a server error.
  if (!common_options(h, request.url, request.user_agent, request.timeout_ms) ||
      curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_text) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) != CURLE_OK)
    return reply;
  CURLcode code = curl_easy_perform(h);
  reply = finish(h, code, std::move(reply));
  if (sink.overflow) reply.failure = HttpFailure::too_large;
  reply.body_bytes = reply.body.size();
  return reply;
}

HttpReply download_to_file(const DownloadRequest& request, std::FILE* out) {
  init_curl_once();
  HttpReply reply;
  CurlEasy easy(curl_easy_init());
  if (!easy) return reply;
  CURL* h = easy.get();
  FileSink sink{h, out, &request};
  // These come after common_options because they override its FAILONERROR. The size cap is kept
  // twice: curl refuses an announced length above it before the body, and write_file counts the
  // bytes when no length was given.
  if (!common_options(h, request.url, request.user_agent, request.timeout_ms) ||
      curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L) != CURLE_OK ||
      // Error pages are not written into the package file.
      curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes)) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_file) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) != CURLE_OK)
    return reply;
  CURLcode code = curl_easy_perform(h);
  // Curl may finish an empty body without calling write_file, so the start is reported here; the
  // started flag keeps it to one call.
  if (code == CURLE_OK && !sink.started && request.on_started) request.on_started(0);  // empty body
  reply = finish(h, code, std::move(reply));
  // A 404, say, leaves here with failure none and status 404, so the caller must check the status
  // as well.
  if (code == CURLE_HTTP_RETURNED_ERROR) reply.failure = HttpFailure::none;  // status tells
  if (sink.overflow) reply.failure = HttpFailure::too_large;
  if (sink.write_failed) reply.failure = HttpFailure::write;
  // fwrite may have left bytes in the stream's buffer, so a full disk can first show up at this
  // flush.
  if (reply.failure == HttpFailure::none && std::fflush(out) != 0) reply.failure = HttpFailure::write;
  reply.body_bytes = sink.written;
  return reply;
}

}  // namespace quarn::updater
