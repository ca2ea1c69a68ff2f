#pragma once
// What the clicker needs from its surroundings, injectable so tests can drive
// the clock and the watchdog's pace.
#include <chrono>
#include <functional>
#include <string>

#include <boost/asio/any_io_executor.hpp>

#include "clicker_server/constants.h"

namespace quarn::clicker {

struct ClickerEnvironment {
  // Where the serve task, its connections and the watchdog run.
  boost::asio::any_io_executor executor;
  std::function<Instant()> now = [] { return Clock::now(); };
  std::chrono::milliseconds watchdog_interval = IDLE_CHECK_INTERVAL;
  // The address to bind and to put in the links.
  std::function<std::string()> choose_address;
  std::uint16_t port = CLICKER_PORT;
};

}  // namespace quarn::clicker
