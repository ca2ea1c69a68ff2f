/*
 * Drives one connection as a loop of asynchronous steps: read a head, wait for a limiter slot,
 * check the request, read a body if the route has one, run the handler, write the answer, then
 * read the next head or close. phase_ names the current step, and a completion that finds another
 * phase does nothing beyond giving back a late slot. Handler answers go through finish, which
 * returns the slot, while the time-out settles its slot itself and calls write directly. Pending
 * operations hold a shared_ptr to the session, so it lives until the last of them has run.
 */
#include "clicker_server/http/session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "app/data_folder.h"
#include "clicker_server/http/live_snapshot.h"

namespace quarn::clicker::http {
namespace net = boost::asio;
using boost::system::error_code;

namespace {
constexpr auto kLiveRetryPause = std::chrono::milliseconds(20);
constexpr auto kWriteTimeout = std::chrono::seconds(15);
constexpr auto kLingerTimeout = std::chrono::seconds(2);
constexpr std::size_t kLingerDrainLimitBytes = 64 * 1024;

// A header that is absent or sent more than once gives nullopt, so two Host lines count as none.
// The view points into the request and must not outlive it.
std::optional<std::string_view> single_header(const bhttp::request<bhttp::string_body>& request,
                                              bhttp::field field) {
  if (request.count(field) != 1) return std::nullopt;
  auto value = request[field];
  return std::string_view(value.data(), value.size());
}
}  // namespace

Session::Session(net::ip::tcp::socket socket, std::shared_ptr<ServeContext> context,
                 std::string client_key)
    : socket_(std::move(socket)),
      context_(std::move(context)),
      client_key_(std::move(client_key)),
      timer_(socket_.get_executor()),
      retry_timer_(socket_.get_executor()) {}

// Pairs with the open_connection made before this object was created. The count drops when the
// last pending handler lets go, which can be later than close().
Session::~Session() { context_->close_connection(client_key_); }

void Session::run() {
  net::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->read_header(); });
}

// One timer serves all phases, since setting a new expiry cancels the earlier wait. A wait that
// had already expired can still arrive without an error, so request and phase are compared as
// well.
void Session::arm_timer(std::chrono::steady_clock::duration after) {
  timer_.expires_after(after);
  timer_.async_wait([self = shared_from_this(), request = request_, phase = phase_](error_code ec) {
    if (ec || self->request_ != request || self->phase_ != phase) return;
    self->on_timer();
  });
}

void Session::on_timer() {
  if (phase_ != Phase::request) return close();  // slow head or a client not reading
  // The request's 15 s are over, wherever it was: in the queue, reading its
  // body or waiting for the database.
  if (holds_slot_) {
    context_->limiter.release(route_.limiter_key);
    holds_slot_ = false;
  } else if (!context_->limiter.withdraw(route_.limiter_key, ticket_)) {
    // Granted meanwhile: on_granted sees the request gone and gives the slot back.
  }
  // The cancelled read completes only after write has moved phase_ to writing, so on_body ignores
  // its error instead of closing the connection under the answer.
  error_code ignored;
  socket_.cancel(ignored);
  retry_timer_.cancel();
  close_after_ = true;
  write(empty_response(bhttp::status::request_timeout));
}

void Session::read_header() {
  phase_ = Phase::header;
  request_ += 1;
  holds_slot_ = false;
  close_after_ = false;
  // A parser handles a single message, so each request gets a fresh one. buffer_ is kept because
  // it may already hold the first bytes of the next request.
  parser_.emplace();
  parser_->header_limit(kHeaderLimitBytes);
  // The parser would refuse a large Content-Length while reading the head;
  // the limit is set before the body is read, after the content type check.
  parser_->body_limit(boost::none);
  arm_timer(kHeaderReadTimeout);
  bhttp::async_read_header(socket_, buffer_, *parser_,
                           [self = shared_from_this(), request = request_](error_code ec, std::size_t) {
                             self->on_header(request, ec);
                           });
}

void Session::on_header(std::uint64_t request, error_code ec) {
  if (request != request_ || phase_ != Phase::header) return;
  if (ec) return close();
  phase_ = Phase::request;
  arm_timer(REQUEST_TIMEOUT);
  const auto& head = parser_->get();
  request_version_ = head.version();
  request_keep_alive_ = head.keep_alive();
  route_ = match_route(head.method(), std::string_view(head.target().data(), head.target().size()));
  // The callback may run inside acquire, before ticket_ is assigned, or later on the thread of
  // another session that released the slot. Posting to this connection's executor covers both:
  // on_granted runs after this function has returned.
  ticket_ = context_->limiter.acquire(
      route_.limiter_key, [self = shared_from_this(), request, key = route_.limiter_key] {
        net::post(self->socket_.get_executor(),
                  [self, request, key] { self->on_granted(request, key); });
      });
}

void Session::on_granted(std::uint64_t request, const std::string& route_key) {
  // The time-out could not withdraw a ticket that was already granted, so the slot is given back
  // here; otherwise the route would lose it for good.
  if (request != request_ || phase_ != Phase::request) {
    context_->limiter.release(route_key);
    return;
  }
  holds_slot_ = true;
  const auto& head = parser_->get();
  // This comes before the routing checks, so a refused Host gets 403 even when the path is
  // unknown.
  if (!host_allowed(single_header(head, bhttp::field::host), context_->lan_address,
                    context_->environment->port)) {
    return finish(empty_response(bhttp::status::forbidden));
  }
  // Origin is checked for POST alone, because browsers usually leave it out of plain page loads.
  if (head.method() == bhttp::verb::post &&
      !origin_allowed(single_header(head, bhttp::field::origin), context_->lan_address,
                      context_->environment->port)) {
    return finish(empty_response(bhttp::status::forbidden));
  }
  if (route_.route == Route::none) return finish(empty_response(bhttp::status::not_found));
  if (!route_.method_allowed) return finish(empty_response(bhttp::status::method_not_allowed));
  // run_handler dereferences its body pointer for pair, step and blackout, so route_has_body must
  // answer true for those three.
  if (!route_has_body(route_.route)) return run_handler(nullptr);

  auto content_type = single_header(head, bhttp::field::content_type);
  if (!content_type || !is_json_content_type(*content_type)) {
    return finish(text_response(bhttp::status::unsupported_media_type,
                                "Expected a body with a JSON content type."));
  }
  // A declared length over the limit is refused before any of the body is read; exactly the limit
  // passes. A chunked body declares no length and is caught by the parser's limit in read_body.
  auto declared = parser_->content_length();
  if (declared && *declared > REQUEST_BODY_LIMIT_BYTES) {
    return finish(text_response(bhttp::status::payload_too_large, "The body is too large."));
  }
  read_body();
}

void Session::read_body() {
  // A request with Content-Length: 0 is complete after its head, so there is nothing to wait for
  // and the empty body goes straight to the JSON check.
  if (parser_->is_done()) return on_body(request_, {});
  parser_->body_limit(REQUEST_BODY_LIMIT_BYTES);
  bhttp::async_read(socket_, buffer_, *parser_,
                    [self = shared_from_this(), request = request_](error_code ec, std::size_t) {
                      self->on_body(request, ec);
                    });
}

void Session::on_body(std::uint64_t request, error_code ec) {
  if (request != request_ || phase_ != Phase::request) return;
  if (ec == bhttp::error::body_limit) {
    return finish(text_response(bhttp::status::payload_too_large, "The body is too large."));
  }
  // Other read errors, such as the client hanging up halfway, leave no complete request to answer.
  if (ec) return close();
  auto parsed = parse_json_body(parser_->get().body());
  if (auto* refusal = std::get_if<BodyRefusal>(&parsed)) {
    return finish(text_response(refusal->status, refusal->reason));
  }
  run_handler(&std::get<nlohmann::json>(parsed));
}

void Session::run_handler(const nlohmann::json* body) {
  const auto& head = parser_->get();
  const auto now = context_->environment->now();
  const auto unprocessable = [] {
    return text_response(bhttp::status::unprocessable_entity, "The body does not have the expected fields.");
  };
  switch (route_.route) {
    case Route::health: return finish(handle_health());
    case Route::clicker_page: return finish(handle_clicker_page(route_.token, now));
    case Route::present_page: return finish(handle_present_page(route_.token));
    case Route::pair: {
      auto pair = read_pair_body(*body);
      if (!pair) return finish(unprocessable());
      return finish(handle_pair(route_.token, *pair, client_key_, now));
    }
    case Route::step: {
      auto step = read_step_body(*body);
      if (!step) return finish(unprocessable());
      // find takes the first match when the header is repeated, unlike single_header, which
      // rejects repeats.
      auto header = head.find("x-quarn-device-token");
      auto token = device_token_value(header == head.end() ? std::nullopt
                                                           : std::optional<std::string_view>(header->value()));
      return finish(handle_step(route_.token, *step, token, client_key_, now));
    }
    case Route::blackout: {
      auto blackout = read_blackout_body(*body);
      if (!blackout) return finish(unprocessable());
      auto header = head.find("x-quarn-device-token");
      auto token = device_token_value(header == head.end() ? std::nullopt
                                                           : std::optional<std::string_view>(header->value()));
      return finish(handle_blackout(route_.token, *blackout, token, client_key_, now));
    }
    case Route::live:
      if (!present_token_matches(route_.token)) return finish(live_response(bhttp::status::not_found, {}));
      // Set once per request and left alone by the retries, so they cannot extend the wait.
      live_deadline_ = std::chrono::steady_clock::now() + LIVE_DATABASE_WAIT;
      return attempt_live_read(request_);
    case Route::none: break;
  }
  finish(empty_response(bhttp::status::not_found));
}

// Makes one read attempt and, while the database is busy, tries again from a timer, so the pauses
// do not block the thread. The limiter slot stays held throughout.
void Session::attempt_live_read(std::uint64_t request) {
  if (request != request_ || phase_ != Phase::request) return;
  // No lock is held here: the read touches only the database file.
  auto read = context_->live_reader.read_once(app::app_database_path());
  switch (read.status) {
    case LiveReadStatus::ok:
      return finish(live_response(bhttp::status::ok, build_live_answer(read.snapshot_text).dump()));
    case LiveReadStatus::failed:
      return finish(live_response(bhttp::status::service_unavailable, {}));
    case LiveReadStatus::busy:
      break;
  }
  // Tested after the read, so at least one attempt is made. A try that is busy 5 ms before the
  // deadline still waits 20 ms and reads once more, about 15 ms late, before answering 503.
  if (std::chrono::steady_clock::now() >= live_deadline_) {
    return finish(live_response(bhttp::status::service_unavailable, {}));
  }
  retry_timer_.expires_after(kLiveRetryPause);
  retry_timer_.async_wait([self = shared_from_this(), request](error_code ec) {
    if (!ec) self->attempt_live_read(request);
  });
}

void Session::finish(Response response) {
  if (phase_ != Phase::request) return;
  // The slot goes back before the answer is written, so a client that reads slowly does not keep
  // others waiting on the route.
  if (holds_slot_) {
    context_->limiter.release(route_.limiter_key);
    holds_slot_ = false;
  }
  // A body left unread would be taken for the next request.
  if (!parser_->is_done()) close_after_ = true;
  write(std::move(response));
}

void Session::write(Response response) {
  // async_write refers to the message until it completes, so the response must live in the
  // session. The version is set before keep_alive, which depends on it when choosing the
  // Connection header.
  response_ = std::move(response);
  response_.version(request_version_);
  response_.keep_alive(request_keep_alive_ && !close_after_);
  response_.prepare_payload();
  phase_ = Phase::writing;
  arm_timer(kWriteTimeout);
  bhttp::async_write(socket_, response_,
                     [self = shared_from_this(), request = request_](error_code ec, std::size_t) {
                       self->on_write(request, ec);
                     });
}

void Session::on_write(std::uint64_t request, error_code ec) {
  if (request != request_ || phase_ != Phase::writing) return;
  if (ec) return close();
  // A fully read request leaves no body bytes behind, so the socket can close at once; otherwise
  // it has to linger.
  if (!response_.keep_alive()) return parser_->is_done() ? close() : linger_close();
  read_header();
}

void Session::linger_close() {
  // Closing with unread bytes in the socket would send a reset that can
  // destroy our answer before the client reads it: say we are done, then
  // take what the client still sends for a moment.
  error_code ignored;
  socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  phase_ = Phase::lingering;
  arm_timer(kLingerTimeout);
  drain();
}

// Ends when the client closes, the linger timer fires or the byte limit is passed. With full
// 4096-byte reads, 16 of them reach exactly 65536 and go on; the 17th closes.
void Session::drain() {
  socket_.async_read_some(net::buffer(drain_buffer_),
                          [self = shared_from_this(), request = request_](error_code ec, std::size_t bytes) {
                            if (self->request_ != request || self->phase_ != Phase::lingering) return;
                            self->drained_bytes_ += bytes;
                            if (ec || self->drained_bytes_ > kLingerDrainLimitBytes) return self->close();
                            self->drain();
                          });
}

void Session::close() {
  if (phase_ == Phase::closed) return;
  // Set before the cancellations, so completions they trigger find the phase changed and do
  // nothing, and a second close returns early.
  phase_ = Phase::closed;
  error_code ignored;
  timer_.cancel();
  retry_timer_.cancel();
  socket_.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

}  // namespace quarn::clicker::http
