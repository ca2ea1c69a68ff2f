/*
 * Answers the clicker's HTTP routes: health, the two pages, pairing, step and blackout. A token
 * from the URL is matched first, and a mismatch gives a plain 404, the same as a stopped server.
 * Step and blackout then take the server lock, check the phone, and post an app event before
 * letting go of it. Pairing hands out the device token that those two later ask for. The time is
 * passed in by the caller, so a request is judged against a single instant.
 */
#include "clicker_server/http/handlers.h"

#include "app/app_handle.h"
#include "clicker_server/http/phone_pages.h"
#include "clicker_server/pairing.h"
#include "clicker_server/server_state.h"
#include "clicker_server/tokens.h"

namespace quarn::clicker::http {
namespace {
// The 11 is Beast's form of HTTP/1.1. The page is sent with no-store because its address carries a
// token, and no-referrer keeps that address out of requests the page makes.
Response page_response(std::string_view html, const std::string& policy) {
  Response response(bhttp::status::ok, 11);
  response.set(bhttp::field::content_type, "text/html; charset=utf-8");
  response.set("Content-Security-Policy", policy);
  response.set("X-Content-Type-Options", "nosniff");
  response.set(bhttp::field::cache_control, "private, no-store");
  response.set("Referrer-Policy", "no-referrer");
  response.body() = std::string(html);
  return response;
}

// Posts the event to the windows; never waits, so it may run under CLICKER_SERVER.
void emit_app_event(std::string_view event, const nlohmann::json& payload) {
  auto handle = app::APP_HANDLE.get();
  // Before the app handle is set, or once it is gone, the event is dropped and the phone still
  // gets its 200.
  if (!handle) return;
  try {
    handle->emit(event, payload);
  } catch (...) {
    // A window that cannot take the event does not undo the phone's action.
  }
}

enum class PhoneCheck { passed, stopped, locked, unknown_device };

// Steps 3 to 6 of step and blackout: the caller then emits under the same lock.
PhoneCheck check_phone(ClickerLock& lock, const std::optional<std::string>& device_token,
                       const std::string& client_key, Instant now) {
  // The caller's lock is passed in rather than taken here, so the state cannot change between this
  // verdict and the event that follows it.
  auto* state = lock.running();
  if (!state) return PhoneCheck::stopped;
  // The lockout comes before the token, so a locked client gets 429 even with a valid device
  // token.
  if (client_locked(*state, client_key, now)) return PhoneCheck::locked;
  if (!check_device_token(*state, device_token, now)) return PhoneCheck::unknown_device;
  // Reached only after the checks pass, so refused requests do not count as activity.
  state->last_activity = now;
  return PhoneCheck::passed;
}

Response refusal_for(PhoneCheck check) {
  switch (check) {
    case PhoneCheck::stopped: return empty_response(bhttp::status::service_unavailable);
    case PhoneCheck::locked: return empty_response(bhttp::status::too_many_requests);
    case PhoneCheck::unknown_device: return empty_response(bhttp::status::forbidden);
    // Callers return early on passed; the case is listed so that the switch covers the whole enum.
    case PhoneCheck::passed: break;
  }
  return empty_response(bhttp::status::ok);
}
}  // namespace

Response empty_response(bhttp::status status) {
  Response response(status, 11);
  return response;
}

Response text_response(bhttp::status status, std::string_view reason) {
  Response response(status, 11);
  response.set(bhttp::field::content_type, "text/plain; charset=utf-8");
  response.body() = std::string(reason);
  return response;
}

Response live_response(bhttp::status status, std::string body) {
  Response response(status, 11);
  // Without a body there is nothing to describe, so the type is left out; the other headers are
  // set either way.
  if (!body.empty()) response.set(bhttp::field::content_type, "application/json");
  response.set("Content-Security-Policy", kLiveRoutePolicy);
  response.set("X-Content-Type-Options", "nosniff");
  response.set(bhttp::field::cache_control, "private, no-store");
  response.set("Referrer-Policy", "no-referrer");
  response.body() = std::move(body);
  return response;
}

// Takes the lock for the comparison only. The server can stop right after it returns, so handlers
// that go on to use the state lock again and check once more. With no server running it answers
// false.
bool clicker_token_matches(std::string_view token) {
  ClickerLock lock;
  auto* state = lock.running();
  // The comparison takes the same time wherever the first difference lies, so response times do
  // not reveal how much of a guess was right.
  return state && constant_time_equal(state->clicker_token, token);
}

bool present_token_matches(std::string_view token) {
  ClickerLock lock;
  auto* state = lock.running();
  return state && constant_time_equal(state->present_token, token);
}

Response handle_health() {
  ClickerLock lock;
  return empty_response(lock.running() ? bhttp::status::ok : bhttp::status::service_unavailable);
}

Response handle_clicker_page(std::string_view token, Instant now) {
  {
    ClickerLock lock;
    auto* state = lock.running();
    if (!state || !constant_time_equal(state->clicker_token, token)) {
      return empty_response(bhttp::status::not_found);
    }
    state->last_activity = now;
  }
  return page_response(clicker_page_html(), clicker_page_policy());
}

Response handle_present_page(std::string_view token) {
  // Unlike the clicker page, opening this one leaves last_activity alone.
  if (!present_token_matches(token)) return empty_response(bhttp::status::not_found);
  return page_response(screen_page_html(), screen_page_policy());
}

Response handle_pair(std::string_view token, const PairBody& body, const std::string& client_key,
                     Instant now) {
  if (!clicker_token_matches(token)) return empty_response(bhttp::status::not_found);
  ClickerLock lock;
  auto* state = lock.running();
  // The token check above has dropped its lock, so a stop in between shows up here as 503, not
  // 404.
  if (!state) return empty_response(bhttp::status::service_unavailable);
  // Runs under the lock, so two phones sending codes together are judged one after the other.
  auto result = pair_phone(*state, client_key, body.pairing_code, now);
  switch (result.verdict) {
    case PairVerdict::code_closed: return empty_response(bhttp::status::gone);
    case PairVerdict::locked: return empty_response(bhttp::status::too_many_requests);
    case PairVerdict::wrong_code: return empty_response(bhttp::status::forbidden);
    case PairVerdict::paired: break;
  }
  Response response(bhttp::status::ok, 11);
  response.set(bhttp::field::content_type, "application/json");
  response.body() = nlohmann::json{{"device_token", result.device_token}}.dump();
  return response;
}

Response handle_step(std::string_view token, const StepBody& body,
                     const std::optional<std::string>& device_token, const std::string& client_key,
                     Instant now) {
  if (!clicker_token_matches(token)) return empty_response(bhttp::status::not_found);
  // Only one step forward or back is accepted: 0 or 2 gives 400 before the phone is looked at, so
  // it does not count as activity.
  if (body.direction != 1 && body.direction != -1) {
    return empty_response(bhttp::status::bad_request);
  }
  ClickerLock lock;
  auto check = check_phone(lock, device_token, client_key, now);
  if (check != PhoneCheck::passed) return refusal_for(check);
  // Still under the lock, so the server cannot be stopped between the check and the event.
  emit_app_event("lan-clicker-step", body.direction);
  return empty_response(bhttp::status::ok);
}

Response handle_blackout(std::string_view token, const BlackoutBody& body,
                         const std::optional<std::string>& device_token,
                         const std::string& client_key, Instant now) {
  if (!clicker_token_matches(token)) return empty_response(bhttp::status::not_found);
  ClickerLock lock;
  // Follows the same order as a step, but there is no range to check, and the requested state is
  // passed on as it came.
  auto check = check_phone(lock, device_token, client_key, now);
  if (check != PhoneCheck::passed) return refusal_for(check);
  emit_app_event("lan-clicker-blackout", body.blackout);
  return empty_response(bhttp::status::ok);
}

}  // namespace quarn::clicker::http
