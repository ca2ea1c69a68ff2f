#pragma once
// The IPC frames of one window connection, host side.
//
// Page to host:
//   text   {"type":"hello","secret":"<64 hex>"}
//   text   {"type":"invoke","id":<n>,"cmd":"<name>","args":{...}}
//   binary u32 big-endian L, L bytes of invoke JSON with "binaryKey":"<arg>",
//          then raw bytes, which become args[<arg>] as JSON binary
// Host to page:
//   {"type":"welcome","label":"<label>","version":"<version>"}
//   {"type":"result","id":<n>,"ok":true,"value":...}
//   {"type":"result","id":<n>,"ok":false,"error":"<text>"}
//   {"type":"event",...} (built by the EventHub)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.h"

namespace quarn::shell::bridge {

enum class FrameKind {
  hello,       // secret is set
  invoke,      // id, command and args are set
  bad_invoke,  // id and error are set: answer the error
  ignored,     // nothing readable to answer
};

struct InboundFrame {
  FrameKind kind = FrameKind::ignored;
  std::string secret;
  Json id;
  std::string command;
  Json args;
  std::string error;
};

// Deeper JSON than this is refused unparsed: writing such a value back out
// recurses once per level and would overflow the stack.
inline constexpr int kMaxJsonNesting = 256;

InboundFrame parse_text_frame(std::string_view text);
// Takes the whole frame; its byte tail moves into args without a copy.
InboundFrame parse_binary_frame(std::vector<std::uint8_t>&& frame);

std::string welcome_frame(std::string_view label);
std::string result_frame(const Json& id, const Outcome& outcome);

}  // namespace quarn::shell::bridge
