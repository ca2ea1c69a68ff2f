#include "shell/window_host/file_drop.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace quarn::shell::window_host {
namespace {

// The watcher's own function that hands out (and forgets) a kept drop.
constexpr std::string_view kTakeDropFunction = "__quarnTakeDrop";
constexpr std::string_view kDropObjectGroup = "quarn-file-drop";
// A drop the host never came for must not keep its files alive for ever.
constexpr int kKeptDropsAtMost = 8;

std::string js_string(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

// "1".."999999999999999": digits only, no sign, no leading zero.
std::optional<std::uint64_t> drop_number(std::string_view text) {
  if (text.empty() || text.size() > 15 || text.front() == '0') return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The array index a property name stands for ("0", "1", ...), if it is one.
std::optional<std::size_t> index_of(const std::string& name) {
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name.front() == '0')) return std::nullopt;
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return static_cast<std::size_t>(std::stoul(name));
}

}  // namespace

std::string file_drop_script(const BridgeAddress& bridge) {
  return "(() => {\n"
         "  if (window.top !== window || location.origin !== " + js_string(bridge.origin) + ") return;\n"
         "  const kept = new Map();\n"
         "  let last = 0;\n"
         "  const carriesFiles = (event) =>\n"
         "    event.isTrusted && event.dataTransfer !== null && event.dataTransfer.types.includes('Files');\n"
         // Without this a file dropped where no page handler takes it would
         // replace the app with the file itself.
         "  window.addEventListener('dragover', (event) => { if (carriesFiles(event)) event.preventDefault(); }, true);\n"
         "  window.addEventListener('drop', (event) => {\n"
         "    if (!carriesFiles(event)) return;\n"
         "    event.preventDefault();\n"
         "    const files = Array.from(event.dataTransfer.files);\n"
         "    const report = globalThis[" + js_string(kFileDropBinding) + "];\n"
         "    if (files.length === 0 || typeof report !== 'function') return;\n"
         "    last += 1;\n"
         "    kept.set(last, files);\n"
         "    if (kept.size > " + std::to_string(kKeptDropsAtMost) + ") kept.delete(kept.keys().next().value);\n"
         "    report(String(last));\n"
         "  }, true);\n"
         "  Object.defineProperty(globalThis, " + js_string(kTakeDropFunction) + ", {value: (id) => {\n"
         "    const files = kept.get(id) ?? [];\n"
         "    kept.delete(id);\n"
         "    return files;\n"
         "  }});\n"
         "})();\n";
}

std::optional<DropReport> parse_drop_report(const Json& params) {
  if (!params.is_object()) return std::nullopt;
  auto name = params.find("name");
  auto payload = params.find("payload");
  auto context = params.find("executionContextId");
  if (name == params.end() || !name->is_string() || name->get<std::string>() != kFileDropBinding) return std::nullopt;
  if (payload == params.end() || !payload->is_string()) return std::nullopt;
  if (context == params.end() || !context->is_number_integer()) return std::nullopt;
  auto drop_id = drop_number(payload->get<std::string>());
  if (!drop_id) return std::nullopt;
  return DropReport{context->get<std::int64_t>(), *drop_id};
}

std::vector<std::filesystem::path> read_dropped_paths(DevToolsClient& client, std::string_view session_id,
                                                      const DropReport& report) {
  struct GroupRelease {
    DevToolsClient& client;
    std::string_view session_id;
    ~GroupRelease() {
      try {
        client.call("Runtime.releaseObjectGroup", {{"objectGroup", kDropObjectGroup}}, session_id);
      } catch (const DevToolsError&) {
        // A window that went away took its objects with it.
      }
    }
  } release{client, session_id};

  // Only a number goes into the expression, so nothing of the report can
  // change what it does.
  Json taken = client.call("Runtime.evaluate",
                           {{"expression", std::string(kTakeDropFunction) + "(" + std::to_string(report.drop_id) + ")"},
                            {"contextId", report.context_id},
                            {"objectGroup", kDropObjectGroup},
                            {"silent", true}},
                           session_id);
  const Json& array = taken.value("result", Json::object());
  if (taken.contains("exceptionDetails") || array.value("subtype", "") != "array" || !array.contains("objectId"))
    return {};

  Json properties = client.call("Runtime.getProperties",
                                {{"objectId", array["objectId"]}, {"ownProperties", true}}, session_id);
  std::vector<std::pair<std::size_t, std::string>> files;  // index -> File's remote object
  for (const auto& property : properties.value("result", Json::array())) {
    auto index = index_of(property.value("name", ""));
    const Json& value = property.value("value", Json::object());
    if (index && value.value("className", "") == "File" && value.contains("objectId"))
      files.emplace_back(*index, value["objectId"].get<std::string>());
  }
  std::sort(files.begin(), files.end());

  std::vector<std::filesystem::path> paths;
  for (const auto& [_, object_id] : files) {
    try {
      Json info = client.call("DOM.getFileInfo", {{"objectId", object_id}}, session_id);
      std::string path = info.value("path", "");
      // A File made in memory has no path; only one backed by a real file counts.
      if (!path.empty() && path.front() == '/') paths.emplace_back(std::move(path));
    } catch (const DevToolsError&) {
      // Chromium knows no file behind this one; the others still count.
    }
  }
  return paths;
}

}  // namespace quarn::shell::window_host
