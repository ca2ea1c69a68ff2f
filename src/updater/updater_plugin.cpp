/*
 * Carries out the page's update commands as tasks on the runtime and answers each through its
 * responder. A check files its offer under a new rid. A download looks the offer up by that rid
 * and either installs the verified package at once or keeps it under the same rid until an install
 * command takes it. The page therefore has to check first, then download, then install, or use
 * download_and_install for the last two.
 */
#include "updater/updater_plugin.h"

#include <chrono>

#include "shell/arguments.h"
#include "updater/updater_texts.h"

namespace quarn::updater {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// An empty result means the page asked for no progress; ProgressSender then drops its events. A
// name that is given but invalid throws, so the download does not start.
std::string read_progress_event(const shell::Json& args, std::string_view command) {
  auto name = shell::optional_string(args, "progressEvent", command);
  if (!name) return {};
  if (!shell::is_valid_event_name(*name))
    throw shell::ArgumentError("invalid event name in progressEvent of " + std::string(command));
  return *name;
}

// Rids are handed out from 1 upwards, so zero and negative numbers are refused before the cast to
// unsigned could turn -1 into a huge value.
std::uint64_t read_rid(const shell::Json& args, std::string_view command) {
  auto rid = shell::require_integer(args, "rid", command);
  if (rid < 1) throw shell::ArgumentError("invalid rid for " + std::string(command));
  return static_cast<std::uint64_t>(rid);
}

// Merges chunk reports so at most one Progress event goes out per interval;
// the sum of the reported lengths is always the bytes received.
class ProgressSender {
 public:
  ProgressSender(shell::EventHub& events, std::string label, std::string event)
      : events_(events), label_(std::move(label)), event_(std::move(event)) {}
  void started(std::optional<std::uint64_t> length) {
    send({{"event", "Started"},
          {"data", {{"contentLength", length ? shell::Json(*length) : shell::Json(nullptr)}}}});
    // Starts the first interval, so the first chunks are gathered too instead of going out at
    // once.
    last_ = std::chrono::steady_clock::now();
  }
  // Bytes pile up until 100 ms have passed since the last event. Three chunks of 16384 arriving 0,
  // 40 and 110 ms after Started give one Progress event with chunkLength 49152, sent at the third.
  void chunk(std::size_t bytes) {
    pending_ += bytes;
    auto now = std::chrono::steady_clock::now();
    if (now - last_ >= kProgressInterval) flush(now);
  }
  // Sends what is still pending without waiting for the interval; otherwise the page's total would
  // fall short of the package size by the last few chunks.
  void finished() {
    flush(std::chrono::steady_clock::now());
    send({{"event", "Finished"}});
  }

 private:
  void flush(std::chrono::steady_clock::time_point now) {
    // Nothing pending means no event, so an empty package yields Started and Finished with no
    // Progress between them.
    if (pending_ == 0) return;
    send({{"event", "Progress"}, {"data", {{"chunkLength", pending_}}}});
    pending_ = 0;
    last_ = now;
  }
  void send(const shell::Json& payload) {
    if (!event_.empty()) events_.emit_to(label_, event_, payload, label_);
  }
  shell::EventHub& events_;
  std::string label_;
  std::string event_;
  std::uint64_t pending_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

// Arguments are read here, before a task is spawned, so a bad one throws to the caller of invoke.
// The tasks outlive this call: they own copies of the responder, the rid and the window label, but
// hold a bare pointer to the plug-in, which must still exist when they run. False means the
// operation is unknown.
bool UpdaterPlugin::invoke(std::string_view operation, const shell::Json& args, const shell::Caller& caller,
                           shell::Responder& respond) {
  if (operation == "check") {
    std::optional<long> timeout_ms;
    if (auto t = shell::optional_number(args, "timeout", "plugin:updater|check")) timeout_ms = static_cast<long>(*t);
    runtime_->spawn([this, timeout_ms, respond]() mutable { run_check(timeout_ms, std::move(respond)); });
  } else if (operation == "download" || operation == "download_and_install") {
    const std::string command = "plugin:updater|" + std::string(operation);
    auto rid = read_rid(args, command);
    auto event = read_progress_event(args, command);
    const bool install = operation == "download_and_install";
    runtime_->spawn([this, rid, event, label = caller.window_label, install, respond]() mutable {
      run_download(rid, std::move(event), std::move(label), install, std::move(respond));
    });
  } else if (operation == "install") {
    auto rid = read_rid(args, "plugin:updater|install");
    runtime_->spawn([this, rid, respond]() mutable { run_install(rid, std::move(respond)); });
  } else {
    return false;
  }
  return true;
}

void UpdaterPlugin::run_check(std::optional<long> timeout_ms, shell::Responder respond) {
  CheckResult result = updater_->check(timeout_ms);
  if (!result.error.empty()) return respond(shell::Outcome::failure(result.error));
  if (!result.offer) return respond(shell::Outcome::success(nullptr));
  std::uint64_t rid;
  {
    std::lock_guard lock(mutex_);
    // Each successful offer gets a number of its own, even when two checks find the same version,
    // and earlier rids stay valid.
    rid = next_rid_++;
    offers_[rid] = *result.offer;
  }
  respond(shell::Outcome::success({{"rid", rid},
                                   {"currentVersion", updater_->settings().current_version},
                                   {"version", result.offer->version},
                                   {"date", result.offer->pub_date},
                                   {"body", result.offer->notes}}));
}

void UpdaterPlugin::run_download(std::uint64_t rid, std::string progress_event, std::string label,
                                 bool install, shell::Responder respond) {
  UpdateOffer offer;
  {
    std::lock_guard lock(mutex_);
    auto it = offers_.find(rid);
    if (it == offers_.end()) return respond(shell::Outcome::failure(std::string(kUnknownUpdate)));
    // Looking up the offer and claiming busy_ happen under one lock, so of two downloads started
    // together one gets this error. The offer is copied out so that the lock can be released
    // during the transfer.
    if (busy_) return respond(shell::Outcome::failure(std::string(kInstallBusy)));
    busy_ = true;
    offer = it->second;
  }
  ProgressSender sender(*events_, label, progress_event);
  // The callbacks run on this thread, inside download, so the sender needs no lock and outlives
  // the references to it.
  DownloadProgress progress{[&](std::optional<std::uint64_t> length) { sender.started(length); },
                            [&](std::size_t bytes) { sender.chunk(bytes); }};
  DownloadResult downloaded = updater_->download(offer, progress);
  std::optional<std::string> error;
  if (!downloaded.error.empty()) {
    error = downloaded.error;
  } else {
    // Finished goes out after the signature has verified but before any installation. A failed
    // download sends no Finished; the page learns of it from the reply.
    sender.finished();
    if (install) error = updater_->install(downloaded.package);
  }
  {
    std::lock_guard lock(mutex_);
    // Cleared after the optional install, so with download_and_install the claim covers both
    // halves.
    busy_ = false;
    // Only a verified package that still waits for its install is kept; a second download under
    // the same rid replaces the first.
    if (!error && !install) staged_[rid] = std::move(downloaded.package);
  }
  respond(error ? shell::Outcome::failure(*error) : shell::Outcome::success(nullptr));
}

void UpdaterPlugin::run_install(std::uint64_t rid, shell::Responder respond) {
  StagedPackage package;
  {
    std::lock_guard lock(mutex_);
    auto it = staged_.find(rid);
    if (it == staged_.end()) return respond(shell::Outcome::failure(std::string(kNothingDownloaded)));
    package = std::move(it->second);
    // The package leaves the map before it is installed, so two install commands cannot use the
    // same one. After a failed install the rid has to be downloaded again.
    staged_.erase(it);
  }
  auto error = updater_->install(package);
  respond(error ? shell::Outcome::failure(*error) : shell::Outcome::success(nullptr));
}

}  // namespace quarn::updater
