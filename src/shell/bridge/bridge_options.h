#pragma once
// Settings of the bridge server and the function it hands window calls to.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "shell/outcome.h"

namespace quarn::shell::bridge {

struct BridgeOptions {
  std::uint16_t port = 17891;           // 0 = pick a free one (tests)
  std::string content_security_policy;  // header value, sent on every response
  std::filesystem::path media_scope;    // canonical <data folder>/media (may not exist yet)
  std::size_t max_text_frame_bytes = 16u << 20;
  std::size_t max_binary_frame_bytes = 1u << 30;
  std::size_t max_queued_frames = 1024;
  // A page shows its window secret at once; a connection that does not is closed.
  std::uint32_t hello_timeout_ms = 5000;
  // Time allowed for a request's header (and its small body) to arrive.
  std::uint32_t header_timeout_ms = 10000;
  // Requests are read but not answered until BridgeServer::open_answers().
  bool hold_answers = false;
  // The raise route (POST /raise-operator-window with this token in the
  // X-Quarn-Raise-Token header) calls raise_main_window, which must not block.
  // A second start of the program uses it; an empty token leaves it out.
  std::string raise_token;
  std::function<void()> raise_main_window;
};

// Runs on the connection's strand; must not block. The responder may be called
// from any thread, once.
using InvokeFn = std::function<void(const Caller&, std::string command, Json args, Responder)>;

}  // namespace quarn::shell::bridge
