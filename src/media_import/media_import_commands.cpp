/*
 * Connects the page's media commands to the import, path and slide image functions. Each table
 * entry has two stages: an outer function reads and checks the arguments, throwing ArgumentError
 * on bad ones, and returns a body that does the work later. The dialog and drop commands both
 * gather source paths and pass them to import_all, while the byte import handles a single file and
 * reports its failure. All entries share one MediaImportServices object, which supplies the
 * dialogs, the dropped paths, the media folder and the size limit.
 */
#include "media_import/media_import_commands.h"

#include <string>
#include <vector>

#include "media_import/file_url.h"
#include "media_import/media_paths.h"
#include "media_import/media_texts.h"
#include "media_import/slide_image_store.h"
#include "shell/arguments.h"

namespace quarn::media_import {
namespace fs = std::filesystem;
namespace {

shell::Outcome import_all(const std::vector<fs::path>& sources, const MediaFolderSource& media_folder) {
  std::vector<ImportedMedia> imported;
  for (const auto& source : sources) {
    auto result = import_media_file(source, media_folder);
    // A failed import holds a string instead of a record and is skipped, so three sources with a
    // bad second one give two records in their original order. With no sources the answer is an
    // empty array.
    if (auto* item = std::get_if<ImportedMedia>(&result)) imported.push_back(std::move(*item));
  }
  return shell::Outcome::success(write_imported_media_list(imported));
}

shell::dialog::OpenOptions import_dialog_options() {
  shell::dialog::OpenOptions options;
  options.title = std::string(kImportDialogTitle);
  shell::dialog::FileFilter filter;
  filter.name = std::string(kImportFilterName);
  // The filter takes its extensions from the same list is_media_extension checks, so an extension
  // added there shows up in the dialog too.
  for (auto extension : MEDIA_EXTENSIONS) filter.extensions.emplace_back(extension);
  options.filters.push_back(std::move(filter));
  options.multiple = true;
  return options;
}

// The optional list of kinds a caller takes; an unknown kind is the caller's
// mistake, refused before anything runs.
AcceptedKinds read_accepted_kinds(const shell::Json& args) {
  // A missing or null list keeps the defaults of AcceptedKinds. An empty array is different: it
  // passes this line and leaves all three flags false.
  if (!args.contains("kinds") || args.at("kinds").is_null()) return {};
  const auto& kinds = shell::require_array(args, "kinds", "import_media_bytes");
  AcceptedKinds accepted{false, false, false};
  for (const auto& kind : kinds) {
    if (kind == "image") accepted.image = true;
    else if (kind == "video") accepted.video = true;
    else if (kind == "audio") accepted.audio = true;
    else throw shell::ArgumentError("import_media_bytes: unknown kind in kinds");
  }
  return accepted;
}

}  // namespace

shell::Outcome import_media_bytes(MediaImportServices& services, const std::string& file_name,
                                  const std::vector<std::uint8_t>& bytes, AcceptedKinds accepted) {
  // This calls the overload that takes the folder and the size limit, not this function again.
  auto result = import_media_bytes(file_name, bytes, accepted, services.media_folder, services.max_import_bytes);
  if (auto* failure = std::get_if<std::string>(&result)) return shell::Outcome::failure(*failure);
  // The record goes through the list writer as a list of one and is taken out again, so a single
  // import has the same keys as an entry of the list commands.
  return shell::Outcome::success(write_imported_media_list({std::get<ImportedMedia>(result)}).at(0));
}

shell::Outcome pick_and_import_media_files(MediaImportServices& services) {
  // The dialog blocks this pool worker until it closes; a dialog that could
  // not be shown counts as one closed without a choice.
  const shell::dialog::DialogAnswer answer = services.dialogs.open_files(import_dialog_options());
  if (!answer.ok() || answer.cancelled()) return shell::Outcome::success(shell::Json::array());
  std::vector<fs::path> sources;
  for (const auto& pick : answer.picks) {
    // A pick is either a plain path or a file URL. Empty paths and URLs that give no path are
    // dropped, and the remaining picks are still imported.
    if (pick.is_path) {
      if (!pick.text.empty()) sources.emplace_back(pick.text);
    } else if (auto path = file_url_to_path(pick.text)) {
      sources.push_back(std::move(*path));
    }
  }
  return import_all(sources, services.media_folder);
}

shell::Outcome import_dropped_media_files(MediaImportServices& services) {
  // The sources come from the services and not from the command's arguments, so the page can start
  // this import but cannot name a path for it.
  return import_all(services.dropped.take(), services.media_folder);
}

void add_media_import_commands(app::CommandTable& table, MediaImportServices& services) {
  // Every body captures services by reference, so that object must outlive the table's commands.
  // Values read from the arguments are captured as copies or moved in, because the body runs after
  // the outer function has returned.
  table.add({"pick_and_import_media_files", app::RunsOn::run_time, [&services](const shell::Json&) -> app::CommandBody {
               return [&services] { return pick_and_import_media_files(services); };
             }});
  table.add({"import_dropped_media_files", app::RunsOn::main_thread,
             [&services](const shell::Json&) -> app::CommandBody {
               return [&services] { return import_dropped_media_files(services); };
             }});
  table.add({"resolve_media_path", app::RunsOn::main_thread, [&services](const shell::Json& args) -> app::CommandBody {
               auto relative_path = shell::require_string(args, "relativePath", "resolve_media_path");
               return [&services, relative_path] { return resolve_media_path(relative_path, services.media_folder); };
             }});
  table.add({"resolve_media_paths", app::RunsOn::run_time, [&services](const shell::Json& args) -> app::CommandBody {
               const shell::Json& list = shell::require_array(args, "relativePaths", "resolve_media_paths");
               // The length is checked before any path is copied: 5000 entries pass, 5001 are
               // refused.
               if (list.size() > kMaxResolvedPathsPerCall) {
                 throw shell::ArgumentError("resolve_media_paths: at most " +
                                            std::to_string(kMaxResolvedPathsPerCall) + " paths per call");
               }
               std::vector<std::string> paths;
               paths.reserve(list.size());
               for (const auto& item : list) {
                 // One entry that is not text refuses the whole call, whereas a text entry that
                 // cannot be resolved only becomes null in the answer.
                 if (!item.is_string()) throw shell::ArgumentError("resolve_media_paths: relativePaths holds a non-text");
                 paths.push_back(item.get<std::string>());
               }
               return [&services, paths = std::move(paths)] { return resolve_media_paths(paths, services.media_folder); };
             }});
  table.add({"import_media_bytes", app::RunsOn::main_thread, [&services](const shell::Json& args) -> app::CommandBody {
               auto file_name = shell::require_string(args, "fileName", "import_media_bytes");
               auto accepted = read_accepted_kinds(args);
               // The bytes sit behind a shared pointer, so copying the body copies the pointer and
               // not the whole file.
               auto bytes = std::make_shared<std::vector<std::uint8_t>>(
                   shell::require_bytes(args, "bytes", "import_media_bytes"));
               return [&services, file_name, accepted, bytes] {
                 return import_media_bytes(services, file_name, *bytes, accepted);
               };
             }});
  // This has to stay on the main thread: save_slide_image deletes a leftover temporary file on the
  // assumption that no other upload is running.
  table.add({"save_slide_image", app::RunsOn::main_thread, [&services](const shell::Json& args) -> app::CommandBody {
               auto path = shell::require_string(args, "path", "save_slide_image");
               auto mime_type = shell::require_string(args, "mimeType", "save_slide_image");
               auto bytes = shell::require_bytes(args, "data", "save_slide_image");
               return [&services, path, mime_type, bytes = std::move(bytes)] {
                 return save_slide_image(path, mime_type, bytes, services.media_folder);
               };
             }});
  table.add({"media_data_dir", app::RunsOn::main_thread, [&services](const shell::Json&) -> app::CommandBody {
               return [&services] { return media_data_dir(services.media_folder); };
             }});
}

}  // namespace quarn::media_import
