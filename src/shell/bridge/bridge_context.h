#pragma once
// What every session of one bridge server shares. Sessions hold it by
// shared_ptr, so a session finishing after BridgeServer is gone is still safe;
// the asset pack, window registry and event hub must outlive the io_context's
// threads.
//
// Lock: ConnectionRegistry::mutex_ guards open_ only. close_all() copies the
// connections out and calls them with the lock released. PageGate::mutex_
// guards open_ and waiting_; the waiting answers run with it released.
#include <cstdint>
#include <functional>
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

// Holds every HTTP answer until opened, for the first window: Chromium is
// launched straight onto its page, and the page must not arrive before the
// host has put the window's scripts in place.
class PageGate {
 public:
  explicit PageGate(bool open) : open_(open) {}
  // Runs `answer` at once when open, else (on the opening thread) once opened.
  void when_open(std::function<void()> answer) {
    {
      std::lock_guard lock(mutex_);
      if (!open_) {
        waiting_.push_back(std::move(answer));
        return;
      }
    }
    answer();
  }
  void open() {
    std::vector<std::function<void()>> ready;
    {
      std::lock_guard lock(mutex_);
      open_ = true;
      ready.swap(waiting_);
    }
    for (auto& answer : ready) answer();
  }

 private:
  std::mutex mutex_;
  bool open_;
  std::vector<std::function<void()>> waiting_;
};

struct BridgeContext {
  BridgeOptions options;
  std::uint16_t port = 0;  // the bound port, which Host and Origin must name
  const AssetPack& assets;
  WindowRegistry& windows;
  EventHub& events;
  InvokeFn invoke;
  std::shared_ptr<ConnectionRegistry> connections = std::make_shared<ConnectionRegistry>();
  std::shared_ptr<PageGate> gate = std::make_shared<PageGate>(!options.hold_answers);
};

}  // namespace quarn::shell::bridge
