#pragma once
// A loopback stand-in for the lyrics service: answers every request on
// 127.0.0.1:<port> with the reply it was given (or not at all) and keeps each
// request's head so tests can check exactly what was sent.
//
// Lock: mutex_ guards reply_ and heads_, shared by the test and the serving thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/unique_fd.h"

namespace quarn::lyrics_search::test {

struct StubReply {
  int status = 200;
  std::string body = "[]";
  bool silent = false;  // read the request, then never answer
};

class LrclibStub {
 public:
  LrclibStub();
  ~LrclibStub();
  LrclibStub(const LrclibStub&) = delete;
  LrclibStub& operator=(const LrclibStub&) = delete;

  void set_reply(StubReply reply);
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The request heads received so far (request line and headers, CRLF-separated).
  std::vector<std::string> heads() const;

 private:
  void serve();
  void handle(util::UniqueFd connection);
  bool wait_readable(int fd) const;  // false once stopping

  util::UniqueFd listener_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  StubReply reply_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

// A loopback port nothing listens on (bound, then closed again).
std::uint16_t closed_loopback_port();

// The value of header `name` (case-insensitive) in a request head; empty when absent.
std::string header_value(const std::string& head, const std::string& name);
// The first line of a request head.
std::string request_line(const std::string& head);

}  // namespace quarn::lyrics_search::test
