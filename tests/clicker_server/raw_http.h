#pragma once
// A deliberately plain HTTP client over a raw socket, so tests can send
// exactly the bytes they mean (odd Host headers, partial bodies, slow heads)
// from a chosen loopback source address.
#include <chrono>
#include <map>
#include <string>

namespace quarn::clicker::test {

inline constexpr const char* kServerHost = "127.0.0.1:17890";

struct Reply {
  int status = 0;  // 0: the connection closed without an answer
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
  std::chrono::milliseconds took{0};
};

// An open connection from `source` to 127.0.0.1:17890.
class RawConnection {
 public:
  explicit RawConnection(const std::string& source = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  void send(const std::string& bytes);
  Reply read_reply(std::chrono::seconds timeout = std::chrono::seconds(30));

 private:
  int fd_ = -1;
  std::string pending_;
};

Reply exchange(const std::string& raw, const std::string& source = "127.0.0.1");

// A request text with Host 127.0.0.1:17890 (and that Origin for POST unless
// extra headers already name one).
std::string get_request(const std::string& path, const std::string& extra_headers = "");
std::string post_request(const std::string& path, const std::string& body,
                         const std::string& extra_headers = "",
                         const std::string& content_type = "application/json");

}  // namespace quarn::clicker::test
