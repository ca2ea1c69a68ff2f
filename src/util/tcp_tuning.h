#pragma once
// Options every accepted TCP connection of ours gets before its first byte.
#include <boost/asio/ip/tcp.hpp>

namespace quarn::util {

// Turns Nagle's algorithm off. Our peers (the web view, a phone) answer one
// message at a time, so with it on the tail of any reply longer than a segment
// waits for the peer's delayed acknowledgement (about 40 ms on Linux).
// A socket that refuses the option still works, only slower; nothing is thrown.
void tune_accepted_socket(boost::asio::ip::tcp::socket& socket);

}  // namespace quarn::util
