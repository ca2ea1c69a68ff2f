#pragma once
// A real bridge server on a free loopback port, with a UI pack and a media
// tree built in a temporary folder, and real Beast clients to talk to it.
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "shell/asset_pack.h"
#include "shell/bridge/bridge_server.h"
#include "shell/event_hub.h"
#include "shell/window_registry.h"
#include "support/temp_dir.h"

namespace quarn::shell::bridge::test {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using namespace std::chrono_literals;

class TempDir : public quarn::test::TempDir {
 public:
  TempDir() : quarn::test::TempDir("quarn-bridge") {}
};
using quarn::test::read_file;
using quarn::test::write_file;
// encodeURIComponent, as the UI turns a path into a media URL.
std::string encode_component(std::string_view text);

// One call the server handed to the InvokeFn.
struct RecordedCall {
  Caller caller;
  std::string command;
  Json args;
};

// What the test's InvokeFn does with a call; the default echoes the call
// back from another thread, as the shell answers from the pool.
using CallAnswer = std::function<void(const RecordedCall&, Responder)>;

struct HttpReply {
  unsigned status = 0;
  http::fields headers;
  std::string body;
  std::string header(std::string_view name) const;
};

class BridgeFixture {
 public:
  explicit BridgeFixture(std::function<void(BridgeOptions&)> adjust = {});
  ~BridgeFixture();

  std::uint16_t port() const { return port_; }
  std::string host() const { return "localhost:" + std::to_string(port_); }
  std::string origin() const { return server_->origin(); }
  const std::filesystem::path& root() const { return dir_.path(); }
  const std::filesystem::path& media() const { return media_; }
  BridgeServer& server() { return *server_; }
  WindowRegistry& windows() { return windows_; }
  EventHub& events() { return events_; }

  void answer_calls_with(CallAnswer answer);
  std::vector<RecordedCall> calls() const;
  std::size_t call_count() const;

  // A request on a fresh connection. Headers with an empty value are left out;
  // Host defaults to host() unless given (an empty value sends none).
  HttpReply request(http::verb method, std::string target,
                    std::map<std::string, std::string> headers = {});
  HttpReply get(std::string target, std::map<std::string, std::string> headers = {}) {
    return request(http::verb::get, std::move(target), std::move(headers));
  }

  // Files of the UI pack, by served path, with their original bytes.
  std::map<std::string, std::string> ui_files;

 private:
  TempDir dir_;
  std::filesystem::path media_;
  std::string pack_bytes_;
  AssetPack assets_;
  WindowRegistry windows_;
  EventHub events_;
  boost::asio::io_context io_;
  std::unique_ptr<BridgeServer> server_;
  std::vector<std::thread> threads_;
  std::uint16_t port_ = 0;

  mutable std::mutex calls_mutex_;  // guards calls_ and answer_
  std::vector<RecordedCall> calls_;
  CallAnswer answer_;
  std::vector<std::thread> answer_threads_;
};

// One inbound WebSocket message or the end of the connection.
struct WsInbound {
  bool ok = false;  // a message arrived
  bool text = false;
  std::string data;
  boost::beast::error_code error;      // set when the connection ended
  unsigned close_code = 0;             // the peer's close code, if it sent one
  Json json() const { return Json::parse(data); }
};

class WsClient {
 public:
  WsClient();
  ~WsClient();
  // Upgrades to `target`; on refusal answers the HTTP status of the refusal.
  // Origin and Host default to the fixture's own; an empty value sends none.
  unsigned connect(std::uint16_t port, std::optional<std::string> origin = std::nullopt,
                   std::optional<std::string> host = std::nullopt, std::string target = "/ipc");
  void send_text(const std::string& text);
  void send_binary(const std::vector<std::uint8_t>& bytes);
  void hello(const std::string& secret);
  // The next message, or nullopt when none came within `timeout`.
  std::optional<WsInbound> next(std::chrono::milliseconds timeout = 3000ms);
  // The first message whose "type" is `type`; others met on the way are kept
  // for later calls, in order.
  std::optional<Json> next_of_type(std::string_view type, std::chrono::milliseconds timeout = 3000ms);
  void close();

 private:
  void start_read();
  boost::asio::io_context io_;
  websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  bool reading_ = false;
  std::optional<WsInbound> ready_;
  std::deque<WsInbound> kept_;
};

// Waits until `condition` holds or `timeout` passes; answers the final value.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 3000ms);

// The frame layout of binary invoke frames.
std::vector<std::uint8_t> binary_frame(const Json& header, const std::vector<std::uint8_t>& bytes);

}  // namespace quarn::shell::bridge::test
