#include "shell/window_host/window_host.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <functional>

#include "shell/shell.h"
#include "shell/window_host/chromium_fixture.h"

namespace quarn::test {
namespace {

using shell::Json;
using shell::window_host::kWindowDestroyedEvent;
using shell::window_host::WindowSpec;

// What a throwing call said, or "" when it did not throw.
std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class WindowHostChromium : public ChromiumFixture {};

TEST_F(WindowHostChromium, OnlyTheBridgePagesTopDocumentSeesLabelAndSecret) {
  start_host(options());
  host_->create(wanted("main", "index.html"));
  Json reports = wait_for("main", "document.readyState === 'complete' && frameReports.length === 2 ? frameReports : null");
  ASSERT_TRUE(reports.is_array());
  std::set<std::string> origins;
  for (const auto& r : reports) {
    origins.insert(r["origin"].get<std::string>());
    // Neither a frame of another origin nor a same-origin sub-frame gets anything.
    EXPECT_EQ(r["shell"], "undefined") << r.dump();
    EXPECT_EQ(r["desktop"], "undefined") << r.dump();
  }
  std::string port = std::to_string(server_->port());
  EXPECT_EQ(origins, (std::set<std::string>{"http://127.0.0.1:" + port, "http://localhost:" + port}));

  Json shell = host_->evaluate("main",
                               "({label: __QUARN_SHELL__.label, secret: __QUARN_SHELL__.secret, "
                               "bridge: __QUARN_SHELL__.bridge, desktop: __QUARN_DESKTOP__, "
                               "first: sawShellAtFirstScript, frozen: Object.isFrozen(__QUARN_SHELL__)})");
  EXPECT_EQ(shell["label"], "main");
  EXPECT_EQ(registry_.label_for_secret(shell["secret"].get<std::string>()), "main");
  EXPECT_EQ(shell["bridge"], "ws://localhost:" + port + "/ipc");
  EXPECT_EQ(shell["desktop"], true);
  EXPECT_EQ(shell["first"], "object") << "the page's first script must already find it";
  EXPECT_EQ(shell["frozen"], true);
  // A page script cannot replace or remove it.
  EXPECT_EQ(host_->evaluate("main", "try { window.__QUARN_SHELL__ = {label: 'x'}; delete window.__QUARN_SHELL__; } "
                                    "catch (e) {} __QUARN_SHELL__.label"),
            "main");

  // The same window, navigated to another origin, has nothing.
  host_->evaluate("main", "location.href = '" + server_->loopback_ip_url() + "plain.html'; true");
  Json seen = wait_for("main", "location.origin === 'http://127.0.0.1:" + port +
                                   "' && document.readyState === 'complete' ? "
                                   "[typeof window.__QUARN_SHELL__, typeof window.__QUARN_DESKTOP__] : null");
  EXPECT_EQ(seen, Json::array({"undefined", "undefined"}));
}

TEST_F(WindowHostChromium, CreateRefusesATakenLabelAndPagesOfOtherOrigins) {
  start_host(options());
  host_->create(wanted("main", "plain.html"));
  EXPECT_EQ(error_of([&] { host_->create(wanted("main", "plain.html")); }),
            "a window with label `main` already exists");
  for (std::string url : {server_->loopback_ip_url() + "plain.html", std::string("https://example.com/"),
                          std::string("//example.com/plain.html"), std::string("javascript:alert(1)")}) {
    EXPECT_NE(error_of([&] { host_->create(wanted("output", url)); }).find("refusing to open"), std::string::npos)
        << url;
  }
  EXPECT_NE(error_of([&] { host_->create(wanted("has space", "plain.html")); }), "");
  EXPECT_EQ(host_->labels(), std::vector<std::string>{"main"});
}

TEST_F(WindowHostChromium, CloseReportsDestroyedRevokesTheSecretAndFreesTheLabel) {
  auto sink = std::make_shared<RecordingSink>();
  hub_.listen(hub_.attach("main", sink), std::string(kWindowDestroyedEvent));
  std::mutex mutex;
  std::vector<std::string> destroyed;
  start_host(options());
  host_->on_destroyed([&](const std::string& label) {
    std::lock_guard lock(mutex);
    destroyed.push_back(label);
  });
  host_->create(wanted("main", "plain.html"));
  host_->create(wanted("output", "plain.html"));
  EXPECT_EQ(host_->labels(), (std::vector<std::string>{"main", "output"}));
  std::string secret = wait_for("output", "window.__QUARN_SHELL__ ? __QUARN_SHELL__.secret : null");
  ASSERT_EQ(registry_.label_for_secret(secret), "output");

  host_->close("output");
  EXPECT_FALSE(host_->exists("output"));
  EXPECT_EQ(host_->labels(), std::vector<std::string>{"main"});
  EXPECT_EQ(registry_.label_for_secret(secret), std::nullopt);
  ASSERT_TRUE(eventually([&] { return !sink->snapshot().empty(); }));
  auto frames = sink->snapshot();
  ASSERT_EQ(frames.size(), 1u);
  Json frame = Json::parse(frames[0]);
  EXPECT_EQ(frame["event"], kWindowDestroyedEvent);
  EXPECT_EQ(frame["payload"], (Json{{"label", "output"}}));
  EXPECT_EQ(frame["source"], "output");
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(destroyed, std::vector<std::string>{"output"});
  }

  // A window that went away and a label never used read differently.
  struct Case {
    const char* name;
    std::function<void(std::string_view)> call;
  } cases[] = {
      {"show", [&](std::string_view l) { host_->show(l); }},
      {"set_focus", [&](std::string_view l) { host_->set_focus(l); }},
      {"set_fullscreen", [&](std::string_view l) { host_->set_fullscreen(l, true); }},
      {"set_position", [&](std::string_view l) { host_->set_position(l, 1, 2); }},
      {"set_size", [&](std::string_view l) { host_->set_size(l, 300, 200); }},
      {"is_visible", [&](std::string_view l) { host_->is_visible(l); }},
      {"is_fullscreen", [&](std::string_view l) { host_->is_fullscreen(l); }},
      {"close", [&](std::string_view l) { host_->close(l); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { c.call("output"); }), shell::kWindowWasClosed) << c.name;
    EXPECT_EQ(error_of([&] { c.call("nowhere"); }), shell::kUnknownWindowLabel) << c.name;
  }

  // The label can be opened again, with a fresh secret.
  host_->create(wanted("output", "plain.html"));
  std::string again = wait_for("output", "window.__QUARN_SHELL__ ? __QUARN_SHELL__.secret : null");
  EXPECT_NE(again, secret);
  EXPECT_EQ(registry_.label_for_secret(again), "output");
}

TEST_F(WindowHostChromium, AWindowClosedFromOutsideIsReportedAsDestroyed) {
  // In test mode a second DevTools client (the end-to-end driver) sees the
  // host's own windows; closing one there is what the user's close button does.
  auto o = options();
  o.devtools_port = free_loopback_port();
  std::mutex mutex;
  std::vector<std::string> destroyed;
  start_host(o);
  host_->on_destroyed([&](const std::string& label) {
    std::lock_guard lock(mutex);
    destroyed.push_back(label);
  });
  host_->create(wanted("main", "plain.html"));
  auto pages = [&] {
    int n = 0;
    for (const auto& target : Json::parse(http_get(*o.devtools_port, "/json/list"))) n += target["type"] == "page";
    return n;
  };
  EXPECT_EQ(pages(), 1) << "main takes over Chromium's first window instead of opening another";
  host_->create(wanted("output", "plain.html?output"));
  wait_for("output", "document.readyState === 'complete' ? true : null");
  EXPECT_EQ(pages(), 2);

  std::string output_target;
  for (const auto& target : Json::parse(http_get(*o.devtools_port, "/json/list")))
    if (target.value("url", "").ends_with("plain.html?output")) output_target = target["id"];
  ASSERT_FALSE(output_target.empty()) << "the test-mode port must list the host's windows";
  http_get(*o.devtools_port, "/json/close/" + output_target);

  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return !destroyed.empty();
  }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(destroyed, std::vector<std::string>{"output"});
  }
  EXPECT_EQ(host_->labels(), std::vector<std::string>{"main"});
  EXPECT_EQ(error_of([&] { host_->show("output"); }), shell::kWindowWasClosed);
}

TEST_F(WindowHostChromium, PositionSizeAndFullscreenFollowTheCalls) {
  start_host(options());
  host_->create(wanted("main", "plain.html"));
  WindowSpec output = wanted("output", "plain.html");
  output.x = 100;
  output.y = 50;
  output.width = 640;
  output.height = 480;
  host_->create(output);
  // An app window: no tab strip or address bar above the page (a tabbed
  // window spends some 90 pixels on them).
  Json chrome = wait_for("output", "document.readyState === 'complete' ? outerHeight - innerHeight : null");
  EXPECT_LT(chrome.get<int>(), 60);
  auto b = host_->bounds("output");
  EXPECT_EQ(b.state, "normal");
  EXPECT_EQ(std::vector<int>({b.x, b.y, b.width, b.height}), std::vector<int>({100, 50, 640, 480}));
  EXPECT_TRUE(host_->is_visible("output"));
  EXPECT_FALSE(host_->is_fullscreen("output"));

  host_->set_position("output", 300, 200);
  host_->set_size("output", 720, 540);
  b = host_->bounds("output");
  EXPECT_EQ(std::vector<int>({b.x, b.y, b.width, b.height}), std::vector<int>({300, 200, 720, 540}));

  host_->set_fullscreen("output", true);
  EXPECT_TRUE(host_->is_fullscreen("output"));
  EXPECT_TRUE(host_->is_visible("output"));
  // Moving a full-screen window first brings it back to the normal state.
  host_->set_position("output", 10, 20);
  EXPECT_FALSE(host_->is_fullscreen("output"));
  host_->set_fullscreen("output", true);
  host_->set_fullscreen("output", false);
  EXPECT_FALSE(host_->is_fullscreen("output"));
  host_->show("output");
  host_->set_focus("output");
  EXPECT_TRUE(host_->is_visible("output"));
}

TEST_F(WindowHostChromium, OpensFullScreenWhenAsked) {
  start_host(options());
  host_->create(wanted("main", "plain.html"));
  WindowSpec full = wanted("output", "plain.html");
  full.x = 0;
  full.y = 0;
  full.width = 1280;
  full.height = 720;
  full.fullscreen = true;
  full.decorations = false;
  host_->create(full);
  EXPECT_TRUE(host_->is_fullscreen("output"));
  EXPECT_TRUE(host_->is_visible("output"));
}

TEST_F(WindowHostChromium, OpensHiddenWhenAskedAndShowBringsItBack) {
  // Minimizing is the window manager's work; bare Xvfb has none.
  if (!window_manager_running()) GTEST_SKIP() << "no window manager on this display";
  start_host(options());
  host_->create(wanted("main", "plain.html"));
  WindowSpec hidden = wanted("confidence", "plain.html");
  hidden.visible = false;
  host_->create(hidden);
  ASSERT_TRUE(eventually([&] { return !host_->is_visible("confidence"); }));
  host_->show("confidence");
  EXPECT_TRUE(eventually([&] { return host_->is_visible("confidence"); }));
}

TEST_F(WindowHostChromium, MonitorsListTheDisplayAndHoldTheWindow) {
  start_host(options());
  host_->create(wanted("main", "plain.html"));
  auto monitors = host_->available_monitors();
  ASSERT_FALSE(monitors.empty());
  int primaries = 0;
  for (const auto& m : monitors) {
    EXPECT_GT(m.width, 0);
    EXPECT_GT(m.height, 0);
    EXPECT_GT(m.scale_factor, 0.0);
    primaries += m.primary;
  }
  EXPECT_EQ(primaries, 1);
  auto primary = host_->primary_monitor();
  ASSERT_TRUE(primary);
  EXPECT_TRUE(primary->primary);
  host_->set_position("main", monitors.front().x + 10, monitors.front().y + 10);
  auto current = host_->current_monitor("main");
  ASSERT_TRUE(current);
  EXPECT_EQ(current->name, monitors.front().name);
}

TEST_F(WindowHostChromium, ClosingTheLastWindowSucceedsThoughChromiumEnds) {
  std::mutex mutex;
  std::vector<std::string> destroyed;
  start_host(options());
  host_->on_destroyed([&](const std::string& label) {
    std::lock_guard lock(mutex);
    destroyed.push_back(label);
  });
  host_->create(wanted("main", "plain.html"));
  EXPECT_NO_THROW(host_->close("main"));
  EXPECT_TRUE(host_->labels().empty());
  std::lock_guard lock(mutex);
  EXPECT_EQ(destroyed, std::vector<std::string>{"main"});
}

TEST_F(WindowHostChromium, ChromiumGoingAwayDestroysEveryWindow) {
  std::mutex mutex;
  std::set<std::string> destroyed;
  start_host(options());
  host_->on_destroyed([&](const std::string& label) {
    std::lock_guard lock(mutex);
    destroyed.insert(label);
  });
  host_->create(wanted("main", "plain.html"));
  host_->create(wanted("output", "plain.html"));
  std::string secret = wait_for("main", "window.__QUARN_SHELL__ ? __QUARN_SHELL__.secret : null");
  ASSERT_EQ(::kill(host_->browser_pid(), SIGKILL), 0);
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return destroyed.size() == 2;
  }));
  EXPECT_FALSE(host_->running());
  EXPECT_TRUE(host_->labels().empty());
  EXPECT_EQ(registry_.label_for_secret(secret), std::nullopt);
  EXPECT_EQ(error_of([&] { host_->show("main"); }), shell::kWindowWasClosed);
  EXPECT_EQ(error_of([&] { host_->create(wanted("main", "plain.html")); }), "Chromium is not running");
}

}  // namespace
}  // namespace quarn::test

namespace quarn::test {
namespace {

TEST(WindowHostStart, SaysClearlyWhyChromiumCouldNotStart) {
  auto profile = std::filesystem::temp_directory_path() / ("quarn-window-test-" + shell::random_hex(8));
  struct Case {
    const char* program;
    const char* says;
  } cases[] = {
      {"/nonexistent/chromium", "cannot start Chromium: /nonexistent/chromium: No such file or directory"},
      {"/bin/false", "Chromium (/bin/false) did not start"},
  };
  for (const auto& c : cases) {
    shell::WindowRegistry registry;
    shell::EventHub hub;
    shell::window_host::WindowHostOptions o;
    o.chromium_path = c.program;
    o.profile_dir = profile;
    o.base_url = "http://localhost:17891/";
    shell::window_host::WindowHost host(o, registry, hub);
    EXPECT_NE(error_of([&] { host.start(); }).find(c.says), std::string::npos) << c.program;
    EXPECT_FALSE(host.running());
  }
  std::filesystem::remove_all(profile);
}

}  // namespace
}  // namespace quarn::test
