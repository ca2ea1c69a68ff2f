#pragma once
// A real Chromium under the test's X display, driven by a real WindowHost,
// showing pages from a loopback PageServer. Each test gets a fresh profile
// folder and its own browser, ended when the test ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/event_hub.h"
#include "shell/window_host/page_server.h"
#include "shell/window_host/window_host.h"
#include "shell/window_registry.h"

namespace quarn::test {

// Pages: /index.html (adds a cross-origin and a same-origin iframe, collects
// what each frame saw in window.frameReports), /frame.html, /plain.html.
std::map<std::string, std::string> window_test_pages();

// Whether a window manager runs on $DISPLAY (it announces itself on the root window).
bool window_manager_running();

// Records every event frame delivered to one window.
struct RecordingSink : shell::EventSink {
  std::mutex mutex;
  std::vector<std::string> frames;
  void deliver_event(std::shared_ptr<const std::string> frame) override {
    std::lock_guard lock(mutex);
    frames.push_back(*frame);
  }
  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex);
    return frames;
  }
};

class ChromiumFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  shell::window_host::WindowHostOptions options();
  void start_host(shell::window_host::WindowHostOptions options);
  shell::window_host::WindowSpec wanted(std::string label, std::string url);
  // Evaluates until the expression gives something other than null (pages
  // load asynchronously); fails the test after timeout.
  shell::Json wait_for(std::string_view label, const std::string& expression,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Polls a condition of the host until it holds.
  bool eventually(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  std::filesystem::path profile_;
  std::unique_ptr<PageServer> server_;
  shell::WindowRegistry registry_;
  shell::EventHub hub_;
  std::unique_ptr<shell::window_host::WindowHost> host_;
};

}  // namespace quarn::test
