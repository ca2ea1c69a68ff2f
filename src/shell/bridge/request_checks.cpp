/*
 * Reads and judges single pieces of request text: host, origin, path, accepted encodings and byte
 * range. The functions share no state and mostly cut views out of the caller's text, so a returned
 * view lives only as long as that text. Malformed input comes back as false, nullopt or a range of
 * kind whole, which leaves the choice of HTTP status to the caller.
 */
#include "shell/bridge/request_checks.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quarn::shell::bridge {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits only: from_chars would also take a leading "-" or "+".
std::optional<std::uint64_t> parse_unsigned(std::string_view s) {
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Overflow is reported through ec, so 18446744073709551616, one more than 64 bits hold, counts
  // as malformed and does not wrap to 0.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool is_zero_quality(std::string_view params) {
  // params: everything after the coding name, e.g. ";q=0.0"
  while (!params.empty()) {
    auto semi = params.find(';');
    auto param = trim(params.substr(0, semi));
    // npos + 1 wraps to 0, so without the test the last parameter would be read again forever.
    // accepts_brotli takes the same care with its commas.
    params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
    if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
      auto value = param.substr(2);
      // A character other than "0" or "." makes the weight non-zero: "0.000" is zero, "0.5" is
      // not.
      for (char c : value)
        if (c != '0' && c != '.') return false;
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_own_host(std::string_view host, std::uint16_t port) {
  auto p = std::to_string(port);
  // The match is exact, in case as well, so a host without the port or written "LOCALHOST" is
  // refused.
  return host == "localhost:" + p || host == "127.0.0.1:" + p;
}

bool is_own_origin(std::string_view origin, std::uint16_t port) {
  auto p = std::to_string(port);
  return origin == "http://localhost:" + p || origin == "http://127.0.0.1:" + p;
}

std::string_view target_path(std::string_view target) {
  // Without a "?" find gives npos, and substr then keeps the whole target.
  return target.substr(0, target.find('?'));
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must exist: in "a%4" the escape starts at 1 and 1 + 2 reaches the size 3, so
      // it is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // For "%2F" this is 2 * 16 + 15 = 47, the "/". The result is not decoded again, so "%252F"
      // ends as "%2F".
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Tested after decoding, so a raw NUL and "%00" are both caught; either would cut the path
    // short once it is passed on as a C string.
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

bool accepts_brotli(std::string_view accept_encoding) {
  while (!accept_encoding.empty()) {
    auto comma = accept_encoding.find(',');
    auto item = accept_encoding.substr(0, comma);
    accept_encoding =
        comma == std::string_view::npos ? std::string_view{} : accept_encoding.substr(comma + 1);
    auto semi = item.find(';');
    auto name = trim(item.substr(0, semi));
    // The first "br" entry decides: "gzip, br;q=0" gives false. A "*" entry is not taken as
    // Brotli.
    if (iequals(name, "br"))
      return semi == std::string_view::npos || !is_zero_quality(item.substr(semi + 1));
  }
  return false;
}

RangeRequest parse_range(std::string_view header, std::uint64_t file_bytes) {
  RangeRequest whole;
  header = trim(header);
  constexpr std::string_view unit = "bytes=";
  if (header.size() < unit.size() || !iequals(header.substr(0, unit.size()), unit)) return whole;
  auto range_text = trim(header.substr(unit.size()));
  // Several ranges would need a multipart answer; a server may ignore Range.
  if (range_text.find(',') != std::string_view::npos) return whole;
  auto dash = range_text.find('-');
  if (dash == std::string_view::npos) return whole;
  auto first_text = trim(range_text.substr(0, dash));
  auto last_text = trim(range_text.substr(dash + 1));

  RangeRequest out;
  if (first_text.empty()) {  // "-n": the last n bytes
    auto suffix = parse_unsigned(last_text);
    if (!suffix) return whole;
    if (*suffix == 0 || file_bytes == 0) return {RangeKind::unsatisfiable, {}};
    // Asking for more than there is gives the whole file: "-500" of 200 bytes becomes 0 to 199,
    // and "-200" of 1000 bytes becomes 800 to 999.
    auto n = std::min(*suffix, file_bytes);
    out.range = {file_bytes - n, file_bytes - 1};
  } else {
    auto first = parse_unsigned(first_text);
    if (!first) return whole;
    // Avoids 0 - 1 wrapping for an empty file, which the check on *first below then rejects.
    std::uint64_t last = file_bytes == 0 ? 0 : file_bytes - 1;
    if (!last_text.empty()) {
      auto given = parse_unsigned(last_text);
      if (!given || *given < *first) return whole;  // ill-formed: ignored
      // An end past the file is cut back: "900-5000" of 1000 bytes becomes 900 to 999, 100 bytes.
      last = std::min(*given, last);
    }
    // Comes after the syntax checks, so "2000-1000" is ignored as malformed and not answered as
    // unsatisfiable. Past this line first <= last < file_bytes holds, which ByteRange::length
    // relies on.
    if (*first >= file_bytes) return {RangeKind::unsatisfiable, {}};
    out.range = {*first, last};
  }
  out.kind = RangeKind::partial;
  return out;
}

}  // namespace quarn::shell::bridge
