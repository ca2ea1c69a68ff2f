#include "shell/bridge/http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <openssl/crypto.h>

#include "shell/bridge/bridge_log.h"
#include "shell/bridge/ipc_session.h"
#include "shell/bridge/media_route.h"
#include "shell/bridge/page_routes.h"
#include "shell/bridge/request_checks.h"

namespace quarn::shell::bridge {
namespace net = boost::asio;
namespace beast = boost::beast;

namespace {
constexpr std::uint32_t kHeaderLimitBytes = 16 * 1024;
// Only GET and HEAD are served, so no request has a reason to carry a body.
constexpr std::uint64_t kBodyLimitBytes = 8 * 1024;
// Time allowed for the client to take each chunk of an answer (a paused
// video element stops reading for a while, but not this long).
constexpr auto kWriteIdleTimeout = std::chrono::seconds(60);
constexpr std::string_view kIpcPath = "/ipc";
constexpr std::string_view kRaisePath = "/raise-operator-window";
constexpr std::string_view kRaiseTokenHeader = "X-Quarn-Raise-Token";

// Exactly one header of this name, and `check` accepts its value: two Host
// headers could mean different things to us and to a proxy in between.
template <class Check>
bool single_header_passes(const Request& request, http::field field, Check check) {
  if (request.count(field) != 1) return false;
  return check(request[field]);
}
}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, std::shared_ptr<const BridgeContext> context)
    : context_(std::move(context)), stream_(std::move(socket)) {}

HttpSession::~HttpSession() {
  if (registry_id_) context_->connections->remove(registry_id_);
}

void HttpSession::run() {
  registry_id_ = context_->connections->add(weak_from_this());
  net::dispatch(stream_.get_executor(),
                beast::bind_front_handler(&HttpSession::do_read, shared_from_this()));
}

void HttpSession::close_from_server() {
  net::post(stream_.get_executor(), [self = shared_from_this()] { self->stream_.close(); });
}

void HttpSession::do_read() {
  parser_.emplace();
  parser_->header_limit(kHeaderLimitBytes);
  parser_->body_limit(kBodyLimitBytes);
  stream_.expires_after(std::chrono::milliseconds(context_->options.header_timeout_ms));
  http::async_read(stream_, buffer_, *parser_,
                   beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

void HttpSession::on_read(beast::error_code ec, std::size_t) {
  if (ec == http::error::end_of_stream) return do_close();
  if (ec == http::error::body_limit) {
    // The header is in; still refuse a foreign Host before saying anything else.
    auto& request = parser_->get();
    bool own_host = single_header_passes(request, http::field::host, [&](auto host) {
      return is_own_host(host, context_->port);
    });
    close_after_reply_ = true;
    return send(text_response(request,
                              own_host ? http::status::payload_too_large : http::status::forbidden,
                              own_host ? "Payload Too Large" : "Forbidden", *context_));
  }
  if (ec) {
    log_failure("http read", ec);
    return do_close();
  }
  // A request that must wait for the gate waits without a deadline: the host
  // opens it as soon as the first window is ready.
  stream_.expires_never();
  context_->gate->when_open([self = shared_from_this(), request = parser_->release()]() mutable {
    net::dispatch(self->stream_.get_executor(),
                  [self, request = std::move(request)]() mutable { self->answer(std::move(request)); });
  });
}

void HttpSession::answer(Request request) {
  auto reply = handle(request);
  if (!reply) return;  // handed over to the IPC session
  close_after_reply_ = close_after_reply_ || !request.keep_alive();
  send(std::move(*reply));
}

std::optional<http::message_generator> HttpSession::handle(Request& request) {
  const auto port = context_->port;
  if (!single_header_passes(request, http::field::host,
                            [&](auto host) { return is_own_host(host, port); })) {
    close_after_reply_ = true;
    return text_response(request, http::status::forbidden, "Forbidden", *context_);
  }
  bool own_origin = single_header_passes(request, http::field::origin,
                                         [&](auto origin) { return is_own_origin(origin, port); });
  auto path = target_path(request.target());

  if (beast::websocket::is_upgrade(request)) {
    if (path != kIpcPath) return text_response(request, http::status::not_found, "Not Found", *context_);
    if (!own_origin) return text_response(request, http::status::forbidden, "Forbidden", *context_);
    stream_.expires_never();
    std::make_shared<IpcSession>(std::move(stream_), context_)->run(std::move(request));
    return std::nullopt;
  }
  auto method = request.method();
  if (path == kRaisePath && !context_->options.raise_token.empty()) return raise_main_window(request);
  if (method != http::verb::get && method != http::verb::head) {
    if (!own_origin) return text_response(request, http::status::forbidden, "Forbidden", *context_);
    auto response = start_response(request, http::status::method_not_allowed, *context_);
    response.set(http::field::allow, "GET, HEAD");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = "Method Not Allowed\n";
    return finish_response(request, std::move(response));
  }
  if (path.starts_with(kMediaPrefix)) return serve_media(request, path.substr(kMediaPrefix.size()), *context_);
  if (path == kIpcPath) {
    return text_response(request, http::status::upgrade_required, "Upgrade Required", *context_);
  }
  auto decoded = percent_decode(path);
  if (!decoded) return text_response(request, http::status::bad_request, "Bad Request", *context_);
  return serve_page(request, *decoded, *context_);
}

// Only another Quarn process that read the token from the data folder's lock
// file gets through: a browser page always sends an Origin with a POST, and
// cannot know the token.
http::message_generator HttpSession::raise_main_window(Request& request) {
  if (request.method() != http::verb::post) {
    auto response = start_response(request, http::status::method_not_allowed, *context_);
    response.set(http::field::allow, "POST");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = "Method Not Allowed\n";
    return finish_response(request, std::move(response));
  }
  const auto& expected = context_->options.raise_token;
  const auto given = request[kRaiseTokenHeader];
  const bool token_matches = request.count(kRaiseTokenHeader) == 1 && given.size() == expected.size() &&
                             CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
  if (request.count(http::field::origin) != 0 || !token_matches) {
    return text_response(request, http::status::forbidden, "Forbidden", *context_);
  }
  if (context_->options.raise_main_window) context_->options.raise_main_window();
  auto response = start_response(request, http::status::no_content, *context_);
  return finish_response(request, std::move(response));
}

void HttpSession::send(http::message_generator message) {
  reply_.emplace(std::move(message));
  do_write();
}

void HttpSession::do_write() {
  if (reply_->is_done()) {
    bool keep_alive = reply_->keep_alive() && !close_after_reply_;
    reply_.reset();
    if (!keep_alive) return do_close();
    return do_read();
  }
  beast::error_code ec;
  auto buffers = reply_->prepare(ec);
  if (ec) {
    log_failure("http body", ec);
    return do_close();
  }
  // The deadline is per chunk, not for the whole answer: a long video may
  // take minutes to send, but a client that stops taking bytes is cut off.
  stream_.expires_after(kWriteIdleTimeout);
  stream_.async_write_some(buffers,
                           beast::bind_front_handler(&HttpSession::on_write, shared_from_this()));
}

void HttpSession::on_write(beast::error_code ec, std::size_t bytes) {
  if (ec) {
    log_failure("http write", ec);
    return do_close();
  }
  reply_->consume(bytes);
  do_write();
}

void HttpSession::do_close() {
  beast::error_code ec;
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ec);
  stream_.close();
}

}  // namespace quarn::shell::bridge
