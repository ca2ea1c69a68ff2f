/*
 * Speaks HTTP/1.1 over blocking IPv4 sockets, with requests built as plain strings and replies
 * parsed by hand. exchange() opens a connection, sends one text and reads one reply; a test that
 * needs finer steps can hold a RawConnection and call send and read_reply itself. Bytes received
 * beyond one reply stay in pending_, where the next read_reply starts. When connecting fails, fd_
 * is -1, send does nothing and read_reply returns status 0.
 */
#include "clicker_server/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace quarn::clicker::test {

RawConnection::RawConnection(const std::string& source) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(17890);
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd_);
    // Keeps the destructor from closing the same descriptor number a second time.
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

void RawConnection::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a write to a
    // closed peer return an error instead of raising SIGPIPE, which would end the test process.
    auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

Reply RawConnection::read_reply(std::chrono::seconds timeout) {
  Reply reply;
  auto started = std::chrono::steady_clock::now();
  if (fd_ < 0) return reply;
  // The limit holds for each recv, not for the whole reply, so a slow trickle of bytes can take
  // longer than timeout.
  timeval tv{static_cast<time_t>(timeout.count()), 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  auto fill = [&]() {
    char buffer[8192];
    auto n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  std::size_t head_end;
  while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos) {
    if (!fill()) {
      reply.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      return reply;
    }
  }
  std::string head = pending_.substr(0, head_end);
  pending_.erase(0, head_end + 4);
  auto line_end = head.find("\r\n");
  auto status_line = head.substr(0, line_end);
  // In "HTTP/1.1 200 OK" the first space is at 8, so the three characters from 9 give 200.
  reply.status = std::stoi(status_line.substr(status_line.find(' ') + 1, 3));
  std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    auto next = head.find("\r\n", pos);
    if (next == std::string::npos) next = head.size();
    auto line = head.substr(pos, next - pos);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      reply.headers[name] = value;
    }
    pos = next + 2;
  }
  // Without a Content-Length the body stays empty, and bytes after the head remain in pending_.
  std::size_t length = reply.headers.count("content-length") ? std::stoul(reply.headers["content-length"]) : 0;
  // Ends early on a close or timeout, so the body can be shorter than announced.
  while (pending_.size() < length && fill()) {
  }
  reply.body = pending_.substr(0, length);
  pending_.erase(0, std::min(length, pending_.size()));
  reply.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  return reply;
}

Reply exchange(const std::string& raw, const std::string& source) {
  RawConnection connection(source);
  connection.send(raw);
  return connection.read_reply();
}

std::string get_request(const std::string& path, const std::string& extra_headers) {
  // extra_headers is pasted in as it is, so each of its lines must bring its own CRLF; the last
  // CRLF here then makes the blank line that ends the head.
  return "GET " + path + " HTTP/1.1\r\nHost: " + kServerHost + "\r\n" + extra_headers + "\r\n";
}

std::string post_request(const std::string& path, const std::string& body,
                         const std::string& extra_headers, const std::string& content_type) {
  std::string origin = extra_headers.find("Origin:") == std::string::npos
                           ? std::string("Origin: http://") + kServerHost + "\r\n"
                           : std::string();
  std::string type = content_type.empty() ? "" : "Content-Type: " + content_type + "\r\n";
  return "POST " + path + " HTTP/1.1\r\nHost: " + kServerHost + "\r\n" + origin + type + extra_headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace quarn::clicker::test
