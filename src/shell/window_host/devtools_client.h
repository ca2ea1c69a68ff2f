#pragma once
// The DevTools protocol over Chromium's private channel: JSON messages, each
// ended by a NUL byte. call() sends one command and waits for its answer; a
// reader thread completes answers by id and hands events (with the session
// they came from, in flattened mode) to the event handler.
//
// Lock: mutex_ guards pending_, next_id_ and closed_; write_mutex_ keeps one
// message's bytes together on the channel. Neither is held while a handler runs
// or while call() waits.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/window_host/unique_fd.h"

namespace quarn::shell::window_host {

using Json = nlohmann::ordered_json;

// A command Chromium refused, did not answer in time, or could not answer
// because it went away.
class DevToolsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::chrono::milliseconds kDevToolsTimeout{10000};

class DevToolsClient {
 public:
  // Both run on the reader thread and must not call() (the answer could only
  // arrive on the thread that is waiting for it).
  using EventHandler =
      std::function<void(const std::string& method, const Json& params, const std::string& session_id)>;
  // Runs once when the channel ends because Chromium went away (not on destruction).
  using ExitHandler = std::function<void()>;

  DevToolsClient(UniqueFd channel, EventHandler on_event, ExitHandler on_exit);
  ~DevToolsClient();
  DevToolsClient(const DevToolsClient&) = delete;
  DevToolsClient& operator=(const DevToolsClient&) = delete;

  // Sends a command (to the browser, or to one attached target's session) and
  // waits for its result object. Throws DevToolsError.
  Json call(std::string_view method, const Json& params = Json::object(),
            std::string_view session_id = {}, std::chrono::milliseconds timeout = kDevToolsTimeout);

  // One command of a batch: a method and its parameters.
  struct Command {
    std::string method;
    Json params = Json::object();
  };
  // Sends every command to one session at once, then waits for their answers:
  // Chromium runs a session's commands in the order they came, so the batch
  // costs one wait instead of one round trip per command. Answers the results
  // in order; throws DevToolsError for the first command that failed.
  std::vector<Json> call_batch(const std::vector<Command>& commands, std::string_view session_id,
                               std::chrono::milliseconds timeout = kDevToolsTimeout);

  bool connected() const;

 private:
  struct Reply {
    bool ok = false;
    Json result;
    std::string error;
  };
  // Writes one command and answers its id and the future of its reply.
  std::pair<std::uint64_t, std::future<Reply>> send_command(std::string_view method, const Json& params,
                                                             std::string_view session_id);
  Reply await_reply(std::uint64_t id, std::future<Reply>& answer, std::string_view method,
                    std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds timeout);
  void read_loop();
  void dispatch(std::string_view text);
  void fail_pending(const std::string& why);

  UniqueFd channel_;
  EventHandler on_event_;
  ExitHandler on_exit_;
  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::promise<Reply>> pending_;
  std::uint64_t next_id_ = 1;
  bool closed_ = false;
  std::mutex write_mutex_;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
};

}  // namespace quarn::shell::window_host
