#include "shell/window_host/devtools_page_client.h"

#include <stdexcept>

#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include "shell/window_host/page_server.h"

namespace quarn::test {

DevToolsPageClient::DevToolsPageClient(std::uint16_t devtools_port, const std::string& url_suffix) {
  std::string socket_path;
  for (const auto& target : shell::Json::parse(http_get(devtools_port, "/json/list"))) {
    if (target.value("type", "") == "page" && target.value("url", "").ends_with(url_suffix)) {
      std::string ws = target.value("webSocketDebuggerUrl", "");
      auto path = ws.find("/devtools/");
      if (path != std::string::npos) socket_path = ws.substr(path);
    }
  }
  if (socket_path.empty()) throw std::runtime_error("no page ending with " + url_suffix);
  boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), devtools_port);
  socket_.next_layer().connect(endpoint);
  socket_.handshake("127.0.0.1:" + std::to_string(devtools_port), socket_path);
}

shell::Json DevToolsPageClient::call(const std::string& method, const shell::Json& params) {
  std::uint64_t id = next_id_++;
  socket_.text(true);
  socket_.write(boost::asio::buffer(shell::Json{{"id", id}, {"method", method}, {"params", params}}.dump()));
  for (;;) {
    boost::beast::flat_buffer buffer;
    socket_.read(buffer);
    auto message = shell::Json::parse(boost::beast::buffers_to_string(buffer.data()));
    if (message.value("id", std::uint64_t{0}) != id) continue;  // an event, or an older answer
    if (message.contains("error")) throw std::runtime_error(message["error"].value("message", "failed"));
    return message.value("result", shell::Json::object());
  }
}

void DevToolsPageClient::drop_files(const std::vector<std::string>& paths, int x, int y) {
  shell::Json data = {{"items", shell::Json::array()}, {"files", paths}, {"dragOperationsMask", 1}};
  for (const char* type : {"dragEnter", "dragOver", "drop"})
    call("Input.dispatchDragEvent", {{"type", type}, {"x", x}, {"y", y}, {"data", data}});
}

}  // namespace quarn::test
