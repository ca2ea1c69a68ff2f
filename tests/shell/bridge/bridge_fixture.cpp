/*
 * Runs a real bridge server for the tests and talks to it with real HTTP and WebSocket clients.
 * The fixture writes UI and media files to a temporary folder, packs the UI, then serves it from
 * two threads; calls arriving there are recorded under a mutex before they are answered. The
 * WebSocket client has no thread of its own: its io_context advances only inside its blocking
 * methods. Messages that a caller was not looking for are kept in order, so a later read still
 * finds them.
 */
#include "shell/bridge/bridge_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_future.hpp>

namespace quarn::shell::bridge::test {
namespace fs = std::filesystem;
namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

// Works on bytes, so a UTF-8 character outside ASCII becomes several escapes.
std::string encode_component(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give a valid index into hex below.
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High half first: a space, 0x20, gives hex[2] and hex[0], hence %20.
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// The lookup ignores case. An absent header and an empty one both give an empty string.
std::string HttpReply::header(std::string_view name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : std::string(it->value());
}

namespace {

std::string patterned_bytes(std::size_t n) {
  std::string s(n, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
  // is 1792 + 1, which masks to 1. A range served from the wrong offset therefore shows up.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return s;
}

}  // namespace

BridgeFixture::BridgeFixture(std::function<void(BridgeOptions&)> adjust) {
  // The UI: pages, hashed assets and a Bible file under its own prefix.
  std::string script;
  for (int i = 0; i < 200; ++i) script += "export const line" + std::to_string(i) + " = 'slide';\n";
  ui_files = {
      {"/index.html", "<!doctype html><title>Quarn</title><script src=/assets/app.js></script>"},
      {"/output-desktop.html", "<!doctype html><title>Audience output</title>"},
      {"/assets/app.js", script},
      {"/assets/main-B3x_k9-Q.js", "export const main = 1;\n"},
      {"/assets/quarn-shell.js", "export const shell = 1;\n"},
      {"/assets/outfit-latin-Bc-8i84L.woff2", patterned_bytes(500)},
      {"/assets/style.css", "body { margin: 0 }\n"},
      {"/assets/logo.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
      {"/assets/font.woff2", patterned_bytes(3000)},
      {"/bible/kjv.json", R"({"books":[{"name":"Genesis"}]})"},
  };
  for (const auto& [served, bytes] : ui_files) {
    bool bible = served.starts_with("/bible/");
    // The rest of the path must be relative, since joining an absolute path would discard the
    // temporary folder. "/bible/kjv.json" loses 7 characters and becomes "kjv.json"; "/index.html"
    // loses only its slash.
    write_file(dir_.path() / (bible ? "bible" : "ui") / served.substr(bible ? 7 : 1), bytes);
  }
  pack_bytes_ = build_asset_pack(
      {{"/", dir_.path() / "ui"}, {"/bible/", dir_.path() / "bible"}});
  assets_ = AssetPack::parse(pack_bytes_);

  // The media folder, with neighbours a request must never reach.
  write_file(dir_.path() / "media" / "clip.mp4", patterned_bytes(300000));
  write_file(dir_.path() / "media" / "stills" / "Photo One.PNG", "png bytes");
  // The name media2 begins with "media", so a scope check comparing plain string prefixes would
  // let it through.
  write_file(dir_.path() / "media2" / "secret.txt", "sibling secret");
  write_file(dir_.path() / "outside" / "secret.mp4", "outside secret");
  fs::create_directories(dir_.path() / "media" / "folder");
  // The link lies inside the media folder but its target does not.
  fs::create_symlink(dir_.path() / "outside" / "secret.mp4", dir_.path() / "media" / "link.mp4");
  ::mkfifo((dir_.path() / "media" / "pipe.mp4").c_str(), 0600);
  // canonical() fails on a missing path, so the folder has to be created first. It also resolves
  // links in the temporary path itself.
  media_ = fs::canonical(dir_.path() / "media");

  BridgeOptions options;
  // Port 0 lets the system pick a free port; start() returns the one chosen.
  options.port = 0;
  options.content_security_policy = "default-src 'self'; script-src 'self'";
  options.media_scope = media_;
  // Runs after the defaults are set and before the server is built, so a test can override any of
  // them.
  if (adjust) adjust(options);

  server_ = std::make_unique<BridgeServer>(
      io_, options, assets_, windows_, events_,
      [this](const Caller& caller, std::string command, Json args, Responder respond) {
        RecordedCall call{caller, std::move(command), std::move(args)};
        CallAnswer answer;
        {
          std::lock_guard lock(calls_mutex_);
          calls_.push_back(call);
          // Copied under the lock and called after it is released, so an answer function may
          // itself use calls() or answer_calls_with() without deadlock.
          answer = answer_;
          if (!answer) {
            // Answer from another thread, as the shell does for pool commands.
            answer_threads_.emplace_back([call, respond = std::move(respond)] {
              respond(Outcome::success(
                  {{"command", call.command}, {"label", call.caller.window_label}}));
            });
            return;
          }
        }
        answer(call, std::move(respond));
      });
  // Started before the threads, because run() returns at once on a context without work.
  port_ = server_->start();
  for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
}

BridgeFixture::~BridgeFixture() {
  server_->stop();
  {
    // Keeps a handler still running on a bridge thread from growing the vector during the loop.
    std::lock_guard lock(calls_mutex_);
    for (auto& t : answer_threads_) t.join();
  }
  io_.stop();
  for (auto& t : threads_) t.join();
  // Destroyed only after the io threads are joined, so no handler is running on it.
  server_.reset();
}

// Applies to calls that arrive afterwards. An empty function brings back the default echo.
void BridgeFixture::answer_calls_with(CallAnswer answer) {
  std::lock_guard lock(calls_mutex_);
  answer_ = std::move(answer);
}

// Returns a copy, which the test can walk while bridge threads add more calls.
std::vector<RecordedCall> BridgeFixture::calls() const {
  std::lock_guard lock(calls_mutex_);
  return calls_;
}

std::size_t BridgeFixture::call_count() const {
  std::lock_guard lock(calls_mutex_);
  return calls_.size();
}

// Uses asynchronous operations with futures because the timeout of a tcp_stream does not apply to
// blocking ones. The runner thread drives them while this thread waits in get(), which throws on
// failure.
HttpReply BridgeFixture::request(http::verb method, std::string target,
                                 std::map<std::string, std::string> headers) {
  net::io_context ioc;
  // Keeps run() from returning in the gaps between operations.
  auto guard = net::make_work_guard(ioc);
  std::thread runner([&] { ioc.run(); });
  HttpReply reply;
  try {
    beast::tcp_stream stream(ioc);
    // Set once, so the ten seconds cover connecting, writing and reading together.
    stream.expires_after(10s);
    stream.async_connect(tcp::endpoint(net::ip::address_v4::loopback(), port_), net::use_future)
        .get();
    http::request<http::string_body> req{method, target, 11};
    // The map compares case, so the key must be spelled "Host" to replace the default.
    if (!headers.contains("Host")) req.set(http::field::host, host());
    for (const auto& [name, value] : headers)
      if (!value.empty()) req.insert(name, value);
    http::async_write(stream, req, net::use_future).get();
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(boost::none);
    // A HEAD reply may announce a length without sending a body; without this the read would wait
    // for those bytes.
    if (method == http::verb::head) parser.skip(true);
    http::async_read(stream, buffer, parser, net::use_future).get();
    auto response = parser.release();
    reply.status = response.result_int();
    reply.headers = response.base();
    reply.body = std::move(response.body());
  } catch (...) {
    // The runner must be joined before the exception leaves, since destroying a joinable thread
    // ends the program.
    guard.reset();
    ioc.stop();
    runner.join();
    throw;
  }
  guard.reset();
  ioc.stop();
  runner.join();
  return reply;
}

// ------------------------------------------------------------------ WsClient

WsClient::WsClient() : ws_(io_) {}

WsClient::~WsClient() {
  beast::error_code ec;
  // Drops the connection without a close handshake; the error is ignored because the socket may
  // already be closed.
  beast::get_lowest_layer(ws_).socket().close(ec);
}

namespace {
// The context stops whenever it runs out of work and must be restarted before it can run again.
// Handlers run on this same thread, so a plain bool is enough, and a pending read may also
// complete here and fill ready_.
void run_until(net::io_context& io, const bool& done) {
  while (!done) {
    if (io.stopped()) io.restart();
    io.run_one();
  }
}
}  // namespace

unsigned WsClient::connect(std::uint16_t port, std::optional<std::string> origin,
                           std::optional<std::string> host, std::string target) {
  auto own_host = "localhost:" + std::to_string(port);
  // A missing origin takes the default, while an empty string stays empty and makes the decorator
  // below remove the header.
  std::string origin_value = origin.value_or("http://" + own_host);
  std::string host_value = host.value_or(own_host);
  auto& stream = beast::get_lowest_layer(ws_);
  stream.expires_after(10s);
  bool done = false;
  beast::error_code ec;
  stream.async_connect(tcp::endpoint(net::ip::address_v4::loopback(), port),
                       [&](beast::error_code e) { ec = e, done = true; });
  run_until(io_, done);
  if (ec) throw beast::system_error(ec);

  // The decorator sees the request after the handshake has filled it in, which is why it can
  // remove the Host header again.
  ws_.set_option(websocket::stream_base::decorator([origin_value, host_value](
                                                       websocket::request_type& request) {
    if (origin_value.empty()) request.erase(http::field::origin);
    else request.set(http::field::origin, origin_value);
    if (host_value.empty()) request.erase(http::field::host);
  }));
  websocket::response_type response;
  done = false;
  ws_.async_handshake(response, host_value.empty() ? "unused" : host_value, target,
                      [&](beast::error_code e) { ec = e, done = true; });
  run_until(io_, done);
  // Lifts the ten-second limit, which would otherwise cut off later reads on this connection.
  stream.expires_never();
  // A refusal is a normal result here, such as 403 or 404; other errors throw.
  if (ec == websocket::error::upgrade_declined) return response.result_int();
  if (ec) throw beast::system_error(ec);
  return response.result_int();
}

// Blocks until the write ends, so the buffer over text stays valid. A write error is not reported
// here; the end of the connection shows up in the next read.
void WsClient::send_text(const std::string& text) {
  bool done = false;
  beast::error_code ec;
  ws_.text(true);
  ws_.async_write(net::buffer(text), [&](beast::error_code e, std::size_t) { ec = e, done = true; });
  run_until(io_, done);
}

void WsClient::send_binary(const std::vector<std::uint8_t>& bytes) {
  bool done = false;
  beast::error_code ec;
  ws_.binary(true);
  ws_.async_write(net::buffer(bytes), [&](beast::error_code e, std::size_t) { ec = e, done = true; });
  run_until(io_, done);
}

void WsClient::hello(const std::string& secret) {
  send_text(Json{{"type", "hello"}, {"secret", secret}}.dump());
}

// A stream allows one outstanding read, which reading_ tracks. A read that outlasts a timeout
// stays pending, and a later call picks up its result.
void WsClient::start_read() {
  reading_ = true;
  ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
    reading_ = false;
    WsInbound in;
    if (ec) {
      in.error = ec;
      in.close_code = ws_.reason().code;
    } else {
      in.ok = true;
      in.text = ws_.got_text();
      in.data = beast::buffers_to_string(buffer_.data());
      // Without this the next message would be appended to the bytes of this one.
      buffer_.consume(buffer_.size());
    }
    ready_ = std::move(in);
  });
}

std::optional<WsInbound> WsClient::next(std::chrono::milliseconds timeout) {
  // Messages set aside by next_of_type() come first, to preserve arrival order.
  if (!kept_.empty()) {
    auto out = std::move(kept_.front());
    kept_.pop_front();
    return out;
  }
  if (!ready_ && !reading_) start_read();
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ready_ && std::chrono::steady_clock::now() < deadline) {
    if (io_.stopped()) io_.restart();
    io_.run_one_until(deadline);
  }
  if (!ready_) return std::nullopt;
  auto out = std::move(ready_);
  // Moving out of an optional leaves it engaged, so it must be cleared or the next call would
  // return an empty shell of this message.
  ready_.reset();
  return out;
}

namespace {
bool has_type(const WsInbound& in, std::string_view type) {
  if (!in.ok || !in.text) return false;
  // Parsing without exceptions gives a discarded value for bad JSON, which then fails the object
  // test.
  auto frame = Json::parse(in.data, nullptr, false);
  return frame.is_object() && frame.value("type", "") == type;
}
}  // namespace

std::optional<Json> WsClient::next_of_type(std::string_view type, std::chrono::milliseconds timeout) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (has_type(*it, type)) {
      auto frame = it->json();
      kept_.erase(it);
      return frame;
    }
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The time left is worked out again for each message, so a stream of other types cannot extend
    // the wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return std::nullopt;
    if (!ready_ && !reading_) start_read();
    while (!ready_ && std::chrono::steady_clock::now() < deadline) {
      if (io_.stopped()) io_.restart();
      io_.run_one_until(deadline);
    }
    if (!ready_) return std::nullopt;
    auto in = std::move(*ready_);
    ready_.reset();
    if (!in.ok) {
      kept_.push_back(std::move(in));  // the end of the connection stays visible
      return std::nullopt;
    }
    if (has_type(in, type)) return in.json();
    kept_.push_back(std::move(in));
  }
}

// Ignores the result, so closing an already ended connection simply returns.
void WsClient::close() {
  bool done = false;
  ws_.async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
  run_until(io_, done);
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // One last check counts a condition that came true during the final sleep, and makes a zero
  // timeout still test once.
  return condition();
}

// Lays out a four-byte big-endian length, the JSON header, then the raw bytes. The length covers
// the header alone: a header of 300 bytes starts the frame with 0, 0, 1, 44, however long the tail
// is.
std::vector<std::uint8_t> binary_frame(const Json& header, const std::vector<std::uint8_t>& bytes) {
  auto text = header.dump();
  auto n = static_cast<std::uint32_t>(text.size());
  std::vector<std::uint8_t> frame(4 + text.size() + bytes.size());
  frame[0] = static_cast<std::uint8_t>(n >> 24);
  frame[1] = static_cast<std::uint8_t>(n >> 16);
  frame[2] = static_cast<std::uint8_t>(n >> 8);
  frame[3] = static_cast<std::uint8_t>(n);
  std::copy(text.begin(), text.end(), frame.begin() + 4);
  std::copy(bytes.begin(), bytes.end(), frame.begin() + 4 + static_cast<std::ptrdiff_t>(text.size()));
  return frame;
}

}  // namespace quarn::shell::bridge::test
