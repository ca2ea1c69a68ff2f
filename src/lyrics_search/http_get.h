#pragma once
// One HTTP GET with libcurl: its own easy handle and connection per call, a
// total time-out, no redirects, a cap on the body, certificates verified.
#include <cstddef>
#include <string>
#include <vector>

namespace quarn::lyrics_search {

struct HttpGetRequest {
  std::string url;
  std::string user_agent;
  std::vector<std::string> headers;  // "Name: value"
  long timeout_ms = 10'000;
  std::size_t max_body_bytes = 4 * 1024 * 1024;
};

struct HttpGetReply {
  enum class Failure {
    none,        // an answer arrived: status and body are set
    connection,  // no connection could be made (refused, name not resolved)
    other,       // anything else: time-out, TLS, oversized body, no handle
  };
  Failure failure = Failure::other;
  long status = 0;
  std::string body;
};

HttpGetReply http_get(const HttpGetRequest& request);

}  // namespace quarn::lyrics_search
