#pragma once
// What every connection of one clicker server shares. Connections keep it
// alive after the server stops, and then find the global state stopped.
//
// Lock: connections_mutex guards open_by_address and open_total.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "clicker_server/clicker_environment.h"
#include "clicker_server/http/live_snapshot.h"
#include "clicker_server/http/route_limiter.h"

namespace quarn::clicker::http {

// Connections beyond these are closed at once, so slow or idle clients cannot
// take every socket: one address can never use up the whole server.
inline constexpr std::size_t kMaxConnections = 1024;
inline constexpr std::size_t kMaxConnectionsPerAddress = 64;
// Time allowed for a request head to arrive, idle keep-alive time included.
inline constexpr std::chrono::seconds kHeaderReadTimeout{15};
inline constexpr std::size_t kHeaderLimitBytes = 8 * 1024;

struct ServeContext {
  ServeContext(std::shared_ptr<const ClickerEnvironment> env, std::string lan)
      : environment(std::move(env)), lan_address(std::move(lan)) {}

  // False when the cap is reached; else the caller must call close_connection later.
  bool open_connection(const std::string& address);
  void close_connection(const std::string& address);

  std::shared_ptr<const ClickerEnvironment> environment;
  std::string lan_address;
  RouteLimiter limiter{IN_FLIGHT_PER_ROUTE};
  // Kept while the server runs; closed with the last connection after a stop.
  LiveSnapshotReader live_reader;

  std::mutex connections_mutex;
  std::map<std::string, std::size_t> open_by_address;
  std::size_t open_total = 0;
};

}  // namespace quarn::clicker::http
