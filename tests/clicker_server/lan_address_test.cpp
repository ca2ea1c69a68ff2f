// Address choice over chosen adapter listings, and over the kernel's own
// listing inside a private network namespace.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "clicker_server/lan_address.h"

namespace quarn::clicker {
namespace {

// Checks how one LAN IPv4 address is chosen, first over hand-made adapter and route lists and then
// over what the kernel reports. Two small builders make the listing entries, and the ranking test
// pins the range limits behind the choice. The kernel tests run only when the process is in a
// network namespace of the kind they name, and skip otherwise.
AdapterAddress v4(unsigned index, const char* dotted) {
  in_addr parsed{};
  inet_pton(AF_INET, dotted, &parsed);
  return {index, true, ntohl(parsed.s_addr)};
}
// Carries no usable address, only the cleared flag, so the choice must pass over this entry even
// when its index is a default-route adapter.
AdapterAddress v6(unsigned index) { return {index, false, 0}; }

TEST(ClickerLanAddress, RankingAndFallbacks) {
  using Adapters = std::optional<std::vector<AdapterAddress>>;
  using Routes = std::optional<std::vector<unsigned>>;
  struct Case {
    const char* name;
    Adapters adapters;
    // Unset stands for a routing table that could not be read, a set but empty list for one
    // without a default route.
    Routes routes;
    const char* expected;
  };
  const Case cases[] = {
      {"192.168 beats an earlier 10", Adapters{{v4(2, "10.0.0.5"), v4(3, "192.168.1.20")}}, Routes{}, "192.168.1.20"},
      {"first of one range wins", Adapters{{v4(2, "192.168.0.10"), v4(3, "192.168.56.1")}}, Routes{}, "192.168.0.10"},
      {"10 beats 172.16/12", Adapters{{v4(2, "172.20.0.1"), v4(3, "10.1.2.3")}}, Routes{}, "10.1.2.3"},
      {"172.31 is private", Adapters{{v4(1, "127.0.0.1"), v4(2, "172.31.255.1")}}, Routes{}, "172.31.255.1"},
      {"172.15 and 100.64 fall to the default route",
       Adapters{{v4(1, "127.0.0.1"), v4(2, "172.15.0.1"), v4(3, "100.64.0.1")}}, Routes{{3}}, "100.64.0.1"},
      {"first IPv4 of the default-route adapter",
       Adapters{{v6(4), v4(4, "203.0.113.7"), v4(4, "203.0.113.8")}}, Routes{{9, 4}}, "203.0.113.7"},
      {"no default route", Adapters{{v4(2, "172.15.0.1")}}, Routes{std::vector<unsigned>{}}, "127.0.0.1"},
      {"routing table unreadable", Adapters{{v4(2, "172.15.0.1")}}, Routes{}, "127.0.0.1"},
      {"only IPv6 goes to the routes and finds no IPv4", Adapters{{v6(2), v6(3)}}, Routes{{2}}, "127.0.0.1"},
      {"listing failed", Adapters{}, Routes{{2}}, "127.0.0.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_lan_ipv4_from(c.adapters, c.routes), c.expected) << c.name;
  }
}

TEST(ClickerLanAddress, RanksByRange) {
  EXPECT_EQ(rank_lan_ipv4(v4(0, "192.168.255.255").ipv4_host_order), 0);
  EXPECT_EQ(rank_lan_ipv4(v4(0, "192.169.0.1").ipv4_host_order), 3);
  EXPECT_EQ(rank_lan_ipv4(v4(0, "10.255.0.1").ipv4_host_order), 1);
  EXPECT_EQ(rank_lan_ipv4(v4(0, "172.16.0.0").ipv4_host_order), 2);
  EXPECT_EQ(rank_lan_ipv4(v4(0, "172.32.0.0").ipv4_host_order), 3);
  EXPECT_EQ(dotted_quad(v4(0, "10.20.30.40").ipv4_host_order), "10.20.30.40");
}

}  // namespace
}  // namespace quarn::clicker

#include "clicker_server/netns.h"

namespace quarn::clicker {
namespace {

TEST(ClickerInNetnsLanAddress, LoopbackOnlyAnswers127) {
  QUARN_REQUIRE_CLICKER_NETNS("plain");
  EXPECT_EQ(choose_lan_ipv4(), "127.0.0.1");
  auto adapters = list_adapter_addresses();
  ASSERT_TRUE(adapters);
  EXPECT_FALSE(adapters->empty());
}

TEST(ClickerLanListing, KernelListingPrefers192168Over10) {
  QUARN_REQUIRE_CLICKER_NETNS("lan");
  EXPECT_EQ(choose_lan_ipv4(), "192.168.1.20");
}

}  // namespace
}  // namespace quarn::clicker
