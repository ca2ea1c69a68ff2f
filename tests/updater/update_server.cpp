/*
 * Runs a small HTTP server on a loopback port, with one thread that answers one connection at a
 * time. A test registers routes with set() while that thread looks them up by request path, copies
 * the match and sends it as the route dictates. Every wait for input is cut into short polls, so
 * the destructor can stop the thread.
 */
#include "updater/update_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Routes name only the fields a case changes; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quarn::updater::test {
namespace {

constexpr int kPollSliceMs = 20;

bool send_all(int fd, const char* data, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung
    // up into an error return instead of a SIGPIPE that would end the test process.
    auto n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string hex(std::size_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%zx", value);
  return buffer;
}

}  // namespace

UpdateServer::UpdateServer() {
  listener_ = util::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener_) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("bind failed");
  // The port was left at zero, so the kernel chose a free one at bind; it is read back here for
  // url().
  socklen_t length = sizeof address;
  ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (::listen(listener_.get(), 16) != 0) throw std::runtime_error("listen failed");
  // Started last, because serve() uses the listening socket at once.
  thread_ = std::thread([this] { serve(); });
}

UpdateServer::~UpdateServer() {
  // Must come before the join, or serve() would keep polling and the join would not return.
  stopping_ = true;
  thread_.join();
}

void UpdateServer::set(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::vector<std::string> UpdateServer::requested_paths() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool UpdateServer::wait_readable(int fd) const {
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    // A hang-up or socket error also counts as readable; the accept or recv that follows then
    // reports it. False is returned only when the server is stopping.
    if (::poll(&p, 1, kPollSliceMs) > 0) return true;
  }
  return false;
}

void UpdateServer::serve() {
  while (wait_readable(listener_.get())) {
    util::UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection) handle(std::move(connection));
  }
}

void UpdateServer::handle(util::UniqueFd connection) {
  std::string received;
  // A request may arrive in several parts, so reading goes on until the blank line that ends the
  // headers.
  while (received.find("\r\n\r\n") == std::string::npos) {
    if (!wait_readable(connection.get())) return;
    char buffer[4096];
    auto n = ::recv(connection.get(), buffer, sizeof buffer, 0);
    if (n <= 0) return;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET <path> HTTP/1.1"
  const auto first_space = received.find(' ');
  // For "GET /desktop/update.json HTTP/1.1" the spaces are at 3 and 24, which gives the 20
  // characters from position 4.
  const auto second_space = received.find(' ', first_space + 1);
  const std::string path = received.substr(first_space + 1, second_space - first_space - 1);
  Route route;
  bool found = false;
  {
    // The route is copied so that a slow body is sent without holding the lock. Paths without a
    // route are recorded as well.
    std::lock_guard lock(mutex_);
    requests_.push_back(path);
    if (auto it = routes_.find(path); it != routes_.end()) {
      route = it->second;
      found = true;
    }
  }
  if (!found) route = Route{.status = 404, .body = "not found"};
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + " Stub\r\nConnection: close\r\n";
  if (route.chunked) head += "Transfer-Encoding: chunked\r\n";
  else head += "Content-Length: " + std::to_string(route.announced_length.value_or(route.body.size())) + "\r\n";
  head += "\r\n";
  if (!send_all(connection.get(), head.data(), head.size())) return;
  // piece_bytes is the step of this loop and must be above zero.
  for (std::size_t at = 0; at < route.body.size(); at += route.piece_bytes) {
    if (stopping_) return;
    const std::size_t n = std::min(route.piece_bytes, route.body.size() - at);
    std::string piece = route.body.substr(at, n);
    // A chunk is its size in hex, a line break, the data and another line break; 8192 bytes are
    // announced as "2000".
    if (route.chunked) piece = hex(n) + "\r\n" + piece + "\r\n";
    if (!send_all(connection.get(), piece.data(), piece.size())) return;
    if (route.pause.count() > 0) std::this_thread::sleep_for(route.pause);
  }
  if (route.chunked) send_all(connection.get(), "0\r\n\r\n", 5);
  ::shutdown(connection.get(), SHUT_WR);
}

}  // namespace quarn::updater::test
