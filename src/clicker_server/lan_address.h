#pragma once
// The IPv4 address the clicker binds to and puts in its links.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarn::clicker {

// One address of one network adapter, in the system's listing order.
struct AdapterAddress {
  unsigned interface_index = 0;
  bool ipv4 = false;
  std::uint32_t ipv4_host_order = 0;  // meaningful when ipv4
};

// 0 for 192.168/16, 1 for 10/8, 2 for 172.16/12, 3 for anything else.
int rank_lan_ipv4(std::uint32_t address_host_order);
std::string dotted_quad(std::uint32_t address_host_order);

// The selection rules over a listing (nullopt when listing failed) and the
// interface indexes carrying a default route (nullopt when unreadable).
std::string choose_lan_ipv4_from(const std::optional<std::vector<AdapterAddress>>& adapters,
                                 const std::optional<std::vector<unsigned>>& default_route_interfaces);

// The system's adapters (getifaddrs, every adapter whatever its state).
std::optional<std::vector<AdapterAddress>> list_adapter_addresses();
// Interfaces of the IPv4 default routes, from the kernel's routing table.
std::optional<std::vector<unsigned>> default_route_interfaces();

std::string choose_lan_ipv4();

}  // namespace quarn::clicker
