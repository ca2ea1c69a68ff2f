#include <gtest/gtest.h>
#include "shell/window_host/chromium_fixture.h"
#include "shell/window_host/chromium_process.h"
#include <thread>
namespace quarn::test {
class WindowHostDebug : public ChromiumFixture {};
TEST_F(WindowHostDebug, X) {
  auto o = options(); o.devtools_port = free_loopback_port(); start_host(o);
  host_->create(spec("main", "plain.html"));
  shell::window_host::open_app_window({"/usr/bin/chromium", profile_, {}, {}, true}, profile_ / "x.log", "data:text/html,hello");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::cerr << http_get(*o.devtools_port, "/json/list") << "\n";
  system(("cat " + (profile_ / "x.log").string()).c_str());
  host_->create(spec("output", "plain.html"));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  for (auto l : {"main", "output"})
  std::cerr << host_->evaluate(l, "JSON.stringify([outerHeight - innerHeight, outerWidth-innerWidth, locationbar.visible, toolbar.visible])").dump() << "\n";
}
}
