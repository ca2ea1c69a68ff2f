#pragma once
// The host commands of media import.
//   pick_and_import_media_files (run time)    -> [ImportedMedia]
//   import_dropped_media_files  (main thread) -> [ImportedMedia]
//   resolve_media_path          (main thread) {relativePath} -> absolute path
//   resolve_media_paths         (run time)    {relativePaths} -> [absolute path or null]
//   media_data_dir              (main thread) -> path of the media folder
//   import_media_bytes          (main thread) {fileName, bytes, kinds?} -> ImportedMedia
//   save_slide_image            (main thread) {path, mimeType, data} -> "slides/<path>"
#include "app/commands.h"
#include "media_import/dropped_paths.h"
#include "media_import/import_media_bytes.h"
#include "media_import/import_media_file.h"
#include "shell/dialog/dialog_service.h"
#include "shell/outcome.h"

namespace quarn::media_import {

struct MediaImportServices {
  shell::dialog::DialogService& dialogs;
  DroppedMediaPaths& dropped = DROPPED_MEDIA_PATHS();
  MediaFolderSource media_folder = default_media_folder;
  std::uint64_t max_import_bytes = kMaxImportBytes;
};

void add_media_import_commands(app::CommandTable& table, MediaImportServices& services);

// Both import commands answer the files that made it, in order; a file that
// fails is left out without a word, so neither command fails as a whole.
shell::Outcome pick_and_import_media_files(MediaImportServices& services);
shell::Outcome import_dropped_media_files(MediaImportServices& services);

// One file the page holds, refused as a whole with the reason; `kinds`
// ("image", "video", "audio"; all when absent) narrows what is taken.
shell::Outcome import_media_bytes(MediaImportServices& services, const std::string& file_name,
                                  const std::vector<std::uint8_t>& bytes, AcceptedKinds accepted);

}  // namespace quarn::media_import
