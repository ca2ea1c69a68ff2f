#pragma once
// The Bible index row of the host command table.
//   build_bible_index  (run time)
//     {translations: [id], books: [[slug, English name]], stamp}
//     -> {built, verses, runs: [{translation, first, last}]}
// Answers when the index is whole (at once when it already was). While it builds, every
// window hears the app event quarn-bible-index {done, total}, in book files.
#include <memory>

#include "app/commands.h"
#include "bible_index/bible_index.h"
#include "shell/asset_pack.h"

namespace quarn::bible_index {

inline constexpr const char* kProgressEvent = "quarn-bible-index";

// Reads the call's arguments; a missing or ill-typed key, or an id that is not a plain
// translation id or book slug, throws shell::ArgumentError before any work.
IndexRequest read_build_args(const shell::Json& args);

// The book files under "/bible/<id>/<slug>.json" of the pack.
BookSource packed_books(shell::AssetPack pack);

void add_bible_index_commands(app::CommandTable& table, std::shared_ptr<BibleIndexer> indexer);

}  // namespace quarn::bible_index
