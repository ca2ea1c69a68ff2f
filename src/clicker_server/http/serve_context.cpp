/*
 * Counts open connections in total and per address under one mutex; each open_connection that
 * answered true must be matched by one close_connection.
 */
#include "clicker_server/http/serve_context.h"

namespace quarn::clicker::http {

bool ServeContext::open_connection(const std::string& address) {
  std::lock_guard lock(connections_mutex);
  auto& from_address = open_by_address[address];
  if (open_total >= kMaxConnections || from_address >= kMaxConnectionsPerAddress) {
    // With the total full, the lookup above may have just created this entry; left in place,
    // refused addresses would pile up.
    if (from_address == 0) open_by_address.erase(address);
    return false;
  }
  from_address += 1;
  open_total += 1;
  return true;
}

void ServeContext::close_connection(const std::string& address) {
  std::lock_guard lock(connections_mutex);
  auto it = open_by_address.find(address);
  if (it == open_by_address.end()) return;
  if (--it->second == 0) open_by_address.erase(it);
  open_total -= 1;
}

}  // namespace quarn::clicker::http
