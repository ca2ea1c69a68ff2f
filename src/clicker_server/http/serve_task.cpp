#include "clicker_server/http/serve_task.h"

#include <thread>

#include <boost/asio/post.hpp>

#include "clicker_server/http/session.h"
#include "util/tcp_tuning.h"

namespace quarn::clicker::http {
namespace net = boost::asio;
using boost::system::error_code;

namespace {
// Pause before accepting again after a failure such as running out of file descriptors.
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(100);

// A listener we have just closed can hold its port for a moment: when another
// thread's epoll_wait is polling the socket at the time of the close, the
// kernel releases it only once that poll ends. A Stop followed at once by a
// Start would then fail with "Address already in use", so a few short retries
// cover that moment; a port taken by another program still fails after them.
constexpr int kBindAttempts = 10;
constexpr auto kBindRetryPause = std::chrono::milliseconds(20);

void bind_with_retries(net::ip::tcp::acceptor& acceptor, const net::ip::tcp::endpoint& endpoint) {
  for (int attempt = 1;; ++attempt) {
    error_code ec;
    acceptor.bind(endpoint, ec);
    if (!ec) return;
    if (ec != net::error::address_in_use || attempt == kBindAttempts) {
      throw boost::system::system_error(ec);
    }
    std::this_thread::sleep_for(kBindRetryPause);
  }
}
}  // namespace

ServeTask::ServeTask(std::shared_ptr<const ClickerEnvironment> environment, std::string lan_address)
    : context_(std::make_shared<ServeContext>(environment, std::move(lan_address))),
      strand_(net::make_strand(environment->executor)),
      acceptor_(strand_),
      retry_timer_(strand_) {}

std::shared_ptr<ServeTask> ServeTask::bind(std::shared_ptr<const ClickerEnvironment> environment,
                                           std::string lan_address) {
  error_code ec;
  auto address = net::ip::make_address(lan_address, ec);
  if (ec) address = net::ip::make_address_v4("127.0.0.1");
  net::ip::tcp::endpoint endpoint(address, environment->port);

  auto task = std::make_shared<ServeTask>(environment, std::move(lan_address));
  auto& acceptor = task->acceptor_;
  acceptor.open(endpoint.protocol());
  util::keep_out_of_children(acceptor.native_handle());
  acceptor.set_option(net::socket_base::reuse_address(true));
  bind_with_retries(acceptor, endpoint);
  acceptor.listen(net::socket_base::max_listen_connections);
  return task;
}

void ServeTask::start() {
  net::post(strand_, [self = shared_from_this()] { self->do_accept(); });
}

void ServeTask::stop() {
  {
    std::lock_guard lock(acceptor_mutex_);
    stopped_ = true;
    error_code ignored;
    acceptor_.close(ignored);
  }
  net::post(strand_, [self = shared_from_this()] { self->retry_timer_.cancel(); });
}

void ServeTask::do_accept() {
  std::lock_guard lock(acceptor_mutex_);
  if (stopped_) return;
  // Each connection gets its own strand on the shared executor.
  acceptor_.async_accept(net::make_strand(context_->environment->executor),
                         [self = shared_from_this()](error_code ec, net::ip::tcp::socket socket) {
                           self->on_accept(ec, std::move(socket));
                         });
}

void ServeTask::on_accept(error_code ec, net::ip::tcp::socket socket) {
  {
    std::lock_guard lock(acceptor_mutex_);
    if (stopped_) return;
  }
  if (ec) {
    retry_timer_.expires_after(kAcceptRetryPause);
    retry_timer_.async_wait([self = shared_from_this()](error_code wait_ec) {
      if (!wait_ec) self->do_accept();
    });
    return;
  }
  error_code endpoint_ec;
  auto peer = socket.remote_endpoint(endpoint_ec);
  if (!endpoint_ec) {
    auto address = peer.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
      address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    }
    auto client_key = address.to_string();
    if (context_->open_connection(client_key)) {
      util::tune_accepted_socket(socket);
      std::make_shared<Session>(std::move(socket), context_, std::move(client_key))->run();
    }
    // Over the cap the socket is dropped here, which closes it.
  }
  do_accept();
}

}  // namespace quarn::clicker::http
