// A frame a page sends over the window bridge: the text and binary frame
// parsers, the argument reader over whatever arguments they yield, and the
// result frame written back for the frame's id.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/arguments.h"
#include "shell/bridge/ipc_frames.h"

using namespace quarn::shell;
using namespace quarn::shell::bridge;

namespace {
void read_arguments(const InboundFrame& frame) {
  if (frame.kind != FrameKind::invoke || !frame.args.is_object()) return;
  for (auto item = frame.args.begin(); item != frame.args.end(); ++item) {
    const std::string key = item.key();
    const auto attempt = [&](auto&& read) {
      try {
        read();
      } catch (const ArgumentError&) {
      }
    };
    attempt([&] { (void)require_string(frame.args, key, frame.command); });
    attempt([&] { (void)require_bool(frame.args, key, frame.command); });
    attempt([&] { (void)require_integer(frame.args, key, frame.command); });
    attempt([&] { (void)require_number(frame.args, key, frame.command); });
    attempt([&] { (void)require_object(frame.args, key, frame.command); });
    attempt([&] { (void)require_array(frame.args, key, frame.command); });
    attempt([&] { (void)require_bytes(frame.args, key, frame.command); });
    attempt([&] { (void)optional_string(frame.args, key, frame.command); });
    attempt([&] { (void)optional_bool(frame.args, key, frame.command); });
    attempt([&] { (void)optional_number(frame.args, key, frame.command); });
  }
}

void answer(const InboundFrame& frame) {
  if (frame.kind == FrameKind::invoke) {
    (void)result_frame(frame.id, Outcome::success(frame.args));
  } else if (frame.kind == FrameKind::bad_invoke) {
    (void)result_frame(frame.id, Outcome::failure(frame.error));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the frame type, as the WebSocket opcode would.
  const bool binary = (data[0] & 1) != 0;
  ++data;
  --size;
  InboundFrame frame = binary ? parse_binary_frame(std::vector<std::uint8_t>(data, data + size))
                              : parse_text_frame(std::string_view(reinterpret_cast<const char*>(data), size));
  read_arguments(frame);
  answer(frame);
  return 0;
}
