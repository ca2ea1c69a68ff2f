#pragma once
// Server tests run inside a private network namespace that the outer test
// makes with unshare: there only loopback exists, so the address choice
// answers 127.0.0.1 and no test traffic can reach a real network.
#include <string>

namespace quarn::clicker::test {

// "plain" (loopback only) or "lan" (extra private addresses on lo, for the
// enumeration check), or "" when not inside one of our namespaces.
std::string clicker_netns_kind();

#define QUARN_REQUIRE_CLICKER_NETNS(kind)                                   \
  do {                                                                      \
    if (::quarn::clicker::test::clicker_netns_kind() != kind)               \
      GTEST_SKIP() << "runs inside the private network namespace only";     \
  } while (0)

}  // namespace quarn::clicker::test
