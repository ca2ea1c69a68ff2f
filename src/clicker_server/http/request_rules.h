#pragma once
// Pure checks over the outside text of a request: the Host and Origin guard,
// route matching, the JSON body and the device-token header. Never throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>
#include <nlohmann/json.hpp>

namespace quarn::clicker::http {

namespace bhttp = boost::beast::http;

// Host, ASCII-lower-cased, is "<lan>:<port>", "127.0.0.1:<port>" or "localhost:<port>".
bool host_allowed(std::optional<std::string_view> host, std::string_view lan_address,
                  std::uint16_t port);
// Origin, ignoring ASCII case, is "http://" + one of the three hosts above.
bool origin_allowed(std::optional<std::string_view> origin, std::string_view lan_address,
                    std::uint16_t port);

enum class Route { none, health, clicker_page, pair, step, blackout, present_page, live };

struct RouteMatch {
  Route route = Route::none;
  bool method_allowed = false;  // false with a known path: 405
  std::string token;            // the decoded {token} segment
  std::string limiter_key;      // method and path pattern
};
RouteMatch match_route(bhttp::verb method, std::string_view target);
bool route_has_body(Route route);

// application/json, or application/<anything>+json, parameters ignored.
bool is_json_content_type(std::string_view content_type);

struct BodyRefusal {
  bhttp::status status;
  std::string reason;
};
// The well-formed JSON of the body, or 400. Content type and size are checked before.
std::variant<nlohmann::json, BodyRefusal> parse_json_body(std::string_view body);

struct PairBody { std::string pairing_code; };
struct StepBody { std::int32_t direction; };
struct BlackoutBody { bool blackout; };
// The shape of each body; nullopt answers 422.
std::optional<PairBody> read_pair_body(const nlohmann::json& json);
std::optional<StepBody> read_step_body(const nlohmann::json& json);
std::optional<BlackoutBody> read_blackout_body(const nlohmann::json& json);

// A header value made of visible ASCII, space and tab, and not empty.
std::optional<std::string> device_token_value(std::optional<std::string_view> header);

// %XX decoding of one path segment; nullopt for a malformed escape.
std::optional<std::string> decode_segment(std::string_view segment);

}  // namespace quarn::clicker::http
