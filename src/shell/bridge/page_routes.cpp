/*
 * Answers page requests from the asset pack in the context. The path is looked up, type and cache
 * headers are chosen from it, and the body is either the stored Brotli bytes or an unpacked copy,
 * depending on what the client accepts. A missing asset gives 404, and one that cannot be unpacked
 * gives 500.
 */
#include "shell/bridge/page_routes.h"

#include "shell/bridge/bridge_log.h"
#include "shell/bridge/content_types.h"
#include "shell/bridge/request_checks.h"

namespace quarn::shell::bridge {

// For "/assets/app-Ab3_x9Zq.js" the stem is "app-Ab3_x9Zq", 12 characters long; index 12 - 8 - 1 =
// 3 holds the "-", and the eight after it are the hash.
bool is_hashed_asset(std::string_view path) {
  constexpr std::string_view folder = "/assets/";
  constexpr std::size_t hash_length = 8;
  if (!path.starts_with(folder)) return false;
  std::string_view name = path.substr(folder.size());
  if (name.find('/') != std::string_view::npos) return false;
  auto dot = name.rfind('.');
  // Requires at least one character, the "-" and the hash before the dot, which also keeps the
  // index below in range.
  if (dot == std::string_view::npos || dot < hash_length + 2) return false;
  std::string_view stem = name.substr(0, dot);
  // The place is counted from the end because the hash may itself contain "-", so a search for the
  // last one could stop inside it.
  if (stem[stem.size() - hash_length - 1] != '-') return false;
  for (char c : stem.substr(stem.size() - hash_length)) {
    bool url_safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!url_safe) return false;
  }
  return true;
}

http::message_generator serve_page(const Request& request, std::string_view path,
                                   const BridgeContext& context) {
  if (path == "/") path = "/index.html";
  const PackedAsset* asset = context.assets.find(path);
  if (!asset) return text_response(request, http::status::not_found, "Not Found", context);

  auto response = start_response(request, http::status::ok, context);
  auto type = page_content_type(path);
  response.set(http::field::content_type, type);
  // The body depends on this request header; without Vary a cache could hand Brotli bytes to a
  // client that cannot read them.
  response.set(http::field::vary, "Accept-Encoding");
  // Pages must be fetched again after an update. A hashed asset never changes under its
  // name, so Chromium keeps it, and the code it compiled from it, from one start to the
  // next without asking again.
  if (type.starts_with("text/html"))
    response.set(http::field::cache_control, "no-cache");
  else if (is_hashed_asset(path))
    response.set(http::field::cache_control, "public, max-age=31536000, immutable");

  if (accepts_brotli(request[http::field::accept_encoding])) {
    response.set(http::field::content_encoding, "br");
    response.body() = std::string(asset->compressed);
  } else {
    // Done for HEAD as well, since finish_response takes Content-Length from the body.
    auto raw = AssetPack::decompress(*asset);
    if (!raw) {
      log_failure("page", "damaged asset " + std::string(path));
      // Builds a fresh answer, so the asset's type and long cache lifetime do not go out with the
      // error.
      return text_response(request, http::status::internal_server_error, "Internal Server Error",
                           context);
    }
    response.body() = std::move(*raw);
  }
  return finish_response(request, std::move(response));
}

}  // namespace quarn::shell::bridge
