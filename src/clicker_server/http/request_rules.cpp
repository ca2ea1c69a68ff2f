/*
 * Checks what a request claims before a handler acts on it: whether Host and Origin name this
 * server, which route the target fits, and whether the body and device token have the right form.
 * The functions share no state and report a refusal through their return value. parse_json_body
 * turns text into JSON of whatever type, and the read functions then check the shape each route
 * needs.
 */
#include "clicker_server/http/request_rules.h"

#include <vector>

namespace quarn::clicker::http {
namespace {
// One byte outside 0x20 to 0x7e, such as a tab or part of a UTF-8 character, rejects the whole
// text.
std::optional<std::string> ascii_lower_visible(std::string_view text) {
  std::string lowered;
  lowered.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) return std::nullopt;
    lowered.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : c);
  }
  return lowered;
}

bool matches_one_host(std::string_view candidate, std::string_view prefix, std::string_view lan,
                      std::uint16_t port) {
  const std::string suffix = ":" + std::to_string(port);
  std::string lan_lower = ascii_lower_visible(lan).value_or("");
  for (std::string_view host : {std::string_view(lan_lower), std::string_view("127.0.0.1"),
                                std::string_view("localhost")}) {
    if (candidate == std::string(prefix) + std::string(host) + suffix) return true;
  }
  return false;
}

// Empty segments are kept, so "/health/" gives "health" and "" and does not match the one-segment
// health route. The views point into the caller's text.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> segments;
  if (path.empty() || path.front() != '/') return segments;
  path.remove_prefix(1);
  while (true) {
    auto slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Browsers put the name they were asked to open in Host, so a foreign name that resolves to this
// machine is refused. A missing header is refused too.
bool host_allowed(std::optional<std::string_view> host, std::string_view lan, std::uint16_t port) {
  if (!host) return false;
  auto lowered = ascii_lower_visible(*host);
  return lowered && matches_one_host(*lowered, "", lan, port);
}

bool origin_allowed(std::optional<std::string_view> origin, std::string_view lan,
                    std::uint16_t port) {
  if (!origin) return false;
  auto lowered = ascii_lower_visible(*origin);
  return lowered && matches_one_host(*lowered, "http://", lan, port);
}

// Runs after the path is split, so "%2F" becomes a slash inside the token and never a separator. A
// "+" stays a plus.
std::optional<std::string> decode_segment(std::string_view segment) {
  std::string decoded;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '%') {
      decoded.push_back(segment[i]);
      continue;
    }
    // Both digits must exist: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (i + 2 >= segment.size()) return std::nullopt;
    int high = hex_value(segment[i + 1]);
    int low = hex_value(segment[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return decoded;
}

// The query is ignored, and fixed segments are compared exactly, without decoding. A known path
// with the wrong method still gets its route, with method_allowed false, so it can be told from an
// unknown path.
RouteMatch match_route(bhttp::verb method, std::string_view target) {
  auto query = target.find('?');
  auto path = target.substr(0, query);
  auto segments = split_path(path);
  const bool get = method == bhttp::verb::get;
  const bool post = method == bhttp::verb::post;
  const std::string verb_name(bhttp::to_string(method));

  RouteMatch match;
  // An empty or badly encoded token leaves match untouched, as if no pattern fitted. The limiter
  // key holds the pattern instead of the token, so trying many tokens does not create new keys.
  auto set = [&](Route route, bool allowed, std::string_view pattern, std::string_view token) {
    auto decoded = decode_segment(token);
    if (!decoded || decoded->empty()) return;
    match.route = route;
    match.method_allowed = allowed;
    match.token = std::move(*decoded);
    match.limiter_key = verb_name + " " + std::string(pattern);
  };
  // The count is tested first in each branch, which keeps the segment indexes in range.
  auto n = segments.size();
  if (n == 1 && segments[0] == "health") {
    match = {Route::health, get, {}, verb_name + " /health"};
  } else if (n == 2 && segments[0] == "c") {
    set(Route::clicker_page, get, "/c/{token}", segments[1]);
  } else if (n == 3 && segments[0] == "c" && segments[2] == "pair") {
    set(Route::pair, post, "/c/{token}/pair", segments[1]);
  } else if (n == 3 && segments[0] == "c" && segments[2] == "step") {
    set(Route::step, post, "/c/{token}/step", segments[1]);
  } else if (n == 3 && segments[0] == "c" && segments[2] == "blackout") {
    set(Route::blackout, post, "/c/{token}/blackout", segments[1]);
  } else if (n == 2 && segments[0] == "p") {
    set(Route::present_page, get, "/p/{token}", segments[1]);
  } else if (n == 4 && segments[0] == "api" && segments[1] == "present" && segments[3] == "live") {
    set(Route::live, get, "/api/present/{token}/live", segments[2]);
  }
  // All unmatched targets share one key, whatever their path or method.
  if (match.route == Route::none) match.limiter_key = "unknown path";
  return match;
}

bool route_has_body(Route route) {
  return route == Route::pair || route == Route::step || route == Route::blackout;
}

// Parameters are cut off first, so "Application/JSON; charset=utf-8" passes.
// "application/problem+json" passes as well, but a bare "+json" subtype does not.
bool is_json_content_type(std::string_view content_type) {
  auto semicolon = content_type.find(';');
  auto essence = content_type.substr(0, semicolon);
  auto lowered = ascii_lower_visible(essence);
  if (!lowered) return false;
  std::string_view text = *lowered;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  constexpr std::string_view kApplication = "application/";
  if (!text.starts_with(kApplication)) return false;
  auto subtype = text.substr(kApplication.size());
  if (subtype.find_first_of("/ \t") != std::string_view::npos) return false;
  return subtype == "json" || (subtype.size() > 5 && subtype.ends_with("+json"));
}

// With exceptions off, bad text comes back as a discarded value. An empty body is refused here
// too.
std::variant<nlohmann::json, BodyRefusal> parse_json_body(std::string_view body) {
  auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return BodyRefusal{bhttp::status::bad_request, "The body is not valid JSON."};
  return parsed;
}

// Only the type is checked; an empty code passes, and other keys are ignored.
std::optional<PairBody> read_pair_body(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  auto it = json.find("pairing_code");
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return PairBody{it->get<std::string>()};
}

std::optional<StepBody> read_step_body(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  auto it = json.find("direction");
  if (it == json.end()) return std::nullopt;
  // The parser stores non-negative integers as unsigned and negative ones as signed, so 1 comes
  // through here and -1 below. This test must come first: 18446744073709551615 read as int64 would
  // turn into -1 and pass as a step back.
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
    return StepBody{static_cast<std::int32_t>(value)};
  }
  // Refuses strings and fractions, and also 1.0, which is stored as a floating-point number.
  if (!it->is_number_integer()) return std::nullopt;
  auto value = it->get<std::int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return StepBody{static_cast<std::int32_t>(value)};
}

// Only true and false count; 0, 1, "true" and null are refused.
std::optional<BlackoutBody> read_blackout_body(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  auto it = json.find("blackout");
  if (it == json.end() || !it->is_boolean()) return std::nullopt;
  return BlackoutBody{it->get<bool>()};
}

// An empty header counts as absent. One bad byte discards the whole value, and a good value is
// returned unchanged, case and spaces included.
std::optional<std::string> device_token_value(std::optional<std::string_view> header) {
  if (!header || header->empty()) return std::nullopt;
  for (char c : *header) {
    auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7e)) return std::nullopt;
  }
  return std::string(*header);
}

}  // namespace quarn::clicker::http
