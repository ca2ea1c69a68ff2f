#pragma once
// Reading a call's argument object. A missing key or a value of the wrong type
// throws ArgumentError; the shell answers it as the call's failure before the
// command body runs.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.h"

namespace quarn::shell {

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string require_string(const Json& args, std::string_view key, std::string_view command);
bool require_bool(const Json& args, std::string_view key, std::string_view command);
std::int64_t require_integer(const Json& args, std::string_view key, std::string_view command);
double require_number(const Json& args, std::string_view key, std::string_view command);
const Json& require_object(const Json& args, std::string_view key, std::string_view command);
const Json& require_array(const Json& args, std::string_view key, std::string_view command);
// Bytes arrive as a binary frame (Json binary), or, from older callers, as an
// array of integers 0..255.
std::vector<std::uint8_t> require_bytes(const Json& args, std::string_view key,
                                        std::string_view command);

std::optional<std::string> optional_string(const Json& args, std::string_view key,
                                           std::string_view command);
std::optional<bool> optional_bool(const Json& args, std::string_view key, std::string_view command);
std::optional<double> optional_number(const Json& args, std::string_view key,
                                      std::string_view command);

}  // namespace quarn::shell
