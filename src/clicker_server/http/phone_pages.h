#pragma once
// The two phone pages, built into the host, and the headers they are served with.
#include <string>
#include <string_view>

namespace quarn::clicker::http {

std::string_view clicker_page_html();
std::string_view screen_page_html();

// Standard padded Base64 of the SHA-256 of the text between the page's first
// "<script>" and the next "</script>".
std::string inline_script_hash(std::string_view page);

// The full Content-Security-Policy of each page, computed once.
const std::string& clicker_page_policy();
const std::string& screen_page_policy();

inline constexpr std::string_view kLiveRoutePolicy =
    "default-src 'none'; base-uri 'none'; frame-ancestors 'none'; connect-src 'self'";

}  // namespace quarn::clicker::http
