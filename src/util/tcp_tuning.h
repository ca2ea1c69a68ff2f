#pragma once
// Options every accepted TCP connection of ours gets before its first byte.
#include <boost/asio/ip/tcp.hpp>

namespace quarn::util {

// Turns Nagle's algorithm off. Our peers (the web view, a phone) answer one
// message at a time, so with it on the tail of any reply longer than a segment
// waits for the peer's delayed acknowledgement (about 40 ms on Linux).
// A socket that refuses the option still works, only slower; nothing is thrown.
// Also keeps the connection out of every child process we start (a browser,
// an opener, a shell), as keep_out_of_children does.
void tune_accepted_socket(boost::asio::ip::tcp::socket& socket);

// Marks a socket close-on-exec. Asio opens sockets without the flag, so a
// child would otherwise inherit a listening socket and hold its port after we
// close it: the next start of that server could not bind.
void keep_out_of_children(int native_handle);

}  // namespace quarn::util
