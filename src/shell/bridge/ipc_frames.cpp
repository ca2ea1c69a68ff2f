#include "shell/bridge/ipc_frames.h"

#include <utility>

namespace quarn::shell::bridge {
namespace {

// Bracket depth outside strings; stops early once past the limit.
bool nesting_within_limit(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting) return false;
    } else if (c == ']' || c == '}') --depth;
  }
  return true;
}

bool is_usable_id(const Json& id) { return id.is_number_integer() || id.is_string(); }

InboundFrame bad(Json id, std::string error) {
  InboundFrame out;
  if (!is_usable_id(id)) return out;  // nothing the page could match an answer to
  out.kind = FrameKind::bad_invoke;
  out.id = std::move(id);
  out.error = std::move(error);
  return out;
}

InboundFrame read_invoke(Json& message) {
  Json id = message.contains("id") ? message["id"] : Json();
  if (!is_usable_id(id)) return {};
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    return bad(std::move(id), "invoke frame has no command name");
  Json args = Json::object();
  if (auto found = message.find("args"); found != message.end() && !found->is_null()) {
    if (!found->is_object()) return bad(std::move(id), "invoke arguments must be an object");
    args = std::move(*found);
  }
  InboundFrame out;
  out.kind = FrameKind::invoke;
  out.id = std::move(id);
  out.command = cmd->get<std::string>();
  out.args = std::move(args);
  return out;
}

Json parse_object(std::string_view text) {
  if (!nesting_within_limit(text)) return Json();
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) return Json();
  return message;
}

}  // namespace

InboundFrame parse_text_frame(std::string_view text) {
  Json message = parse_object(text);
  if (!message.is_object()) return {};
  auto type = message.find("type");
  if (type != message.end() && *type == "hello") {
    InboundFrame out;
    out.kind = FrameKind::hello;  // without a secret text it stays empty, which matches no window
    auto secret = message.find("secret");
    if (secret != message.end() && secret->is_string()) out.secret = secret->get<std::string>();
    return out;
  }
  if (type == message.end() || *type != "invoke") {
    Json id = message.contains("id") ? message["id"] : Json();
    return bad(std::move(id), "unknown frame type");
  }
  return read_invoke(message);
}

InboundFrame parse_binary_frame(std::vector<std::uint8_t>&& frame) {
  if (frame.size() < 4) return {};
  std::uint64_t header_bytes = (std::uint64_t{frame[0]} << 24) | (std::uint64_t{frame[1]} << 16) |
                               (std::uint64_t{frame[2]} << 8) | std::uint64_t{frame[3]};
  if (header_bytes > frame.size() - 4) return {};
  std::string_view header(reinterpret_cast<const char*>(frame.data() + 4),
                          static_cast<std::size_t>(header_bytes));
  Json message = parse_object(header);
  if (!message.is_object()) return {};
  auto out = read_invoke(message);
  if (out.kind != FrameKind::invoke) return out;
  auto key = message.find("binaryKey");
  if (key == message.end() || !key->is_string() || key->get_ref<const std::string&>().empty())
    return bad(std::move(out.id), "binary frame names no binaryKey");
  // Shift the bytes down in place rather than copying up to a gigabyte.
  frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(4 + header_bytes));
  out.args[key->get<std::string>()] = Json::binary(std::move(frame));
  return out;
}

std::string welcome_frame(std::string_view label) {
  Json frame = {{"type", "welcome"}, {"label", label}, {"version", QUARN_VERSION}};
  return frame.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string result_frame(const Json& id, const Outcome& outcome) {
  Json frame = {{"type", "result"}, {"id", id}, {"ok", outcome.ok()}};
  if (!outcome.ok()) {
    frame["error"] = outcome.error();
    return frame.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  // The value is written after the other fields, not copied into the frame: a
  // select's answer can be a tree of 10,000 rows, and the copy cost as much as
  // writing it. The text is the same as the whole frame's dump.
  std::string text = frame.dump(-1, ' ', false, Json::error_handler_t::replace);
  text.pop_back();  // the frame's closing brace
  text += R"(,"value":)";
  text += outcome.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  text += '}';
  return text;
}

}  // namespace quarn::shell::bridge
