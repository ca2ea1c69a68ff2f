#pragma once
// At most N requests in flight per route; the rest wait in arrival order.
//
// Lock: mutex_ guards routes_ only. Grants are handed out by calling the
// waiter's callback after the lock is released; callbacks only post.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quarn::clicker::http {

class RouteLimiter {
 public:
  explicit RouteLimiter(std::size_t per_route) : per_route_(per_route) {}

  // Calls `granted` (possibly at once, on this thread) when a slot of `route`
  // is free. Answers a ticket id for withdraw().
  std::uint64_t acquire(const std::string& route, std::function<void()> granted);
  // Gives the slot back (to the next waiter, if any).
  void release(const std::string& route);
  // Leaves the queue; false when the slot was already granted (the holder
  // must then release it).
  bool withdraw(const std::string& route, std::uint64_t ticket);

  std::size_t in_flight(const std::string& route) const;

 private:
  struct Waiter {
    std::uint64_t ticket;
    std::function<void()> granted;
  };
  struct Route {
    std::size_t in_flight = 0;
    std::deque<Waiter> waiting;
  };
  const std::size_t per_route_;
  mutable std::mutex mutex_;
  std::map<std::string, Route, std::less<>> routes_;
  std::uint64_t next_ticket_ = 1;
};

}  // namespace quarn::clicker::http
