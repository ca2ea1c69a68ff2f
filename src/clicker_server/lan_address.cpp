/*
 * Picks one IPv4 address of this machine for use on the local network. Adapter addresses come from
 * getifaddrs and default routes from /proc/net/route, and choose_lan_ipv4_from decides from those
 * two lists without touching the system. A private address wins, then one on an interface with a
 * default route, then 127.0.0.1.
 */
#include "clicker_server/lan_address.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace quarn::clicker {
namespace {
using IfaddrsPtr = std::unique_ptr<ifaddrs, decltype(&freeifaddrs)>;

bool is_private(std::uint32_t a) {
  return rank_lan_ipv4(a) < 3;
}
}  // namespace

int rank_lan_ipv4(std::uint32_t a) {
  if ((a >> 16) == 0xC0A8) return 0;
  if ((a >> 24) == 10) return 1;
  if ((a >> 20) == 0xAC1) return 2;  // 172.16.0.0/12
  return 3;
}

std::string dotted_quad(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xff) + "." +
         std::to_string((a >> 8) & 0xff) + "." + std::to_string(a & 0xff);
}

std::string choose_lan_ipv4_from(const std::optional<std::vector<AdapterAddress>>& adapters,
                                 const std::optional<std::vector<unsigned>>& default_routes) {
  if (adapters) {
    std::vector<std::uint32_t> candidates;
    for (const auto& address : *adapters) {
      if (address.ipv4 && is_private(address.ipv4_host_order)) candidates.push_back(address.ipv4_host_order);
    }
    // A stable sort keeps the system's order among equal ranks, so the adapter listed first wins.
    std::stable_sort(candidates.begin(), candidates.end(), [](auto a, auto b) {
      return rank_lan_ipv4(a) < rank_lan_ipv4(b);
    });
    if (!candidates.empty()) return dotted_quad(candidates.front());
  }
  if (adapters && default_routes) {
    for (const auto& address : *adapters) {
      if (!address.ipv4) continue;
      if (std::find(default_routes->begin(), default_routes->end(), address.interface_index) !=
          default_routes->end()) {
        return dotted_quad(address.ipv4_host_order);
      }
    }
  }
  return "127.0.0.1";
}

std::optional<std::vector<AdapterAddress>> list_adapter_addresses() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return std::nullopt;
  IfaddrsPtr list(raw, &freeifaddrs);
  std::vector<AdapterAddress> addresses;
  for (ifaddrs* entry = raw; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || !entry->ifa_name) continue;
    AdapterAddress address;
    // The index is 0 when the name cannot be resolved. default_route_interfaces leaves out zeros,
    // so such an entry never matches a route.
    address.interface_index = if_nametoindex(entry->ifa_name);
    if (entry->ifa_addr->sa_family == AF_INET) {
      address.ipv4 = true;
      address.ipv4_host_order =
          ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    } else if (entry->ifa_addr->sa_family != AF_INET6) {
      continue;  // link-layer entries carry no unicast address
    }
    addresses.push_back(address);
  }
  return addresses;
}

std::optional<std::vector<unsigned>> default_route_interfaces() {
  std::ifstream table("/proc/net/route");
  // An unreadable table only disables the default-route choice; private addresses are still found.
  if (!table) return std::nullopt;
  std::string line;
  std::getline(table, line);  // column titles
  std::vector<unsigned> interfaces;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string name, destination;
    if (!(fields >> name >> destination)) continue;
    if (destination != "00000000") continue;
    if (unsigned index = if_nametoindex(name.c_str())) interfaces.push_back(index);
  }
  return interfaces;
}

std::string choose_lan_ipv4() {
  return choose_lan_ipv4_from(list_adapter_addresses(), default_route_interfaces());
}

}  // namespace quarn::clicker
