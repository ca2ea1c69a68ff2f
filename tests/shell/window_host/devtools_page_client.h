#pragma once
// A second DevTools client for one page, over the test-mode DevTools port:
// what an end-to-end driver (or the user's own hands) does to a window,
// from outside the window host.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket.hpp>

#include "shell/outcome.h"

namespace quarn::test {

class DevToolsPageClient {
 public:
  // Attaches to the page target whose address ends with url_suffix. Throws
  // std::runtime_error when there is none.
  DevToolsPageClient(std::uint16_t devtools_port, const std::string& url_suffix);
  // Sends one command and waits for its answer; throws with Chromium's error text.
  shell::Json call(const std::string& method, const shell::Json& params = shell::Json::object());
  // A user's drag of these files from outside the window, dropped at (x, y).
  void drop_files(const std::vector<std::string>& paths, int x = 40, int y = 40);

 private:
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> socket_{io_};
  std::uint64_t next_id_ = 1;
};

}  // namespace quarn::test
