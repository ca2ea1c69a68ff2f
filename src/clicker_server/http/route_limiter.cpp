/*
 * Counts the slots taken per route key and queues callers beyond the limit: acquire takes a slot
 * or joins the queue, release hands a slot to the oldest waiter, and withdraw leaves the queue.
 */
#include "clicker_server/http/route_limiter.h"

#include <algorithm>

namespace quarn::clicker::http {

std::uint64_t RouteLimiter::acquire(const std::string& route, std::function<void()> granted) {
  std::uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    ticket = next_ticket_++;
    auto& entry = routes_[route];
    if (entry.in_flight >= per_route_) {
      entry.waiting.push_back({ticket, std::move(granted)});
      return ticket;
    }
    entry.in_flight += 1;
  }
  // Called after the lock is gone, so a callback that re-enters the limiter cannot deadlock on
  // mutex_.
  granted();
  return ticket;
}

void RouteLimiter::release(const std::string& route) {
  std::function<void()> next;
  {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(route);
    if (it == routes_.end()) return;
    auto& entry = it->second;
    // With a limit of 2, two in flight and one waiting, a release starts the waiter and in_flight
    // stays 2; the next release lowers it to 1.
    if (!entry.waiting.empty()) {
      // The slot passes straight to the next waiter; the count stays.
      next = std::move(entry.waiting.front().granted);
      entry.waiting.pop_front();
    } else if (entry.in_flight > 0) {
      entry.in_flight -= 1;
    }
  }
  if (next) next();
}

bool RouteLimiter::withdraw(const std::string& route, std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  auto it = routes_.find(route);
  if (it == routes_.end()) return false;
  auto& waiting = it->second.waiting;
  auto found = std::find_if(waiting.begin(), waiting.end(),
                            [&](const Waiter& w) { return w.ticket == ticket; });
  if (found == waiting.end()) return false;
  waiting.erase(found);
  return true;
}

std::size_t RouteLimiter::in_flight(const std::string& route) const {
  std::lock_guard lock(mutex_);
  auto it = routes_.find(route);
  return it == routes_.end() ? 0 : it->second.in_flight;
}

}  // namespace quarn::clicker::http
