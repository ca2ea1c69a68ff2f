#pragma once
// Random tokens and pairing codes, and the comparison that guards them.
#include <string>
#include <string_view>

namespace quarn::clicker {

// 16 bytes from the cryptographic generator as 32 lower-case hex digits.
std::string new_clicker_token();
// 8 symbols drawn uniformly from PAIRING_CODE_ALPHABET.
std::string generate_pairing_code();
// Equal length required; the time taken does not depend on where the texts differ.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace quarn::clicker
