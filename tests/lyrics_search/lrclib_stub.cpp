/*
 * Runs a tiny HTTP server on one background thread. The constructor binds and listens before it
 * starts serve(), which accepts connections and hands them to handle() one at a time; that reads a
 * request up to its blank line, stores the head and sends the current reply. Each wait for input
 * goes through wait_readable(), which is how the destructor's stop flag ends the thread.
 */
#include "lyrics_search/lrclib_stub.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <stdexcept>

namespace quarn::lyrics_search::test {
namespace {

// Upper limit on one poll, and so roughly on how long a waiting thread takes to notice stopping_.
constexpr int kPollSliceMs = 20;

util::UniqueFd bound_loopback_socket(std::uint16_t& port) {
  util::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one into address,
  // in network byte order.
  address.sin_port = 0;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("bind failed");
  socklen_t length = sizeof address;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

LrclibStub::LrclibStub() {
  listener_ = bound_loopback_socket(port_);
  if (::listen(listener_.get(), 16) != 0) throw std::runtime_error("listen failed");
  // Started last because serve() uses listener_ at once. Clients that connect before the first
  // accept wait in the listen backlog.
  thread_ = std::thread([this] { serve(); });
}

LrclibStub::~LrclibStub() {
  // The flag must be set before the join, or serve() would never return. The join in turn keeps
  // the members alive until the thread has finished with them.
  stopping_ = true;
  thread_.join();
}

void LrclibStub::set_reply(StubReply reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

std::vector<std::string> LrclibStub::heads() const {
  std::lock_guard lock(mutex_);
  return heads_;
}

bool LrclibStub::wait_readable(int fd) const {
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    // A hang-up or socket error also makes poll return above zero; the recv that follows then
    // reports it. Time-outs and interrupted polls just go round again.
    if (::poll(&p, 1, kPollSliceMs) > 0) return true;
  }
  return false;
}

void LrclibStub::serve() {
  while (wait_readable(listener_.get())) {
    util::UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection) handle(std::move(connection));
  }
}

void LrclibStub::handle(util::UniqueFd connection) {
  std::string received;
  std::size_t head_end;
  // A head can arrive in several pieces, so the whole text is searched again after each recv.
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    if (!wait_readable(connection.get())) return;
    char buffer[4096];
    auto n = ::recv(connection.get(), buffer, sizeof buffer, 0);
    if (n <= 0) return;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  StubReply reply;
  {
    // The head is stored before anything is sent, so a client that has its answer will find its
    // request in heads(). The reply is copied so that the lock is not held while sending.
    std::lock_guard lock(mutex_);
    heads_.push_back(received.substr(0, head_end));
    reply = reply_;
  }
  if (reply.silent) {
    // Hold the connection open until the client gives up (or the stub stops).
    char buffer[256];
    while (wait_readable(connection.get()) && ::recv(connection.get(), buffer, sizeof buffer, 0) > 0) {
    }
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Stub\r\n" +
                    "Content-Type: application/json\r\n" +
                    "Content-Length: " + std::to_string(reply.body.size()) + "\r\n" +
                    "Connection: close\r\n\r\n" + reply.body;
  std::size_t sent = 0;
  while (sent < out.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the test process. send may also take only part of the data, hence the loop.
    auto n = ::send(connection.get(), out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::uint16_t closed_loopback_port() {
  std::uint16_t port = 0;
  bound_loopback_socket(port);  // closed again when the owner goes out of scope
  return port;
}

std::string request_line(const std::string& head) { return head.substr(0, head.find("\r\n")); }

std::string header_value(const std::string& head, const std::string& name) {
  // The colon is part of the match, so asking for "Accept" does not find "Accept-Encoding".
  const std::string wanted = lower(name) + ":";
  std::size_t start = head.find("\r\n");
  while (start != std::string::npos) {
    start += 2;
    std::size_t end = head.find("\r\n", start);
    std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (lower(line.substr(0, wanted.size())) == wanted) {
      std::string value = line.substr(wanted.size());
      while (!value.empty() && value.front() == ' ') value.erase(value.begin());
      return value;
    }
    start = end;
  }
  return {};
}

}  // namespace quarn::lyrics_search::test
