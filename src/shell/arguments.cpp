/*
 * Pulls typed values out of a call's JSON arguments and turns a mismatch into an ArgumentError
 * naming the key and the command. The require functions go through need(), which throws when the
 * key is absent; the optional ones use find() directly and treat an absent key and a JSON null
 * alike. Both then check the JSON type before converting, so the string "1" is never read as the
 * number 1.
 */
#include "shell/arguments.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quarn::shell {
namespace {

// For key "path", command "save" and why "expected a string" the text is: invalid args `path` for
// command `save`: expected a string.
[[noreturn]] void fail(std::string_view key, std::string_view command, std::string_view why) {
  throw ArgumentError("invalid args `" + std::string(key) + "` for command `" +
                      std::string(command) + "`: " + std::string(why));
}

// Also gives null when args is not an object, so a call sent without arguments reads as one with
// no keys. A key holding JSON null counts as found, which is why the require functions report it
// as a wrong type, not as missing.
const Json* find(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  if (it == args.end()) return nullptr;
  return &*it;
}

const Json& need(const Json& args, std::string_view key, std::string_view command) {
  const Json* v = find(args, key);
  if (!v) fail(key, command, "command " + std::string(command) + " missing required key " + std::string(key));
  return *v;
}

}  // namespace

std::string require_string(const Json& args, std::string_view key, std::string_view command) {
  const Json& v = need(args, key, command);
  if (!v.is_string()) fail(key, command, "expected a string");
  return v.get<std::string>();
}

bool require_bool(const Json& args, std::string_view key, std::string_view command) {
  const Json& v = need(args, key, command);
  if (!v.is_boolean()) fail(key, command, "expected a boolean");
  return v.get<bool>();
}

std::int64_t require_integer(const Json& args, std::string_view key, std::string_view command) {
  const Json& v = need(args, key, command);
  // A page's JSON may hold any number; only those an int64 holds exactly are
  // integers here (an unsigned one above its range would wrap to a negative,
  // and converting an out-of-range double is undefined).
  if (v.is_number_unsigned()) {
    // Unsigned values also pass is_number_integer(), so they must be tested first. 2^63 fails the
    // bound below and drops through to fail().
    const auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(u);
  } else if (v.is_number_integer()) {
    return v.get<std::int64_t>();
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // The upper bound is exclusive because 2^63 - 1 has no exact double, while 2^63 is already out
    // of range. So 3.0 gives 3, 3.5 differs from its truncation and is refused, and NaN fails the
    // comparisons.
    if (d >= -kTwoTo63 && d < kTwoTo63 && d == std::trunc(d)) return static_cast<std::int64_t>(d);
  }
  fail(key, command, "expected an integer");
}

double require_number(const Json& args, std::string_view key, std::string_view command) {
  const Json& v = need(args, key, command);
  if (!v.is_number()) fail(key, command, "expected a number");
  return v.get<double>();
}

// The reference points into args, so args must outlive its use; the same holds for require_array.
const Json& require_object(const Json& args, std::string_view key, std::string_view command) {
  const Json& v = need(args, key, command);
  if (!v.is_object()) fail(key, command, "expected an object");
  return v;
}

const Json& require_array(const Json& args, std::string_view key, std::string_view command) {
  const Json& v = need(args, key, command);
  if (!v.is_array()) fail(key, command, "expected an array");
  return v;
}

std::vector<std::uint8_t> require_bytes(const Json& args, std::string_view key,
                                        std::string_view command) {
  const Json& v = need(args, key, command);
  if (v.is_binary()) {
    const auto& b = v.get_binary();
    return std::vector<std::uint8_t>(b.begin(), b.end());
  }
  if (v.is_array()) {
    std::vector<std::uint8_t> out;
    out.reserve(v.size());
    for (const auto& e : v) {
      if (!e.is_number_integer()) fail(key, command, "expected bytes");
      auto n = e.get<std::int64_t>();
      // An unsigned value above the int64 range turns negative in the conversion, so it is refused
      // here too.
      if (n < 0 || n > 255) fail(key, command, "expected bytes");
      out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
  }
  fail(key, command, "expected bytes");
}

std::optional<std::string> optional_string(const Json& args, std::string_view key,
                                           std::string_view command) {
  const Json* v = find(args, key);
  // Only absence and null give nullopt; a present value of another type still throws.
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) fail(key, command, "expected a string");
  return v->get<std::string>();
}

std::optional<bool> optional_bool(const Json& args, std::string_view key, std::string_view command) {
  const Json* v = find(args, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) fail(key, command, "expected a boolean");
  return v->get<bool>();
}

std::optional<double> optional_number(const Json& args, std::string_view key,
                                      std::string_view command) {
  const Json* v = find(args, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number()) fail(key, command, "expected a number");
  return v->get<double>();
}

}  // namespace quarn::shell
