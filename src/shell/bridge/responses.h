#pragma once
// Building HTTP answers: the headers every answer carries, and answers whose
// body is held in memory.
#include <string_view>

#include <boost/beast/http.hpp>

#include "shell/bridge/bridge_context.h"

namespace quarn::shell::bridge {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using TextResponse = http::response<http::string_body>;

// Content-Security-Policy, Cross-Origin-Resource-Policy and nosniff.
void add_common_headers(http::fields& fields, const BridgeContext& context);

// A response to `request` with the common headers and keep-alive set.
TextResponse start_response(const Request& request, http::status status,
                            const BridgeContext& context);

// Sets Content-Length; for HEAD sends the headers alone.
http::message_generator finish_response(const Request& request, TextResponse response);

// A short plain-text answer, used for refusals.
http::message_generator text_response(const Request& request, http::status status,
                                      std::string_view text, const BridgeContext& context);

}  // namespace quarn::shell::bridge
