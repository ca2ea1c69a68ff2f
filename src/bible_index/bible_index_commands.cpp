/*
 * Turns the JSON arguments of the index command into an IndexRequest, supplies book texts from the
 * asset pack, and registers the command that joins both to a shared BibleIndexer. Arguments are
 * checked while the command body is being made, so a bad call fails before the indexer is touched.
 * The body then runs the build and turns its result into JSON.
 */
#include "bible_index/bible_index_commands.h"

#include <algorithm>

#include "shell/arguments.h"

namespace quarn::bible_index {
namespace {

constexpr const char* kCommand = "build_bible_index";

// Both end up in a path inside the pack: plain lower-case letters and digits only.
bool plain_id(const std::string& text, std::size_t max_length) {
  // A slash, dot or capital fails, so an id cannot add a segment to the pack path.
  return !text.empty() && text.size() <= max_length && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

shell::ArgumentError bad(const char* key, const char* why) {
  return shell::ArgumentError(std::string("invalid args `") + key + "` for command `" + kCommand + "`: " + why);
}

}  // namespace

IndexRequest read_build_args(const shell::Json& args) {
  IndexRequest request;
  for (const auto& id : shell::require_array(args, "translations", kCommand)) {
    if (!id.is_string() || !plain_id(id.get<std::string>(), 12)) throw bad("translations", "expected plain translation ids");
    request.translations.push_back(id.get<std::string>());
  }
  for (const auto& book : shell::require_array(args, "books", kCommand)) {
    // ["gen", "Genesis"] passes and ["Gen", "Genesis"] does not. The name may be any string, since
    // it only goes into the reference text.
    if (!book.is_array() || book.size() != 2 || !book[0].is_string() || !book[1].is_string() ||
        !plain_id(book[0].get<std::string>(), 3)) {
      throw bad("books", "expected [slug, name] pairs");
    }
    request.books.push_back({book[0].get<std::string>(), book[1].get<std::string>()});
  }
  request.stamp = shell::require_string(args, "stamp", kCommand);
  // The build compares this with the stored stamp, and an empty one could equal a blank stored
  // value and skip the build.
  if (request.stamp.empty()) throw bad("stamp", "expected a stamp");
  return request;
}

BookSource packed_books(shell::AssetPack pack) {
  return [pack = std::move(pack)](const std::string& translation, const std::string& slug) -> std::optional<std::string> {
    const auto* asset = pack.find("/bible/" + translation + "/" + slug + ".json");
    // A missing book is skipped by the build, while the throw below is kept as that book's error
    // and ends the build when its turn comes.
    if (!asset) return std::nullopt;
    auto raw = shell::AssetPack::decompress(*asset);
    if (!raw) throw std::runtime_error("The Bible text " + translation + "/" + slug + " is damaged: it cannot be unpacked.");
    return raw;
  };
}

void add_bible_index_commands(app::CommandTable& table, std::shared_ptr<BibleIndexer> indexer) {
  table.add({kCommand, app::RunsOn::run_time, [indexer](const shell::Json& args) -> app::CommandBody {
               // The body owns its request and a share of the indexer, so it can run after args is
               // gone.
               return [indexer, request = read_build_args(args)] {
                 auto result = indexer->build(request);
                 shell::Json runs = shell::Json::array();
                 // When the stamp was already current the result is untouched: built false, verses
                 // 0 and an empty runs array.
                 for (const auto& run : result.runs)
                   runs.push_back({{"translation", run.translation}, {"first", run.first}, {"last", run.last}});
                 return shell::Outcome::success(
                     {{"built", result.built}, {"verses", result.verses}, {"runs", std::move(runs)}});
               };
             }});
}

}  // namespace quarn::bible_index
