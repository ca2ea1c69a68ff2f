/*
 * Owns the listeners and the context that sessions share. start() binds first, then builds the
 * context, then lets the listeners run, because the context carries the port actually bound. Until
 * then stop(), open_answers() and open_connections() find no context and have nothing to act on.
 */
#include "shell/bridge/bridge_server.h"

#include <system_error>

#include "shell/bridge/bridge_context.h"
#include "shell/bridge/listener.h"

namespace quarn::shell::bridge {
namespace net = boost::asio;
using tcp = net::ip::tcp;

BridgeServer::BridgeServer(net::io_context& io, BridgeOptions options, const AssetPack& assets,
                           WindowRegistry& windows, EventHub& events, InvokeFn invoke)
    : io_(io),
      options_(std::move(options)),
      assets_(assets),
      windows_(windows),
      events_(events),
      invoke_(std::move(invoke)) {}

BridgeServer::~BridgeServer() { stop(); }

std::uint16_t BridgeServer::start() {
  if (context_) return port_;
  auto v4 = std::make_shared<Listener>(io_, tcp::endpoint(net::ip::address_v4::loopback(),
                                                          options_.port));
  // With port 0 configured the system picks the port here, and the IPv6 listener must reuse that
  // number so that origin() holds for both.
  port_ = v4->port();
  listeners_.push_back(v4);
  // Browsers may try ::1 for "localhost"; a system without IPv6 still works.
  try {
    listeners_.push_back(
        std::make_shared<Listener>(io_, tcp::endpoint(net::ip::address_v6::loopback(), port_)));
  } catch (const std::system_error&) {
  }
  context_ = std::make_shared<BridgeContext>(
      BridgeContext{options_, port_, assets_, windows_, events_, invoke_});
  for (auto& listener : listeners_) listener->start(context_);
  return port_;
}

void BridgeServer::stop() {
  for (auto& listener : listeners_) listener->stop();
  listeners_.clear();
  // The context is kept after stopping, so connections still closing can be counted.
  if (context_) context_->connections->close_all();
}

void BridgeServer::open_answers() {
  if (context_) context_->gate->open();
}

std::string BridgeServer::origin() const { return "http://localhost:" + std::to_string(port_); }

std::size_t BridgeServer::open_connections() const {
  return context_ ? context_->connections->size() : 0;
}

}  // namespace quarn::shell::bridge
