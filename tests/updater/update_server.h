#pragma once
// A loopback stand-in for the maker's update server: serves the update
// description and the package at chosen paths, and can misbehave the ways a
// real server or network does (an error status, a body cut short of its
// announced length, a body that trickles in too slowly).
//
// Lock: mutex_ guards routes_ and requests_, shared by the test and the serving thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "util/unique_fd.h"

namespace quarn::updater::test {

struct Route {
  int status = 200;
  std::string body;
  // Announce this Content-Length instead of the body's (more: a cut-short body).
  std::optional<std::size_t> announced_length;
  bool chunked = false;  // no Content-Length at all
  // Sent in pieces of this size with this pause between them.
  std::size_t piece_bytes = 64 * 1024;
  std::chrono::milliseconds pause{0};
};

class UpdateServer {
 public:
  UpdateServer();
  ~UpdateServer();
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  void set(const std::string& path, Route route);
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<std::string> requested_paths() const;

 private:
  void serve();
  void handle(util::UniqueFd connection);
  bool wait_readable(int fd) const;

  util::UniqueFd listener_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace quarn::updater::test
