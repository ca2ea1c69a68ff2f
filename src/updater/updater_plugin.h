#pragma once
// The "updater" shell plug-in, for the window `main` only (its capability):
//   check {timeout?}                      -> null | {rid, currentVersion, version, date, body}
//   download {rid, progressEvent?}        -> null: the package is downloaded and verified
//   install {rid}                         -> null: the verified package is in place
//   download_and_install {rid, progressEvent?} -> null: both
// Progress goes to the calling window as the app event named by
// `progressEvent`: {"event":"Started","data":{"contentLength":n|null}}, then
// {"event":"Progress","data":{"chunkLength":n}} (pieces merged so a fast
// download does not flood the window), then {"event":"Finished"}.
//
// Lock: mutex_ guards offers_, staged_ and busy_. Network and disk work runs on
// the pool without it; no lock is held while an event goes out.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "shell/event_hub.h"
#include "shell/plugin.h"
#include "shell/runtime.h"
#include "updater/updater.h"

namespace quarn::updater {

class UpdaterPlugin : public shell::Plugin {
 public:
  UpdaterPlugin(std::shared_ptr<const Updater> updater, shell::Runtime& runtime, shell::EventHub& events)
      : updater_(std::move(updater)), runtime_(&runtime), events_(&events) {}

  std::string_view id() const override { return "updater"; }
  bool invoke(std::string_view operation, const shell::Json& args, const shell::Caller& caller,
              shell::Responder& respond) override;

 private:
  void run_check(std::optional<long> timeout_ms, shell::Responder respond);
  void run_download(std::uint64_t rid, std::string progress_event, std::string label, bool install,
                    shell::Responder respond);
  void run_install(std::uint64_t rid, shell::Responder respond);

  std::shared_ptr<const Updater> updater_;
  shell::Runtime* runtime_;
  shell::EventHub* events_;
  std::mutex mutex_;
  std::map<std::uint64_t, UpdateOffer> offers_;
  std::map<std::uint64_t, StagedPackage> staged_;
  std::uint64_t next_rid_ = 1;
  bool busy_ = false;
};

}  // namespace quarn::updater
