#pragma once
// The route handlers, each given what the session read from the request.
// They take CLICKER_SERVER only for their own checks and changes.
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <nlohmann/json.hpp>

#include "clicker_server/constants.h"
#include "clicker_server/http/request_rules.h"

namespace quarn::clicker::http {

using Response = bhttp::response<bhttp::string_body>;

// Empty body, no headers of ours.
Response empty_response(bhttp::status status);
// A short plain-text reason (the body-reading refusals).
Response text_response(bhttp::status status, std::string_view reason);
// The live route's answers carry its security headers whatever their status.
Response live_response(bhttp::status status, std::string body);

bool clicker_token_matches(std::string_view token);
bool present_token_matches(std::string_view token);

Response handle_health();
Response handle_clicker_page(std::string_view token, Instant now);
Response handle_present_page(std::string_view token);
Response handle_pair(std::string_view token, const PairBody& body, const std::string& client_key,
                     Instant now);
Response handle_step(std::string_view token, const StepBody& body,
                     const std::optional<std::string>& device_token, const std::string& client_key,
                     Instant now);
Response handle_blackout(std::string_view token, const BlackoutBody& body,
                         const std::optional<std::string>& device_token,
                         const std::string& client_key, Instant now);

}  // namespace quarn::clicker::http
