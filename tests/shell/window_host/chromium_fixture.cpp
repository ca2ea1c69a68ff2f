/*
 * Gives each window test a page server, a profile folder and, on request, a browser host, and
 * polls for results because pages load in their own time. SetUp makes the folder's name and the
 * server; options reads the server's address, so it works only after that, and start_host then
 * starts the browser.
 */
#include "shell/window_host/chromium_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <thread>

#include "shell/window_registry.h"

namespace quarn::test {

std::map<std::string, std::string> window_test_pages() {
  return {
      {"/index.html",
       "<!doctype html><title>main page</title><script>\n"
       "window.sawShellAtFirstScript = typeof window.__QUARN_SHELL__;\n"
       "window.frameReports = [];\n"
       "addEventListener('message', e => window.frameReports.push(e.data));\n"
       "</script><body><script>\n"
       "for (const src of [location.protocol + '//127.0.0.1:' + location.port + '/frame.html', '/frame.html']) {\n"
       "  const f = document.createElement('iframe'); f.src = src; document.body.appendChild(f);\n"
       "}\n"
       "</script></body>"},
      {"/frame.html",
       "<!doctype html><script>parent.postMessage({origin: location.origin, "
       "shell: typeof window.__QUARN_SHELL__, desktop: typeof window.__QUARN_DESKTOP__}, '*');</script>"},
      {"/plain.html", "<!doctype html><title>plain</title><p>plain page</p>"},
  };
}

bool window_manager_running() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // True means "do not create": the result is 0 when no client has ever used the name, and then
  // there is nothing to look up.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  bool found = false;
  if (check != 0) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &items, &after, &data) == 0 && data) {
      // A property of another type comes back with no items, so it does not count.
      found = items == 1;
      XFree(data);
    }
  }
  XCloseDisplay(display);
  return found;
}

void ChromiumFixture::SetUp() {
  const char* display = std::getenv("DISPLAY");
  // The skip leaves profile_ empty and server_ null, and TearDown still runs, so it has to cope
  // with both.
  if (!display || !*display) GTEST_SKIP() << "no X display: run these tests under xvfb-run";
  profile_ = std::filesystem::temp_directory_path() /
             ("quarn-window-test-" + shell::random_hex(8));
  server_ = std::make_unique<PageServer>(window_test_pages());
}

void ChromiumFixture::TearDown() {
  // The host goes first, while its pages and profile still exist; the folder is removed last.
  host_.reset();
  server_.reset();
  if (!profile_.empty()) {
    std::error_code ec;
    // With an error code, a failed removal does not throw out of TearDown.
    std::filesystem::remove_all(profile_, ec);
  }
}

shell::window_host::WindowHostOptions ChromiumFixture::options() {
  shell::window_host::WindowHostOptions o;
  o.profile_dir = profile_;
  o.base_url = server_->localhost_url();
  return o;
}

void ChromiumFixture::start_host(shell::window_host::WindowHostOptions o) {
  host_ = std::make_unique<shell::window_host::WindowHost>(std::move(o), registry_, hub_);
  host_->start();
}

shell::window_host::WindowSpec ChromiumFixture::wanted(std::string label, std::string url) {
  shell::window_host::WindowSpec s;
  s.label = std::move(label);
  s.url = std::move(url);
  return s;
}

shell::Json ChromiumFixture::wait_for(std::string_view label, const std::string& expression,
                                      std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string last_error;
  while (std::chrono::steady_clock::now() < deadline) {
    try {
      auto value = host_->evaluate(label, expression);
      // null stands for "not yet", so an expression whose final value is null runs into the
      // timeout.
      if (!value.is_null()) return value;
    } catch (const std::exception& e) {
      last_error = e.what();  // the page is between documents; try again
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ADD_FAILURE() << "timed out waiting for `" << expression << "` in " << label << " " << last_error;
  // ADD_FAILURE does not stop the test, so the caller goes on with null.
  return nullptr;
}

bool ChromiumFixture::eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look counts a condition that came true during the final sleep. A false does not fail
  // the test by itself; the caller has to check it.
  return condition();
}

}  // namespace quarn::test
