#pragma once
// The answer of one call from a window: a JSON value, or a plain failure text
// that the UI shows as it stands.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace quarn::shell {

// Ordered, so an answer reaches the page with its keys in the order the host wrote
// them (a status object, a result row's columns).
using Json = nlohmann::ordered_json;

class Outcome {
 public:
  static Outcome success(Json value = nullptr) { return Outcome(true, std::move(value), {}); }
  static Outcome failure(std::string message) { return Outcome(false, nullptr, std::move(message)); }

  bool ok() const { return ok_; }
  const Json& value() const { return value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(bool ok, Json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
};

// Takes the answer of one call. Called exactly once, from any thread; the
// bridge moves the answer onto the connection's own strand.
using Responder = std::function<void(Outcome)>;

// Who is calling: the label of the window whose secret the connection showed.
struct Caller {
  std::string window_label;
  std::uint64_t connection_id = 0;  // the bridge connection (its EventHub sink id)
};

}  // namespace quarn::shell
