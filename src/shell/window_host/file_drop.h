#pragma once
// Files dropped on a window of ours. A web page never learns a dropped file's
// path, so the host reads it from Chromium: a watcher script in an isolated
// world of each bridge page keeps the File objects of every trusted drop and
// reports the drop through a DevTools binding that only that world can reach;
// the host then asks Chromium for the path behind each kept File.
//
// The page itself can neither call the binding (it lives in another world) nor
// make a drop count (a drop event a script dispatches is not trusted), and a
// File the page built in memory has no path, so only files a user really
// dropped ever reach the host.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/window_host/devtools_client.h"
#include "shell/window_host/page_identity.h"

namespace quarn::shell::window_host {

// The isolated world the watcher runs in, and the binding it reports through.
inline constexpr std::string_view kFileDropWorld = "quarn-file-drop";
inline constexpr std::string_view kFileDropBinding = "__quarnFileDropped";

// Called on the thread the host's poster runs work on, with the dropped paths
// in the drop's order (never empty).
using FileDropHandler =
    std::function<void(const std::string& label, const std::vector<std::filesystem::path>& paths)>;
// Runs one piece of work somewhere other than the DevTools reader thread,
// which cannot make DevTools calls of its own.
using WorkPoster = std::function<void(std::function<void()>)>;

// The script added to every new document of a window, in kFileDropWorld. It
// does nothing outside a top-level document of the bridge origin.
std::string file_drop_script(const BridgeAddress& bridge);

// One drop the watcher reported: the isolated world it lives in and the
// number under which it keeps the drop's files.
struct DropReport {
  std::int64_t context_id = 0;
  std::uint64_t drop_id = 0;
};

// The params of a Runtime.bindingCalled event, when it is a well-formed call
// of our binding; nullopt for everything else.
std::optional<DropReport> parse_drop_report(const Json& params);

// Takes the drop's files out of the watcher and answers the path Chromium
// holds for each, in order; files without a path are left out. Makes
// DevTools calls, so never on the reader thread. Throws DevToolsError.
std::vector<std::filesystem::path> read_dropped_paths(DevToolsClient& client, std::string_view session_id,
                                                      const DropReport& report);

}  // namespace quarn::shell::window_host
