/*
 * Finds the server's sockets inside this process by walking /proc/self/fd and asking the kernel
 * about each descriptor, then reads options off them. An accepted socket is recognised by
 * endpoints that are the client's swapped round, and a listening one by its port. The public
 * probes combine such a search with repeated reading under one deadline, since both the accept and
 * the option may come after the client's connect has returned.
 */
#include "support/socket_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace quarn::test {
namespace {

// Both sides are in network byte order and compare without conversion; the structure's padding is
// left out on purpose.
bool same_endpoint(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_family == b.sin_family && a.sin_port == b.sin_port &&
         a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// Also serves as the filter for the directory walk: files, pipes and unconnected sockets fail one
// of the two calls, and other address families fail the last check. The size is set again because
// getsockname overwrites it.
bool endpoints(int fd, sockaddr_in& local, sockaddr_in& peer) {
  socklen_t size = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) return false;
  size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  return local.sin_family == AF_INET;
}

}  // namespace

// The caller owns the returned descriptor. Success means the kernel finished the handshake, which
// can be before the server calls accept.
int connect_loopback(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {

// The accepted socket in this process whose endpoints mirror `client_fd`'s.
std::optional<int> accepted_socket(int client_fd, std::chrono::milliseconds wait) {
  sockaddr_in client_local{}, client_peer{};
  if (!endpoints(client_fd, client_local, client_peer)) return std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + wait;
  do {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
      int fd = std::atoi(entry.path().filename().c_str());
      if (fd == client_fd) continue;
      sockaddr_in local{}, peer{};
      if (!endpoints(fd, local, peer)) continue;
      // With a client at port 40000 connected to port 8080, the match is the socket whose local
      // port is 8080 and whose peer port is 40000.
      if (same_endpoint(local, client_peer) && same_endpoint(peer, client_local)) return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

// The listening socket in this process bound to `port`.
std::optional<int> listening_socket(std::uint16_t port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = std::atoi(entry.path().filename().c_str());
    int listening = 0;
    socklen_t size = sizeof listening;
    // Descriptors that are not sockets fail the call, and connected sockets answer 0.
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_in local{};
    size = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) continue;
    if (local.sin_family == AF_INET && ntohs(local.sin_port) == port) return fd;
  }
  return std::nullopt;
}

bool close_on_exec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// The server tunes a socket on its accept thread just after accept(2) returns
// it, so a probe can see the socket a moment before; a property counts once it
// holds within the wait, and its last reading is the answer otherwise.
template <typename Read>
std::optional<bool> holds_within(std::chrono::steady_clock::time_point deadline, Read read) {
  for (;;) {
    std::optional<bool> value = read();
    // A failed reading ends the wait at once, as does a true one; only false is tried again.
    if (!value || *value || std::chrono::steady_clock::now() >= deadline) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

std::optional<bool> accepted_nodelay(int client_fd, std::chrono::milliseconds wait) {
  // Taken before the search, so finding the socket and waiting for its option share one allowance.
  // A socket found late still gets one reading.
  auto deadline = std::chrono::steady_clock::now() + wait;
  auto fd = accepted_socket(client_fd, wait);
  if (!fd) return std::nullopt;
  return holds_within(deadline, [&]() -> std::optional<bool> {
    int value = 0;
    socklen_t size = sizeof value;
    if (::getsockopt(*fd, IPPROTO_TCP, TCP_NODELAY, &value, &size) != 0) return std::nullopt;
    return value != 0;
  });
}

std::optional<bool> server_sockets_close_on_exec(int client_fd, std::chrono::milliseconds wait) {
  sockaddr_in local{}, peer{};
  if (!endpoints(client_fd, local, peer)) return std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + wait;
  auto accepted = accepted_socket(client_fd, wait);
  // The port the client is connected to is the one the server listens on.
  auto listening = listening_socket(ntohs(peer.sin_port));
  if (!accepted || !listening) return std::nullopt;
  return holds_within(deadline, [&]() -> std::optional<bool> {
    return close_on_exec(*accepted) && close_on_exec(*listening);
  });
}

}  // namespace quarn::test
