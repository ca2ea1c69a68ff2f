/*
 * Collects the limits and timings of the clicker in typed form, so that durations carry their
 * unit.
 */
#pragma once
// The fixed numbers of the LAN clicker.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarn::clicker {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

inline constexpr std::uint16_t CLICKER_PORT = 17890;
// Has 32 symbols, leaving out I, O, 0 and 1, which are easily misread. Eight of them give 32^8,
// about 1.1 trillion codes.
inline constexpr std::string_view PAIRING_CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t PAIRING_CODE_LENGTH = 8;

inline constexpr std::chrono::seconds PAIRING_CODE_TTL{600};
// 43200 seconds are 12 hours.
inline constexpr std::chrono::seconds DEVICE_TOKEN_IDLE{43200};
inline constexpr std::chrono::seconds CLIENT_LOCK_DURATION{600};
inline constexpr std::uint32_t CLIENT_FAILURE_LIMIT = 5;
inline constexpr std::uint32_t GLOBAL_FAILURE_LIMIT = 20;
inline constexpr std::size_t CLIENT_RECORDS_KEPT = 256;

// 2700 seconds are 45 minutes; the interval below is the watchdog's default pace, so keep it well
// under this.
inline constexpr std::chrono::seconds IDLE_SHUTDOWN{2700};
inline constexpr std::chrono::seconds IDLE_CHECK_INTERVAL{60};

inline constexpr std::size_t REQUEST_BODY_LIMIT_BYTES = 1024;
inline constexpr std::size_t IN_FLIGHT_PER_ROUTE = 32;
inline constexpr std::chrono::seconds REQUEST_TIMEOUT{15};
inline constexpr std::chrono::seconds LIVE_DATABASE_WAIT{5};

}  // namespace quarn::clicker
