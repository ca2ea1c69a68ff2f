#pragma once
// The updater's two HTTP GETs over libcurl: the update description (small,
// held in memory) and the package (streamed to a file with progress). Each
// call has its own easy handle, a total time limit and certificate checks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace quarn::updater {

enum class HttpFailure {
  none,        // a whole answer arrived; see status
  connection,  // no connection (refused, name not resolved)
  timed_out,   // the time limit ran out
  truncated,   // the body ended before its announced length
  too_large,   // the body went past the cap
  write,       // the local file could not be written
  other,       // TLS, protocol, no handle
};

struct HttpReply {
  HttpFailure failure = HttpFailure::other;
  long status = 0;
  std::string body;              // fetch_text only
  std::uint64_t body_bytes = 0;  // bytes received
};

struct TextRequest {
  std::string url;
  std::string user_agent;
  long timeout_ms = 30'000;
  std::size_t max_body_bytes = 1024 * 1024;
};
HttpReply fetch_text(const TextRequest& request);

struct DownloadRequest {
  std::string url;
  std::string user_agent;
  long timeout_ms = 30 * 60'000;
  std::uint64_t max_body_bytes = 1024ull * 1024 * 1024;
  // Called once when the answer's head is in: the announced length, if any.
  std::function<void(std::optional<std::uint64_t> content_length)> on_started;
  // Called for every piece written.
  std::function<void(std::size_t chunk_bytes)> on_chunk;
};
// Writes the body to `out` (an open file the caller owns). Redirects are
// followed to https addresses only (and to http ones for a loopback address).
HttpReply download_to_file(const DownloadRequest& request, std::FILE* out);

}  // namespace quarn::updater
