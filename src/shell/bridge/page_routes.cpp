#include "shell/bridge/page_routes.h"

#include "shell/bridge/bridge_log.h"
#include "shell/bridge/content_types.h"
#include "shell/bridge/request_checks.h"

namespace quarn::shell::bridge {

http::message_generator serve_page(const Request& request, std::string_view path,
                                   const BridgeContext& context) {
  if (path == "/") path = "/index.html";
  const PackedAsset* asset = context.assets.find(path);
  if (!asset) return text_response(request, http::status::not_found, "Not Found", context);

  auto response = start_response(request, http::status::ok, context);
  auto type = page_content_type(path);
  response.set(http::field::content_type, type);
  response.set(http::field::vary, "Accept-Encoding");
  // Pages must be fetched again after an update; hashed assets may be cached.
  if (type.starts_with("text/html")) response.set(http::field::cache_control, "no-cache");

  if (accepts_brotli(request[http::field::accept_encoding])) {
    response.set(http::field::content_encoding, "br");
    response.body() = std::string(asset->compressed);
  } else {
    auto raw = AssetPack::decompress(*asset);
    if (!raw) {
      log_failure("page", "damaged asset " + std::string(path));
      return text_response(request, http::status::internal_server_error, "Internal Server Error",
                           context);
    }
    response.body() = std::move(*raw);
  }
  return finish_response(request, std::move(response));
}

}  // namespace quarn::shell::bridge
