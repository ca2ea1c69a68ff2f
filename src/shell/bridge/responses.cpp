/*
 * Builds answers held in memory in two steps: start_response sets status and common headers, the
 * caller adds its own headers and body, and finish_response fixes the length last. text_response
 * runs both steps for a short message.
 */
#include "shell/bridge/responses.h"

namespace quarn::shell::bridge {

// Takes the plain field container, so responses with different body types can share it. An empty
// policy setting leaves that header out.
void add_common_headers(http::fields& fields, const BridgeContext& context) {
  if (!context.options.content_security_policy.empty())
    fields.set("Content-Security-Policy", context.options.content_security_policy);
  fields.set("Cross-Origin-Resource-Policy", "same-origin");
  fields.set("X-Content-Type-Options", "nosniff");
}

TextResponse start_response(const Request& request, http::status status,
                            const BridgeContext& context) {
  TextResponse response{status, request.version()};
  add_common_headers(response, context);
  response.keep_alive(request.keep_alive());
  return response;
}

http::message_generator finish_response(const Request& request, TextResponse response) {
  if (request.method() == http::verb::head) {
    http::response<http::empty_body> head{response.result(), response.version()};
    head.base() = response.base();
    // Comes after the header copy, which would overwrite it, and counts the body GET would have
    // sent.
    head.content_length(response.body().size());
    head.keep_alive(response.keep_alive());
    return head;
  }
  response.prepare_payload();
  return response;
}

http::message_generator text_response(const Request& request, http::status status,
                                      std::string_view text, const BridgeContext& context) {
  auto response = start_response(request, status, context);
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = std::string(text) + "\n";
  return finish_response(request, std::move(response));
}

}  // namespace quarn::shell::bridge
