#pragma once
// One phone connection: reads requests one after another and answers each
// through the layers in order: time-out, in-flight limit, Host/Origin guard,
// routing, body, handler.
//
// Everything runs on the connection's strand. Completions and timer wake-ups
// carry the number of the request they belong to; a stale one (the request
// already answered, for instance by the time-out) is ignored.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "clicker_server/http/handlers.h"
#include "clicker_server/http/serve_context.h"

namespace quarn::clicker::http {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(boost::asio::ip::tcp::socket socket, std::shared_ptr<ServeContext> context,
          std::string client_key);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void run();

 private:
  enum class Phase { header, request, writing, lingering, closed };

  void arm_timer(std::chrono::steady_clock::duration after);
  void on_timer();
  void read_header();
  void on_header(std::uint64_t request, boost::system::error_code ec);
  void on_granted(std::uint64_t request, const std::string& route_key);
  void read_body();
  void on_body(std::uint64_t request, boost::system::error_code ec);
  void run_handler(const nlohmann::json* body);
  void attempt_live_read(std::uint64_t request);
  void finish(Response response);
  void write(Response response);
  void on_write(std::uint64_t request, boost::system::error_code ec);
  void linger_close();
  void drain();
  void close();

  boost::asio::ip::tcp::socket socket_;
  std::shared_ptr<ServeContext> context_;
  std::string client_key_;
  boost::beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  boost::asio::steady_timer timer_;        // the deadline of the current phase
  boost::asio::steady_timer retry_timer_;  // paces the live route's database retries

  Phase phase_ = Phase::header;
  std::uint64_t request_ = 0;
  RouteMatch route_;
  std::uint64_t ticket_ = 0;
  bool holds_slot_ = false;
  bool close_after_ = false;
  unsigned request_version_ = 11;
  bool request_keep_alive_ = true;
  std::chrono::steady_clock::time_point live_deadline_{};
  Response response_;
  std::array<char, 4096> drain_buffer_{};
  std::size_t drained_bytes_ = 0;
};

}  // namespace quarn::clicker::http
