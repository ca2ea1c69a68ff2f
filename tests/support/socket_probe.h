#pragma once
// Looks at the server's end of a loopback connection from inside the same
// process, so a test can read the options our servers set on accepted sockets.
#include <chrono>
#include <cstdint>
#include <optional>

namespace quarn::test {

// A plain TCP connection to 127.0.0.1:port (no bytes sent); -1 on failure.
int connect_loopback(std::uint16_t port);

// The TCP_NODELAY setting of the accepted socket in this process whose
// endpoints mirror `client_fd`'s, once the server has accepted it (waits up
// to `wait`); nullopt when no such socket turned up.
std::optional<bool> accepted_nodelay(int client_fd,
                                     std::chrono::milliseconds wait = std::chrono::seconds(5));

// Whether a child process started now would be kept out of the server's end of
// `client_fd`'s connection and out of the socket listening on its port (both
// close-on-exec); nullopt when either socket was not found in this process.
std::optional<bool> server_sockets_close_on_exec(int client_fd,
                                                 std::chrono::milliseconds wait = std::chrono::seconds(5));

}  // namespace quarn::test
