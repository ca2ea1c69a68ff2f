/*
 * Exchanges NUL-terminated JSON messages with the browser over one stream socket. A caller
 * registers a promise under a fresh id, writes the command from its own thread and waits; a single
 * reader thread splits the incoming stream, matches replies to promises by id and passes other
 * messages to the event handler. mutex_ covers the pending promises and the closed flag, while
 * write_mutex_ keeps outgoing messages whole. When the stream ends, every promise still pending is
 * answered with a failure.
 */
#include "shell/window_host/devtools_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

namespace quarn::shell::window_host {

DevToolsClient::DevToolsClient(UniqueFd channel, EventHandler on_event, ExitHandler on_exit)
    : channel_(std::move(channel)), on_event_(std::move(on_event)), on_exit_(std::move(on_exit)) {
  reader_ = std::thread([this] { read_loop(); });
}

DevToolsClient::~DevToolsClient() {
  // Set before the shutdown, so the reader it wakes sees a deliberate stop and skips the exit
  // handler.
  stopping_ = true;
  // Wakes the reader; Chromium sees the channel end too.
  ::shutdown(channel_.get(), SHUT_RDWR);
  if (reader_.joinable()) reader_.join();
}

bool DevToolsClient::connected() const {
  std::lock_guard lock(mutex_);
  return !closed_;
}

std::pair<std::uint64_t, std::future<DevToolsClient::Reply>> DevToolsClient::send_command(
    std::string_view method, const Json& params, std::string_view session_id) {
  std::future<Reply> answer;
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    // Checked under the same lock that adds the promise. fail_pending sets the flag and empties
    // the map in one step, so no promise can slip in afterwards and wait for a reader that has
    // ended. Registering before the write also means a fast reply finds its promise.
    if (closed_) throw DevToolsError("Chromium is not running");
    id = next_id_++;
    answer = pending_[id].get_future();
  }
  Json message = {{"id", id}, {"method", method}, {"params", params}};
  if (!session_id.empty()) message["sessionId"] = session_id;
  // Invalid UTF-8 is replaced instead of throwing. JSON escapes control characters, so the NUL
  // added next is the message's only one.
  std::string bytes = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  bytes.push_back('\0');
  {
    // Held for the whole message, because send may take just part of it and another thread's bytes
    // must not land in the gap. mutex_ is taken inside this lock on failure, so never take the two
    // in the opposite order.
    std::lock_guard lock(write_mutex_);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL: a browser that died turns into an error here, not a SIGPIPE.
      ssize_t n = ::send(channel_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        std::lock_guard plock(mutex_);
        pending_.erase(id);
        throw DevToolsError("Chromium is not running");
      }
      sent += static_cast<std::size_t>(n);
    }
  }
  return {id, std::move(answer)};
}

DevToolsClient::Reply DevToolsClient::await_reply(std::uint64_t id, std::future<Reply>& answer,
                                                  std::string_view method,
                                                  std::chrono::steady_clock::time_point deadline,
                                                  std::chrono::milliseconds timeout) {
  if (answer.wait_until(deadline) != std::future_status::ready) {
    std::lock_guard lock(mutex_);
    // Forgetting the id makes dispatch drop a late reply and keeps abandoned entries from piling
    // up.
    pending_.erase(id);
    throw DevToolsError("Chromium did not answer " + std::string(method) + " within " +
                        std::to_string(timeout.count()) + " ms");
  }
  return answer.get();
}

Json DevToolsClient::call(std::string_view method, const Json& params, std::string_view session_id,
                          std::chrono::milliseconds timeout) {
  auto [id, answer] = send_command(method, params, session_id);
  Reply reply = await_reply(id, answer, method, std::chrono::steady_clock::now() + timeout, timeout);
  if (!reply.ok) throw DevToolsError(reply.error);
  return std::move(reply.result);
}

// Sends every command before waiting for the first reply, and returns results in command order.
// The first failure throws and discards earlier results, though commands already sent may still
// take effect in the browser.
std::vector<Json> DevToolsClient::call_batch(const std::vector<Command>& commands, std::string_view session_id,
                                             std::chrono::milliseconds timeout) {
  std::vector<std::pair<std::uint64_t, std::future<Reply>>> sent;
  sent.reserve(commands.size());
  auto forget_rest = [&](std::size_t from) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = from; i < sent.size(); ++i) pending_.erase(sent[i].first);
  };
  try {
    for (const auto& command : commands) sent.push_back(send_command(command.method, command.params, session_id));
  } catch (...) {
    forget_rest(0);
    throw;
  }
  // One deadline for the whole batch: with a 5000 ms timeout, a first reply after 4000 ms leaves
  // 1000 ms for the rest.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<Json> results;
  results.reserve(commands.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    Reply reply;
    try {
      reply = await_reply(sent[i].first, sent[i].second, commands[i].method, deadline, timeout);
    } catch (...) {
      // Entry i is already gone from pending_, so forgetting starts at the next one.
      forget_rest(i + 1);
      throw;
    }
    if (!reply.ok) {
      forget_rest(i + 1);
      throw DevToolsError(reply.error);
    }
    results.push_back(std::move(reply.result));
  }
  return results;
}

void DevToolsClient::read_loop() {
  std::string buffer;
  std::vector<char> chunk(1 << 16);
  for (;;) {
    ssize_t n = ::recv(channel_.get(), chunk.data(), chunk.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk.data(), static_cast<std::size_t>(n));
    std::size_t start = 0;
    // A read can end anywhere in a message. If the buffer holds {"id":1}, a NUL and {"id", the
    // first 8 bytes are dispatched, start becomes 9 and the last 5 bytes wait for the next read.
    for (std::size_t end; (end = buffer.find('\0', start)) != std::string::npos; start = end + 1)
      dispatch(std::string_view(buffer).substr(start, end - start));
    buffer.erase(0, start);
  }
  // Comes before the exit handler, so connected() is already false when that handler runs.
  fail_pending("Chromium is not running");
  if (!stopping_ && on_exit_) on_exit_();
}

void DevToolsClient::dispatch(std::string_view text) {
  Json message = Json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  auto id = message.find("id");
  if (id != message.end() && id->is_number_unsigned()) {
    std::promise<Reply> promise;
    {
      std::lock_guard lock(mutex_);
      auto it = pending_.find(id->get<std::uint64_t>());
      if (it == pending_.end()) return;  // its caller gave up waiting
      promise = std::move(it->second);
      pending_.erase(it);
    }
    Reply reply;
    if (auto error = message.find("error"); error != message.end()) {
      reply.error = error->value("message", std::string("DevTools command failed"));
    } else {
      reply.ok = true;
      reply.result = message.value("result", Json::object());
    }
    promise.set_value(std::move(reply));
    return;
  }
  auto method = message.find("method");
  if (method == message.end() || !method->is_string() || !on_event_) return;
  try {
    // Runs on the reader thread, so a handler must not wait in call(): the reply could not be read
    // until the handler returned.
    on_event_(method->get<std::string>(), message.value("params", Json::object()),
              message.value("sessionId", std::string()));
  } catch (const std::exception&) {
    // One bad event must not end the reader, or every later answer would be lost.
  }
}

void DevToolsClient::fail_pending(const std::string& why) {
  std::map<std::uint64_t, std::promise<Reply>> pending;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Promises are taken out under the lock and fulfilled after it, so woken callers do not
    // contend for it.
    pending.swap(pending_);
  }
  for (auto& [_, promise] : pending) promise.set_value(Reply{false, nullptr, why});
}

}  // namespace quarn::shell::window_host
