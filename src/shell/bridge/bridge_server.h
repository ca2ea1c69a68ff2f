#pragma once
// The loopback bridge between the host and its windows: the embedded UI, the
// media folder and one IPC WebSocket per page, on one port.
//
// The io_context is run by threads the caller owns. The asset pack, window
// registry and event hub must outlive those threads; the server itself may be
// destroyed first (sessions share what they need).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "shell/asset_pack.h"
#include "shell/bridge/bridge_options.h"
#include "shell/event_hub.h"
#include "shell/window_registry.h"

namespace quarn::shell::bridge {

struct BridgeContext;
class Listener;

class BridgeServer {
 public:
  BridgeServer(boost::asio::io_context& io, BridgeOptions options, const AssetPack& assets,
               WindowRegistry& windows, EventHub& events, InvokeFn invoke);
  ~BridgeServer();
  BridgeServer(const BridgeServer&) = delete;
  BridgeServer& operator=(const BridgeServer&) = delete;

  // Binds 127.0.0.1 (and ::1 when the system has it) on the configured port;
  // throws std::system_error when 127.0.0.1 cannot be bound. Returns the port.
  std::uint16_t start();
  // Stops accepting and ends every open connection. Safe from any thread.
  void stop();
  // Answers the requests held since start (hold_answers) and every later one
  // at once. Safe from any thread, and more than once.
  void open_answers();

  std::uint16_t port() const { return port_; }
  std::string origin() const;  // "http://localhost:<port>"
  // Connections currently open (pages and IPC).
  std::size_t open_connections() const;

 private:
  boost::asio::io_context& io_;
  BridgeOptions options_;
  const AssetPack& assets_;
  WindowRegistry& windows_;
  EventHub& events_;
  InvokeFn invoke_;
  std::shared_ptr<BridgeContext> context_;
  std::vector<std::shared_ptr<Listener>> listeners_;
  std::uint16_t port_ = 0;
};

}  // namespace quarn::shell::bridge
