// The import of a file the page holds as bytes: the unit's refusals (each
// leaving the media folder as it was), and the whole road from a binary
// frame on a window's connection through the compiled-in permissions and the
// command table to the file on disk.
#include "media_import/import_media_bytes.h"

#include <thread>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "media_import/media_import_commands.h"
#include "media_import/media_texts.h"
#include "shell/bridge/bridge_fixture.h"
#include "shell/dialog/scripted_dialogs.h"
#include "shell/shell.h"
#include "shell/shell_config.h"
#include "media_fixture.h"

namespace quarn::media_import {
namespace {
namespace fs = std::filesystem;
using media_import::test::entries;
using media_import::test::files_below;
using media_import::test::media_bytes;
using media_import::test::read_file;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The refusal names the file and the kind its name claims, so this text fits only a row called
// cover.png.
constexpr std::string_view kNotAPng =
    R"("cover.png" is not a picture: its contents do not match its name, so it was not imported.)";

// The limit passed below is 10 bytes, so rows of 3 bytes are within it and the row of 11 is just
// over. All rows share one media folder, so anything a refusal left behind would show at once.
TEST(ImportMediaBytes, RefusalsWriteNothing) {
  media_import::test::TempDir root;
  const fs::path media = root.path() / "media";
  // The third flag stands for audio. The rows with empty braces take the default, which lets
  // pictures and videos through to the later checks.
  const AcceptedKinds audio_only{false, false, true};
  // Some rows break two rules, which fixes the order of the answers. The 11 bytes for clip.mp4 are
  // not a video either, yet the size is reported; cover.png with audio only is refused for its
  // type, not for its contents. The long name is 252 + 4 = 256 bytes, one more than a Linux file
  // name may have. The name with a NUL is given its length, 6, because a plain literal would end
  // at the NUL.
  struct Case {
    const char* what;
    std::string name;
    std::size_t size;
    AcceptedKinds accepted;
    std::string_view message;
  } cases[] = {
      {"text file", "notes.txt", 3, {}, kUnsupportedFileType},
      {"no extension", "photo", 3, {}, kUnsupportedFileType},
      {"only a leading dot", ".mp3", 3, {}, kUnsupportedFileType},
      {"picture where audio is asked", "cover.png", 3, audio_only, kUnsupportedFileType},
      {"over the limit", "clip.mp4", 11, {}, kFileTooLarge},
      {"folder part", "../quarn.png", 3, {}, kInvalidFileName},
      {"backslash folder part", "a\\b.png", 3, {}, kInvalidFileName},
      {"empty name", "", 3, {}, kInvalidFileName},
      {"dot dot", "..", 3, {}, kInvalidFileName},
      {"NUL inside", std::string("a\0.png", 6), 3, {}, kInvalidFileName},
      {"not UTF-8", "caf\xe9.png", 3, {}, kInvalidFileName},
      {"name too long", std::string(252, 'a') + ".png", 3, {}, kInvalidFileName},
      {"text named as a picture", "cover.png", 3, {}, kNotAPng},
  };
  for (const auto& c : cases) {
    // Filled with the letter x, which is no media signature, so a row that passes the name, type
    // and size checks still fails on its contents.
    const std::vector<std::uint8_t> bytes(c.size, 'x');
    const auto result = import_media_bytes(c.name, bytes, c.accepted, [&] { return media; }, 10);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.what;
    EXPECT_EQ(std::get<std::string>(result), c.message) << c.what;
    EXPECT_EQ(entries(media), std::vector<std::string>{}) << c.what << ": something was written";
  }
}

TEST(ImportMediaBytes, WritesEachFileIntoAFolderOfItsOwn) {
  media_import::test::TempDir root;
  const fs::path media = root.path() / "media";
  const auto folder = [&] { return media; };
  // The same name is imported twice with different bytes, so a second import that reused the first
  // one's folder would show up in the comparisons below.
  const auto first = import_media_bytes("Photo.JPG", bytes_of(media_bytes("jpg", "JPEG")), {}, folder, 10);
  const auto again = import_media_bytes("Photo.JPG", bytes_of(media_bytes("jpg", "JPEG2")), {}, folder, 10);
  // Exactly at the limit is taken; audio is taken where only audio is asked.
  const auto song = import_media_bytes("hymn.m4a", bytes_of(media_bytes("m4a").substr(0, 10)),
                                       AcceptedKinds{false, false, true}, folder, 10);
  // The message is only built when the assertion fails. On success the variant holds no string,
  // and reading one would throw.
  for (const auto* result : {&first, &again, &song})
    ASSERT_TRUE(std::holds_alternative<ImportedMedia>(*result)) << std::get<std::string>(*result);
  const auto& a = std::get<ImportedMedia>(first);
  const auto& b = std::get<ImportedMedia>(again);
  EXPECT_EQ(a.file_name, "Photo.JPG");
  // The upper-case extension still maps to its type, while the stored name keeps its case.
  EXPECT_EQ(a.mime_type, "image/jpeg");
  EXPECT_EQ(std::get<ImportedMedia>(song).mime_type, "audio/mp4");
  EXPECT_NE(a.relative_path, b.relative_path);
  EXPECT_EQ(read_file(media / a.relative_path), media_bytes("jpg", "JPEG"));
  EXPECT_EQ(read_file(media / b.relative_path), media_bytes("jpg", "JPEG2"));
  // No temporary file stays behind.
  EXPECT_EQ(files_below(media).size(), 3u);
}

TEST(ImportMediaBytes, AFailedWriteLeavesNoFolder) {
  media_import::test::TempDir root;
  const fs::path media = root.path() / "media";
  using media_import::test::Isolation;
  using media_import::test::IsolationOptions;
  // A 64 KiB file system cannot hold 200 KiB: the write fails part-way.
  IsolationOptions options{Isolation::private_tmpfs, root.path(), 64, false};
  // The work runs inside the isolated callback and comes back as one line of text, so the
  // expectations are made out here on that text.
  const std::string answer = media_import::test::run_isolated(options, [&] {
    // No limit is passed, so the default applies; it must be above 200 KiB, or the size check
    // would answer before the disk is full.
    const auto result =
        import_media_bytes("big.mp4", bytes_of(media_bytes("mp4", std::string(200 * 1024, '\1'))), {}, [&] { return media; });
    std::string seen = std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "imported";
    // Counts the folders directly under the media folder. Zero means that the folder made for this
    // import was removed as well, not just the file in it.
    return seen + " | " + std::to_string(entries(media).size());
  });
  EXPECT_NE(answer.find("No space left on device"), std::string::npos) << answer;
  EXPECT_NE(answer.find(" | 0"), std::string::npos) << answer;
}

// The real bridge, the compiled-in permissions and the media commands, wired
// as the host wires them.
class ImportMediaBytesThroughTheBridge : public ::testing::Test {
 protected:
  // Builds the path a call takes: the bridge hands it to the shell, the shell checks the caller's
  // permissions, and the command table runs it. The last value of the services is the size limit,
  // 64 bytes here, which keeps the test files tiny.
  ImportMediaBytesThroughTheBridge()
      : shell_(shell::build_generated_context().permissions),
        dialogs_(std::make_unique<shell::dialog::ScriptedDialogs>(bridge_.root() / "answers.txt")),
        services_{dialogs_, dropped_, [this] { return media(); }, 64},
        table_(runtime_) {
    // Commands are added before the main loop starts and before a window can connect, so no call
    // meets a half-filled table.
    add_media_import_commands(table_, services_);
    shell_.set_command_handler([this](std::string_view name, const shell::Json& args, const shell::Caller& caller,
                                      shell::Responder& respond) {
      return table_.dispatch(name, args, caller, respond);
    });
    bridge_.answer_calls_with([this](const shell::bridge::test::RecordedCall& call, shell::Responder respond) {
      shell_.invoke(call.caller, call.command, call.args, std::move(respond));
    });
    // The loop blocks until it is stopped, so it gets a thread of its own and leaves the test body
    // free to wait for answers.
    main_loop_ = std::thread([this] { runtime_.run_main_loop(); });
  }
  // Stop has to come before join, or join would wait for ever on a loop that nobody ends. Joining
  // is needed too, as destroying a running std::thread ends the program.
  ~ImportMediaBytesThroughTheBridge() override {
    runtime_.stop();
    main_loop_.join();
  }

  fs::path media() const { return bridge_.root() / "Quarn" / "media"; }

  // Opens a connection as the window with the given label. The status 101 is the switch to
  // WebSocket; the secret minted for the label then tells the bridge which window is calling, and
  // with it which permissions hold.
  std::unique_ptr<shell::bridge::test::WsClient> window(const std::string& label) {
    auto client = std::make_unique<shell::bridge::test::WsClient>();
    EXPECT_EQ(client->connect(bridge_.port()), 101u);
    client->hello(bridge_.windows().mint_secret(label));
    EXPECT_TRUE(client->next_of_type("welcome"));
    return client;
  }

  // Sends one import and waits for its own answer. The header names the argument that the bytes
  // after it belong to. Results with another id are skipped, and each wait lasts up to ten
  // seconds.
  shell::Json send(shell::bridge::test::WsClient& client, shell::Json args, const std::vector<std::uint8_t>& bytes) {
    const int id = ++next_id_;
    shell::Json header{{"type", "invoke"}, {"id", id}, {"cmd", "import_media_bytes"}, {"args", std::move(args)},
                       {"binaryKey", "bytes"}};
    client.send_binary(shell::bridge::test::binary_frame(header, bytes));
    while (auto result = client.next_of_type("result", std::chrono::milliseconds(10000)))
      if ((*result)["id"] == id) return *result;
    // A non-fatal failure, because the fatal assertions of GoogleTest only work in functions that
    // return void.
    ADD_FAILURE() << "import_media_bytes was not answered";
    return {};
  }

  // Members are built in this order and destroyed in reverse. The dialogs need the bridge's
  // folder, the services use the dialogs and the dropped paths, and the table needs the runtime,
  // so moving a line can break construction.
  shell::bridge::test::BridgeFixture bridge_;
  shell::Shell shell_;
  shell::dialog::DialogService dialogs_;
  DroppedMediaPaths dropped_;
  MediaImportServices services_;
  shell::Runtime runtime_{2};
  app::CommandTable table_;
  std::thread main_loop_;
  int next_id_ = 0;
};

TEST_F(ImportMediaBytesThroughTheBridge, MainImportsOtherWindowsAreRefused) {
  std::vector<std::uint8_t> picture(40);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 37);
  picture[0] = 0;  // bytes, not text
  const std::string webp = media_bytes("webp");
  // Puts a WebP signature over the start so that the contents match the name; it has to fit into
  // the 40 bytes. The pattern behind it holds bytes that are not valid text, which would show any
  // damage on the way.
  std::copy(webp.begin(), webp.end(), picture.begin() + 0);

  auto main = window("main");
  const auto done = send(*main, {{"fileName", "Cross.webp"}}, picture);
  ASSERT_EQ(done["ok"], true) << done.dump();
  const auto& item = done["value"];
  EXPECT_EQ(item["fileName"], "Cross.webp");
  EXPECT_EQ(item["mimeType"], "image/webp");
  const std::string relative = item["relativePath"];
  EXPECT_EQ(bytes_of(read_file(media() / relative)), picture);
  EXPECT_EQ(files_below(media()), std::vector<std::string>{relative});

  // The size of 65 is one over the fixture's limit of 64. The bytes sent for a.png are not a
  // picture, so "not allowed" for the other windows shows that permissions are checked before the
  // contents.
  struct Case {
    const char* what;
    std::string label;
    shell::Json args;
    std::size_t size;
    std::string error_part;
  } cases[] = {
      {"audio-only caller, picture", "main", {{"fileName", "a.png"}, {"kinds", {"audio"}}}, 4,
       std::string(kUnsupportedFileType)},
      {"over the limit", "main", {{"fileName", "clip.mp4"}}, 65, std::string(kFileTooLarge)},
      {"unknown kind", "main", {{"fileName", "a.mp3"}, {"kinds", {"music"}}}, 4, "unknown kind"},
      {"output window", "output", {{"fileName", "a.png"}}, 4, "not allowed"},
      {"confidence window", "confidence", {{"fileName", "a.png"}}, 4, "not allowed"},
  };
  for (const auto& c : cases) {
    // Rows for the main window reuse the open connection; the others open one of their own for the
    // length of the row.
    auto client = c.label == "main" ? nullptr : window(c.label);
    const auto answer = send(client ? *client : *main, c.args, std::vector<std::uint8_t>(c.size, 1));
    EXPECT_EQ(answer["ok"], false) << c.what;
    EXPECT_NE(answer.value("error", std::string()).find(c.error_part), std::string::npos)
        << c.what << ": " << answer.dump();
  }
  // None of the refusals wrote anything.
  EXPECT_EQ(files_below(media()), std::vector<std::string>{relative});
  // The list of files would not show an empty folder, so the folders are counted as well.
  EXPECT_EQ(entries(media()).size(), 1u);
}

}  // namespace
}  // namespace quarn::media_import
