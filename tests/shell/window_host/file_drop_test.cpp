#include "shell/window_host/file_drop.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "shell/window_host/chromium_fixture.h"
#include "shell/window_host/devtools_page_client.h"
#include "shell/window_host/page_server.h"
#include "shell/window_registry.h"

namespace quarn::test {
namespace {

namespace fs = std::filesystem;
using shell::Json;
using shell::window_host::DropReport;
using shell::window_host::kFileDropBinding;
using shell::window_host::parse_drop_report;

TEST(FileDropReport, OnlyAWellFormedCallOfOurBindingCounts) {
  const std::string ours(kFileDropBinding);
  struct Case {
    const char* why;
    Json params;
    std::optional<std::uint64_t> drop_id;  // nullopt: ignored
  } cases[] = {
      {"a report", {{"name", ours}, {"payload", "7"}, {"executionContextId", 3}}, 7},
      {"a large number", {{"name", ours}, {"payload", "123456789012345"}, {"executionContextId", 3}}, 123456789012345},
      {"another binding", {{"name", "__other"}, {"payload", "7"}, {"executionContextId", 3}}, std::nullopt},
      {"no payload", {{"name", ours}, {"executionContextId", 3}}, std::nullopt},
      {"a number payload", {{"name", ours}, {"payload", 7}, {"executionContextId", 3}}, std::nullopt},
      {"zero", {{"name", ours}, {"payload", "0"}, {"executionContextId", 3}}, std::nullopt},
      {"leading zero", {{"name", ours}, {"payload", "07"}, {"executionContextId", 3}}, std::nullopt},
      {"a sign", {{"name", ours}, {"payload", "-7"}, {"executionContextId", 3}}, std::nullopt},
      {"script text", {{"name", ours}, {"payload", "7);alert(1"}, {"executionContextId", 3}}, std::nullopt},
      {"a path", {{"name", ours}, {"payload", "/etc/passwd"}, {"executionContextId", 3}}, std::nullopt},
      {"too long", {{"name", ours}, {"payload", "1234567890123456"}, {"executionContextId", 3}}, std::nullopt},
      {"no context", {{"name", ours}, {"payload", "7"}}, std::nullopt},
      {"a text context", {{"name", ours}, {"payload", "7"}, {"executionContextId", "3"}}, std::nullopt},
      {"a fractional context", {{"name", ours}, {"payload", "7"}, {"executionContextId", 3.5}}, std::nullopt},
      {"not an object", Json::array({ours, "7", 3}), std::nullopt},
  };
  for (const auto& c : cases) {
    auto report = parse_drop_report(c.params);
    ASSERT_EQ(report.has_value(), c.drop_id.has_value()) << c.why;
    if (report) {
      EXPECT_EQ(report->drop_id, *c.drop_id) << c.why;
      EXPECT_EQ(report->context_id, 3) << c.why;
    }
  }
}

// A real Chromium and window host; drops come from a second DevTools client,
// as a user's drag from the file manager would. Drop work waits in a queue
// that the test thread runs, standing in for the host's main loop.
class FileDropChromium : public ChromiumFixture {
 protected:
  struct Drop {
    std::string label;
    std::vector<fs::path> paths;
  };

  void SetUp() override {
    ChromiumFixture::SetUp();
    if (IsSkipped()) return;
    files_ = fs::temp_directory_path() / ("quarn-drop-test-" + shell::random_hex(8));
    fs::create_directories(files_);
  }
  void TearDown() override {
    ChromiumFixture::TearDown();
    std::error_code ec;
    if (!files_.empty()) fs::remove_all(files_, ec);
  }

  void start_watching() {
    auto o = options();
    o.devtools_port = free_loopback_port();
    port_ = *o.devtools_port;
    start_host(o);
    host_->on_file_drop(
        [this](std::function<void()> work) {
          std::lock_guard lock(mutex_);
          queued_.push_back(std::move(work));
        },
        [this](const std::string& label, const std::vector<fs::path>& paths) {
          std::lock_guard lock(mutex_);
          drops_.push_back({label, paths});
        });
  }

  std::string file(const std::string& name) {
    std::ofstream(files_ / name) << "bytes of " << name;
    return (files_ / name).string();
  }

  // Runs the queued drop work; answers the drops heard so far.
  std::vector<Drop> drops() {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work.swap(queued_);
    }
    for (auto& job : work) job();
    std::lock_guard lock(mutex_);
    return drops_;
  }

  void open(const std::string& label, const std::string& url) {
    host_->create(wanted(label, url));
    wait_for(label, "document.readyState === 'complete' ? true : null");
  }

  fs::path files_;
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::deque<std::function<void()>> queued_;
  std::vector<Drop> drops_;
};

TEST_F(FileDropChromium, ADropOnABridgePageReportsItsPathsInOrder) {
  start_watching();
  open("main", "plain.html?main");
  std::vector<std::string> dropped = {file("Photo.JPG"), file("two words.mp4"), file("notes.txt")};

  DevToolsPageClient(port_, "plain.html?main").drop_files(dropped);
  ASSERT_TRUE(eventually([&] { return !drops().empty(); }));
  auto heard = drops();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].label, "main");
  // Every dropped file is reported: which ones are media is the import's business.
  EXPECT_EQ(heard[0].paths, (std::vector<fs::path>(dropped.begin(), dropped.end())));
  // The page had no drop handler of its own, yet the window still shows it
  // rather than the dropped file.
  EXPECT_EQ(host_->evaluate("main", "location.href.endsWith('plain.html?main')"), true);
}

TEST_F(FileDropChromium, NeitherThePageNorAForeignPageCanMakeADropCount) {
  start_watching();
  open("main", "plain.html?main");
  open("output", "plain.html?output");
  host_->evaluate("output", "location.href = '" + server_->loopback_ip_url() + "plain.html?foreign'; true");
  wait_for("output", "location.href.endsWith('?foreign') && document.readyState === 'complete' ? true : null");

  // The page's own world has neither the binding nor the watcher's store.
  EXPECT_EQ(host_->evaluate("main", "[typeof window." + std::string(kFileDropBinding) +
                                        ", typeof window.__quarnTakeDrop]"),
            Json::array({"undefined", "undefined"}));
  // A drop the page dispatches itself, carrying a file of its own making and
  // one backed by a real file (which the user once picked in a file input).
  DevToolsPageClient main_page(port_, "plain.html?main");
  host_->evaluate("main", "document.body.append(Object.assign(document.createElement('input'), {type: 'file'})); true");
  int document = main_page.call("DOM.getDocument")["root"]["nodeId"];
  int input = main_page.call("DOM.querySelector", {{"nodeId", document}, {"selector", "input"}})["nodeId"];
  main_page.call("DOM.setFileInputFiles", {{"nodeId", input}, {"files", {file("picked.png")}}});
  EXPECT_EQ(host_->evaluate("main",
                            "const data = new DataTransfer();"
                            "data.items.add(new File(['x'], '/etc/passwd'));"
                            "data.items.add(document.querySelector('input').files[0]);"
                            "document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, "
                            "cancelable: true}));"
                            "data.files.length"),
            2);
  // A real drop on a window that shows a page of another origin.
  DevToolsPageClient(port_, "plain.html?foreign").drop_files({file("foreign.png")});

  // Then a real drop on our page, which must be the only one heard.
  std::string real = file("real.png");
  main_page.drop_files({real});
  ASSERT_TRUE(eventually([&] { return !drops().empty(); }));
  // Whatever would have followed the earlier attempts has had its time.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto heard = drops();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].label, "main");
  EXPECT_EQ(heard[0].paths, std::vector<fs::path>{real});
}

}  // namespace
}  // namespace quarn::test
