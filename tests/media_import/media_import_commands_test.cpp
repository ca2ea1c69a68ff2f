/*
 * Runs the media import commands by name through a real command table and checks both their
 * answers and what lands on disk. Each test lays out files under a temporary root, then scripts
 * the dialog's reply in answers.txt or records a drop. Dispatching hands the command over with a
 * responder, and the test thread blocks on a future until that responder fires, while the main
 * loop turns on a thread of its own. Malformed arguments take another road: dispatch throws at
 * once and the responder is not called.
 */
#include "media_import/media_import_commands.h"
#include "media_import/media_paths.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "shell/arguments.h"
#include "shell/dialog/scripted_dialogs.h"
#include "media_fixture.h"

namespace quarn::media_import {
namespace {
using namespace test;

// The real command table over a running main loop and pool, with the
// dialog test hook answering the "Import media" dialog.
class MediaImportCommands : public ::testing::Test {
 protected:
  // Both answers() and media() already read root_ in this initialiser list, so root_ has to be
  // declared ahead of the members built from them. The folder source captures the path by value
  // and needs nothing from the fixture later.
  MediaImportCommands()
      : dialogs_(std::make_unique<shell::dialog::ScriptedDialogs>(answers())),
        services_{dialogs_, dropped_, [m = media()] { return m; }},
        table_(runtime_) {
    // Registration comes before the loop thread starts, so the table is not being filled while
    // another thread may work with it.
    add_media_import_commands(table_, services_);
    main_loop_ = std::thread([this] { runtime_.run_main_loop(); });
  }
  // The order matters: stop() lets run_main_loop return, and a join before it would wait without
  // end. Joining here, before any member is destroyed, keeps the thread off a dead runtime_, and
  // destroying a thread still joinable would terminate the process.
  ~MediaImportCommands() override {
    runtime_.stop();
    main_loop_.join();
  }

  fs::path media() const { return root_.path() / "Quarn" / "media"; }
  fs::path answers() const { return root_.path() / "answers.txt"; }
  fs::path outside(const std::string& name) const { return root_.path() / "outside" / name; }

  // Turns the asynchronous dispatch into a plain call. The promise is shared with the responder,
  // so it lives as long as the responder does, whichever thread drops it last. A command that
  // answered twice would make the second set_value throw.
  shell::Outcome call(std::string_view command, const shell::Json& args = shell::Json::object()) {
    auto answered = std::make_shared<std::promise<shell::Outcome>>();
    auto done = answered->get_future();
    shell::Responder respond = [answered](shell::Outcome outcome) { answered->set_value(std::move(outcome)); };
    EXPECT_TRUE(table_.dispatch(command, args, shell::Caller{"main", 1}, respond)) << command;
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << command;
    return done.get();
  }

  // The files an answer names, as "<file name>:<mime type>:<content>".
  std::vector<std::string> imported(const shell::Outcome& answer) {
    std::vector<std::string> out;
    EXPECT_TRUE(answer.ok()) << answer.error();
    for (const auto& item : answer.value()) {
      // The three keys are relativePath, fileName and mimeType; a key added to the answer fails
      // here.
      EXPECT_EQ(item.size(), 3u);
      const std::string relative = item.at("relativePath");
      // The bytes behind the kind's own signature, which media_bytes put in front.
      const std::string name = item.at("fileName");
      // Reading through relativePath also proves that the answer points at the stored copy and not
      // at the source file.
      std::string content = read_file(media() / relative);
      // For b.png the text after the last dot is "png", whose eight signature bytes are cut off
      // the content, leaving "B" and the result "b.png:image/png:B". Content with another
      // signature stays whole and so shows up in the comparison.
      const std::string start = media_bytes(name.substr(name.rfind('.') + 1));
      if (content.starts_with(start)) content.erase(0, start.size());
      out.push_back(name + ":" + item.at("mimeType").get<std::string>() + ":" + content);
    }
    return out;
  }

  // Declaration order is construction order: the folder first, then what services_ is built from,
  // then runtime_ before the table_ that takes it. Destruction runs backwards, so the folder
  // outlives everything that may use it.
  TempDir root_;
  shell::dialog::DialogService dialogs_;
  DroppedMediaPaths dropped_;
  MediaImportServices services_;
  shell::Runtime runtime_{2};
  app::CommandTable table_;
  std::thread main_loop_;
};

// Of four chosen paths, a text file and one that does not exist drop out without failing the call.
// b.png stays ahead of a.mp3, which a sorted list would reverse.
TEST_F(MediaImportCommands, PickAsksForMediaAndImportsWhatWasChosenInOrder) {
  write_file(outside("b.png"), media_bytes("png", "B"));
  write_file(outside("a.mp3"), media_bytes("mp3", "A"));
  write_file(outside("notes.txt"), "skipped");
  write_file(answers(), "paths " + outside("b.png").string() + "\t" + outside("notes.txt").string() + "\t" +
                            outside("gone.png").string() + "\t" + outside("a.mp3").string() + "\n");
  EXPECT_EQ(imported(call("pick_and_import_media_files")),
            (std::vector<std::string>{"b.png:image/png:B", "a.mp3:audio/mpeg:A"}));
  // The scripted dialog logs its request beside the answers file. Parsing the log as one JSON
  // value also shows that a single dialog was asked for, since a second value would make parse
  // throw.
  const auto asked = nlohmann::json::parse(read_file(answers().string() + ".log"));
  EXPECT_EQ(asked.at("title"), "Import media");
  EXPECT_EQ(asked.at("multiple"), true);
  EXPECT_EQ(asked.at("filters").dump(),
            R"([{"extensions":["png","jpg","jpeg","webp","gif","mp4","webm","mp3","m4a"],"name":"Media"}])");
}

TEST_F(MediaImportCommands, PickAnswersAnEmptyListWhenNothingCanBeImported) {
  write_file(outside("notes.txt"), "x");
  // Cancelled, a dialog that could not be shown, a URI that is no file, and only refused files.
  write_file(answers(), "cancel\nerror no display\nuri https://example.org/a.png\npath " +
                            outside("notes.txt").string() + "\n");
  // Each call uses up the next line of the script, so the index in a failure message tells which
  // of the four replies went wrong.
  for (int i = 0; i < 4; ++i) {
    const auto answer = call("pick_and_import_media_files");
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), shell::Json::array()) << i;
  }
  EXPECT_TRUE(files_below(media()).empty());
}

TEST_F(MediaImportCommands, FilesWhoseContentsBelieTheirNamesAreNotStored) {
  // What a file name promises, and what the file holds instead.
  const std::pair<const char*, std::string> liars[] = {
      {"notes.jpg", "just some text, renamed"},
      {"empty.png", ""},
      {"cover.webp", media_bytes("mp3", "a song")},
      {"hymn.mp3", media_bytes("png", "a picture")},
      {"clip.mp4", media_bytes("gif", "a picture")},
      {"clip.webm", "<!doctype html>"},
      {"song.m4a", "#EXTM3U playlist"},
      {"anim.gif", "GIF"},  // shorter than any signature
  };
  // Another format of the same kind is what the name promised: a picture.
  write_file(outside("Sunrise.JPG"), media_bytes("png", "P"));
  // The honest file leads the list, so the eight refusals after it must not undo an import already
  // made.
  std::string picks = "paths " + outside("Sunrise.JPG").string();
  for (const auto& [name, bytes] : liars) {
    write_file(outside(name), bytes);
    picks += "\t" + outside(name).string();
  }
  write_file(answers(), picks + "\n");
  const auto answer = call("pick_and_import_media_files");
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_EQ(answer.value().size(), 1u) << answer.value().dump();
  EXPECT_EQ(answer.value()[0].at("fileName"), "Sunrise.JPG");
  // entries() counts folders too, so even an empty folder made for a refused file would raise the
  // count to two.
  EXPECT_EQ(entries(media()).size(), 1u) << "a refused file left a folder behind";
}

TEST_F(MediaImportCommands, PickTurnsAFileUrlIntoItsPath) {
  write_file(outside("Good Friday.webm"), media_bytes("webm", "W"));
  // "%20" has to become a space: taken literally, the path names no file and the list would come
  // back empty.
  write_file(answers(), "uri file://" + (root_.path() / "outside").string() + "/Good%20Friday.webm\n");
  EXPECT_EQ(imported(call("pick_and_import_media_files")), (std::vector<std::string>{"Good Friday.webm:video/webm:W"}));
}

TEST_F(MediaImportCommands, DroppedFilesAreImportedOnceAcrossDrops) {
  write_file(outside("one.png"), media_bytes("png", "1"));
  write_file(outside("two.gif"), media_bytes("gif", "2"));
  write_file(outside("three.m4a"), media_bytes("m4a", "3"));
  // clip.txt is never written, so this drop holds one usable path. Both drops are collected by the
  // one call below, which also uses them up: the call after it finds nothing.
  dropped_.record({outside("one.png"), outside("clip.txt")});
  dropped_.record({outside("two.gif"), outside("three.m4a")});
  EXPECT_EQ(imported(call("import_dropped_media_files")),
            (std::vector<std::string>{"one.png:image/png:1", "two.gif:image/gif:2", "three.m4a:audio/mp4:3"}));
  EXPECT_EQ(call("import_dropped_media_files").value(), shell::Json::array());
}

TEST_F(MediaImportCommands, AnImportedFileResolvesAndTheMediaFolderIsNamed) {
  write_file(outside("x.jpeg"), media_bytes("jpeg", "X"));
  write_file(answers(), "path " + outside("x.jpeg").string() + "\n");
  const auto picked = call("pick_and_import_media_files");
  ASSERT_EQ(picked.value().size(), 1u);
  const std::string relative = picked.value()[0].at("relativePath");

  const auto resolved = call("resolve_media_path", {{"relativePath", relative}});
  ASSERT_TRUE(resolved.ok()) << resolved.error();
  EXPECT_EQ(resolved.value(), (fs::canonical(media()) / relative).string());
  // No file lies at that place, yet the error is the one for an invalid path, so the refusal of
  // ".." comes ahead of the check for existence.
  EXPECT_EQ(call("resolve_media_path", {{"relativePath", "../answers.txt"}}).error(), "Invalid media path.");
  // This answer is the folder as the source gives it, whereas a resolved path starts from its
  // canonical form.
  EXPECT_EQ(call("media_data_dir").value(), media().string());
}

TEST_F(MediaImportCommands, ManyPathsResolveInOneCallWithNullForEachRefusal) {
  write_file(outside("x.jpeg"), media_bytes("jpeg", "X"));
  write_file(answers(), "path " + outside("x.jpeg").string() + "\n");
  const auto picked = call("pick_and_import_media_files");
  ASSERT_EQ(picked.value().size(), 1u);
  const std::string relative = picked.value()[0].at("relativePath");
  // The answer matches the request by position, so a refused path must leave a null behind and not
  // shorten the list.
  const auto resolved = call("resolve_media_paths", {{"relativePaths", {relative, "../answers.txt", "gone.png"}}});
  ASSERT_TRUE(resolved.ok()) << resolved.error();
  EXPECT_EQ(resolved.value(),
            (shell::Json{(fs::canonical(media()) / relative).string(), nullptr, nullptr}));
}

TEST_F(MediaImportCommands, ManyPathsAreRefusedBeforeTheyRunWhenTheListIsNotTextsOrTooLong) {
  shell::Responder respond = [](shell::Outcome) { ADD_FAILURE() << "the command ran"; };
  // Dispatch has to throw on the calling thread. The message is cut to 80 characters because the
  // last case would print its whole oversized list.
  const auto refused = [&](shell::Json args) {
    EXPECT_THROW(table_.dispatch("resolve_media_paths", args, shell::Caller{"main", 1}, respond),
                 shell::ArgumentError)
        << args.dump().substr(0, 80);
  };
  refused(shell::Json::object());
  refused({{"relativePaths", "a.png"}});
  // One element of the wrong type refuses the whole list, unlike a bad path, which only costs its
  // own place.
  refused({{"relativePaths", {"a.png", 3}}});
  // One entry above the limit, the smallest list that is too long.
  refused({{"relativePaths", shell::Json(std::vector<std::string>(kMaxResolvedPathsPerCall + 1, "a.png"))}});
}

TEST_F(MediaImportCommands, ResolveWithoutItsArgumentIsRefusedBeforeItRuns) {
  shell::Responder respond = [](shell::Outcome) { ADD_FAILURE() << "the command ran"; };
  EXPECT_THROW(table_.dispatch("resolve_media_path", shell::Json::object(), shell::Caller{"main", 1}, respond),
               shell::ArgumentError);
  EXPECT_THROW(table_.dispatch("resolve_media_path", {{"relativePath", 3}}, shell::Caller{"main", 1}, respond),
               shell::ArgumentError);
  EXPECT_FALSE(table_.contains("import_media_files"));
}

}  // namespace
}  // namespace quarn::media_import
