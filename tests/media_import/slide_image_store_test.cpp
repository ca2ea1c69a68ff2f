// The slide-picture store: its path, type and size checks on their own, and
// a picture sent as a binary frame over the real bridge, written by the real
// command table and served back by the bridge's media route.
#include "media_import/slide_image_store.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "media_import/media_import_commands.h"
#include "shell/bridge/bridge_fixture.h"
#include "shell/dialog/scripted_dialogs.h"
#include "media_fixture.h"

namespace quarn::media_import {
namespace {
using test::files_below;
using test::read_file;
using test::TempDir;

// The ids must pass as real UUIDs: here the third group starts with the version digit 4 and the
// fourth with 8, a valid variant.
const std::string kWorkspace = "00000000-0000-4000-8000-000000000001";
const std::string kDeck = "5b3f1c2a-9d4e-4f6a-8b7c-1d2e3f4a5b6c";
const std::string kImage = "0f9e8d7c-6b5a-4c3d-9e1f-2a3b4c5d6e7f";

// Builds the three-part form "workspace/deck/s-image.ext". The extension goes in as given, so
// "JPG" reaches the check in upper case.
std::string image_path(const std::string& extension) { return kWorkspace + "/" + kDeck + "/s-" + kImage + "." + extension; }

// Iterators cannot turn into bytes, so the braces select the range constructor and copy each char;
// "\xFF" becomes 255.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "rest";
// The escape \xE0 ends at "j" because that is no hex digit; text starting with a to f would be
// swallowed into it.
const std::string kJpeg = "\xFF\xD8\xFF\xE0jpeg";
// The length is required: without it the string would end at the first zero byte, after 5 of the
// 16 bytes.
const std::string kWebp("RIFF\x10\0\0\0WEBPVP8 ", 16);
const std::string kGif = "GIF89a...";

TEST(SlideImagePath, AcceptsOnlyThreeUuidPartsWithAnImageName) {
  struct Case {
    std::string path;
    std::optional<std::string> extension;
  } cases[] = {
      {image_path("png"), "png"},
      {image_path("JPG"), "jpg"},
      {image_path("jpeg"), "jpeg"},
      {kWorkspace + "/" + kDeck + "/s-" + kImage + ".svg", std::nullopt},
      {"local/" + kDeck + "/s-" + kImage + ".png", std::nullopt},
      {kWorkspace + "/" + kDeck + "/" + kImage + ".png", std::nullopt},        // no "s-"
      {kWorkspace + "/" + kDeck + "/s-" + kImage + ".png/x", std::nullopt},    // a fourth part
      {kWorkspace + "/../s-" + kImage + ".png", std::nullopt},
      {"00000000-0000-0000-0000-000000000001/" + kDeck + "/s-" + kImage + ".png", std::nullopt},  // version 0
      {kWorkspace + "/5b3f1c2a-9d4e-4f6a-cb7c-1d2e3f4a5b6c/s-" + kImage + ".png", std::nullopt},  // variant c
      {"", std::nullopt},
  };
  // The answer is the extension in lower case, so "JPG" gives "jpg"; every malformed path gives no
  // value instead of an error.
  for (const auto& c : cases) EXPECT_EQ(slide_image_path_extension(c.path), c.extension) << c.path;
}

// Name, declared type and content must all agree, so the cases break one agreement at a time. The
// oversized picture has a valid start and is refused for its length alone, being 12 bytes, the
// size of kPng, over the limit.
TEST(SlideImageStore, RefusesWrongTypesOversizedPicturesAndBadPaths) {
  TempDir root;
  const auto media = root.path() / "media";
  const MediaFolderSource folder = [media] { return media; };
  struct Case {
    std::string path, mime, bytes, error;
  } cases[] = {
      {image_path("png"), "image/svg+xml", kPng, "Use a JPEG, PNG, WebP, or GIF image"},
      {image_path("png"), "image/jpeg", kJpeg, "Use a JPEG, PNG, WebP, or GIF image"},  // name and type differ
      {image_path("png"), "image/png", kJpeg, "Use a JPEG, PNG, WebP, or GIF image"},   // bytes are not a PNG
      {image_path("gif"), "image/gif", "", "Use a JPEG, PNG, WebP, or GIF image"},
      {image_path("png"), "image/png", kPng + std::string(kSlideImageMaxBytes, 'x'), "That image is too large (8 MB max)"},
      {"local/" + kDeck + "/s-" + kImage + ".png", "image/png", kPng, "Invalid slide image path."},
  };
  for (const auto& c : cases) {
    const auto answer = save_slide_image(c.path, c.mime, bytes_of(c.bytes), folder);
    EXPECT_FALSE(answer.ok()) << c.path << " " << c.mime;
    EXPECT_EQ(answer.error(), c.error) << c.path << " " << c.mime;
  }
  // A refusal must not leave a partial file behind; a media folder that was never created counts
  // as empty too.
  EXPECT_TRUE(files_below(media).empty());
}

TEST(SlideImageStore, WritesEachTypeBelowTheDeckFolderAndNeverReplacesAPicture) {
  TempDir root;
  const auto media = root.path() / "media";
  const MediaFolderSource folder = [media] { return media; };
  struct Case {
    std::string extension, mime, bytes;
  } cases[] = {{"png", "image/png", kPng}, {"jpeg", "image/jpeg", kJpeg}, {"webp", "image/webp", kWebp}, {"gif", "image/gif", kGif}};
  for (const auto& c : cases) {
    const auto answer = save_slide_image(image_path(c.extension), c.mime, bytes_of(c.bytes), folder);
    ASSERT_TRUE(answer.ok()) << answer.error();
    // The answer is relative to the media folder, with "slides/" in front of the path that was
    // sent, and is the form that resolve_media_path accepts.
    EXPECT_EQ(answer.value(), "slides/" + image_path(c.extension));
    EXPECT_EQ(read_file(media / "slides" / image_path(c.extension)), c.bytes);
  }
  // Exactly 8 MiB is allowed; a second write of one name keeps the first picture.
  const std::string largest = kPng + std::string(kSlideImageMaxBytes - kPng.size(), 'p');
  // A different image id, starting 1f9e instead of 0f9e, keeps this picture from colliding with
  // the PNG saved in the loop. It is the fifth file in the count at the end.
  const auto other = kWorkspace + "/" + kDeck + "/s-1f9e8d7c-6b5a-4c3d-9e1f-2a3b4c5d6e7f.png";
  // kPng has 12 bytes and the padding fills the rest, so the picture sits exactly on the limit.
  ASSERT_TRUE(save_slide_image(other, "image/png", bytes_of(largest), folder).ok());
  EXPECT_FALSE(save_slide_image(other, "image/png", bytes_of(kPng), folder).ok());
  EXPECT_EQ(read_file(media / "slides" / other), largest);
  // No temporary file is left beside the pictures.
  EXPECT_EQ(files_below(media / "slides").size(), 5u);
}

TEST(SlideImageStore, ALinkInsideTheMediaFolderCannotCarryTheWriteOutside) {
  TempDir root;
  const auto media = root.path() / "media";
  std::filesystem::create_directories(media / "slides");
  std::filesystem::create_directories(root.path() / "elsewhere");
  // The link takes the place of the workspace folder. The path text itself is valid, so the escape
  // shows only when the folders on disk are examined.
  std::filesystem::create_directory_symlink(root.path() / "elsewhere", media / "slides" / kWorkspace);
  const auto answer = save_slide_image(image_path("png"), "image/png", bytes_of(kPng), [media] { return media; });
  EXPECT_EQ(answer.error(), "Invalid slide image path.");
  EXPECT_TRUE(files_below(root.path() / "elsewhere").empty());
}

// The page's road: a binary invoke frame over the bridge's WebSocket, the
// command table on the main loop, then the picture fetched by its media URL.
TEST(SlideImageStore, APictureSentOverTheBridgeIsServedByTheMediaRoute) {
  using namespace shell::bridge::test;
  BridgeFixture bridge;
  TempDir dialog_root;
  // No answers file is written, since nothing here opens a dialog; the service is needed only to
  // build the command services.
  shell::dialog::DialogService dialogs(std::make_unique<shell::dialog::ScriptedDialogs>(dialog_root.path() / "answers.txt"));
  // The commands store into the bridge's own media folder, so the route fetched at the end can
  // find the picture.
  MediaImportServices services{dialogs, DROPPED_MEDIA_PATHS(), [&bridge] { return bridge.media(); }};
  shell::Runtime runtime{2};
  app::CommandTable table(runtime);
  add_media_import_commands(table, services);
  std::thread main_loop([&runtime] { runtime.run_main_loop(); });
  // Each call keeps the caller and responder that the bridge supplies, so the command's answer
  // travels back over the same socket.
  bridge.answer_calls_with([&table](const RecordedCall& call, shell::Responder respond) {
    table.dispatch(call.command, call.args, call.caller, respond);
  });

  WsClient client;
  // 101 is HTTP's Switching Protocols, the sign that the WebSocket upgrade succeeded.
  ASSERT_EQ(client.connect(bridge.port()), 101u);
  // The client introduces itself with a secret minted for the "main" window and waits for the
  // welcome before it invokes anything.
  client.hello(bridge.windows().mint_secret("main"));
  ASSERT_TRUE(client.next_of_type("welcome"));
  // The picture is not in the JSON: the bytes follow the header in the same frame, and binaryKey
  // names the argument they stand for, "data".
  shell::Json header = {{"type", "invoke"}, {"id", 9}, {"cmd", "save_slide_image"},
                        {"args", {{"path", image_path("png")}, {"mimeType", "image/png"}}}, {"binaryKey", "data"}};
  client.send_binary(binary_frame(header, bytes_of(kPng)));
  const auto saved = client.next_of_type("result");
  ASSERT_TRUE(saved);
  ASSERT_EQ((*saved)["ok"], true) << saved->dump();
  const std::string relative = (*saved)["value"];

  // Sent only after the first result has been read, so the next result must belong to this call
  // and its id needs no check.
  client.send_text(shell::Json{{"type", "invoke"}, {"id", 10}, {"cmd", "resolve_media_path"},
                               {"args", {{"relativePath", relative}}}}.dump());
  const auto resolved = client.next_of_type("result");
  ASSERT_TRUE(resolved);
  ASSERT_EQ((*resolved)["ok"], true) << resolved->dump();
  // The resolved path is absolute and full of slashes; encoding makes it a single component of the
  // URL.
  const auto reply = bridge.get("/asset/" + encode_component((*resolved)["value"].get<std::string>()));
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.header("Content-Type"), "image/png");
  EXPECT_EQ(reply.body, kPng);

  client.close();
  // The loop has to be told to stop before the join, which would otherwise not return.
  runtime.stop();
  main_loop.join();
}

}  // namespace
}  // namespace quarn::media_import
