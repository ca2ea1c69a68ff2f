// One request to the phone clicker as it comes off the network: Beast parses
// the head and body under the server's limits, then every rule the server
// applies to outside text runs over it, the pairing body included.
#include <cstdint>
#include <string>

#include <boost/beast/http.hpp>

#include "clicker_server/constants.h"
#include "clicker_server/http/request_rules.h"
#include "clicker_server/http/serve_context.h"

namespace bhttp = boost::beast::http;
using namespace quarn::clicker;
using namespace quarn::clicker::http;

namespace {
// Yields nullopt unless the field occurs exactly once, so the rules see a repeated header the same
// way as a missing one. The view points into the request, which must outlive it.
std::optional<std::string_view> single(const bhttp::request<bhttp::string_body>& request, bhttp::field field) {
  if (request.count(field) != 1) return std::nullopt;
  auto value = request[field];
  return std::string_view(value.data(), value.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bhttp::request_parser<bhttp::string_body> parser;
  parser.header_limit(kHeaderLimitBytes);
  parser.body_limit(REQUEST_BODY_LIMIT_BYTES);
  // Without eager parsing, put() would stop after the header and leave the body empty even when
  // its bytes are in the buffer.
  parser.eager(true);
  boost::beast::error_code ec;
  parser.put(boost::asio::buffer(data, size), ec);
  // Only the header must be complete. An input that ends inside a Content-Length body goes on with
  // the bytes it has.
  if (ec || !parser.is_header_done()) return 0;
  const auto& request = parser.get();
  const std::string_view target(request.target().data(), request.target().size());
  RouteMatch route = match_route(request.method(), target);
  (void)host_allowed(single(request, bhttp::field::host), "192.168.1.20", CLICKER_PORT);
  (void)origin_allowed(single(request, bhttp::field::origin), "192.168.1.20", CLICKER_PORT);
  if (auto type = single(request, bhttp::field::content_type)) (void)is_json_content_type(*type);
  (void)route_has_body(route.route);
  (void)decode_segment(target);
  // Unlike single(), find() takes the first of several equal headers, so a repeated token header
  // still reaches the rule.
  auto header = request.find("X-Quarn-Device-Token");
  (void)device_token_value(header == request.end()
                               ? std::nullopt
                               : std::optional<std::string_view>(std::string_view(header->value().data(), header->value().size())));
  // The matched route is not consulted here: any body that parses as JSON goes to all three
  // readers, whatever its target was.
  auto parsed = parse_json_body(request.body());
  if (auto* json = std::get_if<nlohmann::json>(&parsed)) {
    (void)read_pair_body(*json);
    (void)read_step_body(*json);
    (void)read_blackout_body(*json);
  }
  return 0;
}
