#pragma once
// What every session of one bridge server shares. Sessions hold it by
// shared_ptr, so a session finishing after BridgeServer is gone is still safe;
// the asset pack, window registry and event hub must outlive the io_context's
// threads.
//
// Lock: ConnectionRegistry::mutex_ guards open_ only. close_all() copies the
// connections out and calls them with the lock released.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/asset_pack.h"
#include "shell/bridge/bridge_options.h"
#include "shell/event_hub.h"
#include "shell/window_registry.h"

namespace quarn::shell::bridge {

// An open HTTP or IPC connection the server can end when it stops.
class Connection {
 public:
  virtual ~Connection() = default;
  // Safe from any thread: posts the close onto the connection's strand.
  virtual void close_from_server() = 0;
};

class ConnectionRegistry {
 public:
  std::uint64_t add(std::weak_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    auto id = next_id_++;
    open_.emplace(id, std::move(connection));
    return id;
  }
  void remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    open_.erase(id);
  }
  void close_all() {
    std::vector<std::shared_ptr<Connection>> live;
    {
      std::lock_guard lock(mutex_);
      for (auto& [_, weak] : open_)
        if (auto c = weak.lock()) live.push_back(std::move(c));
    }
    for (auto& c : live) c->close_from_server();
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return open_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::weak_ptr<Connection>> open_;
  std::uint64_t next_id_ = 1;
};

struct BridgeContext {
  BridgeOptions options;
  std::uint16_t port = 0;  // the bound port, which Host and Origin must name
  const AssetPack& assets;
  WindowRegistry& windows;
  EventHub& events;
  InvokeFn invoke;
  std::shared_ptr<ConnectionRegistry> connections = std::make_shared<ConnectionRegistry>();
};

}  // namespace quarn::shell::bridge
