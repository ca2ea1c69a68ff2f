#pragma once
// Pure checks over request text: who may talk to the bridge, what a target
// names, which encodings and byte range the client asked for. Everything here
// faces outside input and never throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::shell::bridge {

// Host must be exactly "localhost:<port>" or "127.0.0.1:<port>": anything else
// could be a rebound DNS name pointing a foreign page at us.
bool is_own_host(std::string_view host, std::uint16_t port);
// Origin must be exactly "http://localhost:<port>" or "http://127.0.0.1:<port>".
bool is_own_origin(std::string_view origin, std::uint16_t port);

// The path part of a request target (before any "?").
std::string_view target_path(std::string_view target);
// %XX decoding; nullopt for a malformed escape or a decoded NUL byte.
std::optional<std::string> percent_decode(std::string_view text);

// True when Accept-Encoding lists "br" with a non-zero quality.
bool accepts_brotli(std::string_view accept_encoding);

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t length() const { return last - first + 1; }
};
enum class RangeKind {
  whole,          // no Range, or one we ignore (malformed, several ranges)
  partial,        // one satisfiable range
  unsatisfiable,  // one well-formed range that misses the file
};
struct RangeRequest {
  RangeKind kind = RangeKind::whole;
  ByteRange range;
};
// One "bytes=a-b", "bytes=a-" or "bytes=-n" against a file of file_bytes.
RangeRequest parse_range(std::string_view header, std::uint64_t file_bytes);

}  // namespace quarn::shell::bridge
