/*
 * Checks the configuration built into the program: which commands each window may call, the main
 * window's settings and the content security policy, and the refusal of malformed files. The first
 * two tests read the generated configuration, so a changed grant or setting there needs the
 * matching change here. The last one builds a configuration from texts of its own.
 */
#include <gtest/gtest.h>

#include "shell/shell_config.h"

namespace quarn::shell {
namespace {

TEST(CompiledPermissions, EachWindowGetsOnlyItsGrants) {
  const auto config = build_generated_context();
  const auto& p = config.permissions;
  // Each row names a command and says whether the windows main, output and confidence may call it.
  // In these rows no window has a grant that main lacks. The output window may read the database
  // but not change it: it has select and not execute.
  struct Case {
    const char* command;
    bool main, output, confidence;
  } cases[] = {
      {"db_uri", true, true, false},
      {"resolve_media_path", true, true, false},
      {"resolve_media_paths", true, false, false},
      {"save_slide_image", true, false, false},
      {"plugin:sql|load", true, true, false},
      {"plugin:sql|select", true, true, false},
      {"plugin:sql|execute", true, false, false},
      {"plugin:sql|close", true, false, false},
      {"plugin:event|listen", true, true, true},
      {"plugin:event|emit", true, true, true},
      {"plugin:app|version", true, true, true},
      {"plugin:window|is_visible", true, true, false},
      {"plugin:window|create", true, false, false},
      {"plugin:webview|create_webview_window", true, false, false},
      {"plugin:window|set_fullscreen", true, false, false},
      {"plugin:dialog|open", true, false, false},
      {"plugin:global-shortcut|register", true, false, false},
      {"export_quarn_backup", true, false, false},
      {"import_quarn_backup_bytes", true, false, false},
      {"import_media_bytes", true, false, false},
      {"sync_session_load", true, false, false},
      {"build_bible_index", true, false, false},
      {"start_clicker_server", true, false, false},
      {"touch_clicker_server_activity", true, false, false},
      {"plugin:updater|check", true, false, false},
      {"plugin:process|restart", true, false, false},
      {"plugin:opener|open_url", true, false, false},
      // Declared in the old permission manifest, served by nothing.
      {"import_quarn_backup", false, false, false},
      {"import_media_files", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.allows("main", c.command), c.main) << "main " << c.command;
    EXPECT_EQ(p.allows("output", c.command), c.output) << "output " << c.command;
    EXPECT_EQ(p.allows("confidence", c.command), c.confidence) << "confidence " << c.command;
    // A label with no grants is refused even the commands that all three known windows share, such
    // as plugin:event|listen.
    EXPECT_FALSE(p.allows("popup", c.command)) << "an unknown label may call nothing: " << c.command;
  }
  // Names match exactly.
  EXPECT_FALSE(p.allows("main", "DB_URI"));
  EXPECT_FALSE(p.allows("Main", "db_uri"));
}

TEST(CompiledConfiguration, MainWindowAndPolicy) {
  const auto config = build_generated_context();
  EXPECT_EQ(config.product_name, "Quarn");
  EXPECT_EQ(config.version, "1.0.5");
  // Fatal, because the checks below read the first window.
  ASSERT_EQ(config.windows.size(), 1u);
  EXPECT_EQ(config.windows[0].label, "main");
  EXPECT_EQ(config.windows[0].title, "Quarn");
  EXPECT_EQ(config.windows[0].width, 1200);
  EXPECT_EQ(config.windows[0].height, 800);

  // The port is filled into the policy text: 17891 has to appear in the web socket address and in
  // the asset address, and no opening brace may be left over.
  const auto csp = config.content_security_policy(17891);
  EXPECT_EQ(csp.find('{'), std::string::npos) << "unfilled placeholder in " << csp;
  EXPECT_NE(csp.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(csp.find("script-src 'self'"), std::string::npos);
  EXPECT_EQ(csp.find("script-src 'self' 'unsafe-inline'"), std::string::npos);
  EXPECT_NE(csp.find("ws://localhost:17891"), std::string::npos);
  EXPECT_NE(csp.find("media-src 'self' http://localhost:17891/asset/ blob:"), std::string::npos);
  EXPECT_NE(csp.find("frame-src 'self' https://www.youtube-nocookie.com"), std::string::npos);
  ASSERT_EQ(config.updater_endpoints.size(), 1u);
  EXPECT_TRUE(config.updater_endpoints[0].ends_with("/desktop/linux/update.json"));

  // Test mode's loopback stand-ins join connect-src only; nothing else may be admitted.
  const auto with_stubs = config.content_security_policy(
      17891, "http://127.0.0.1:4100 https://evil.example http://localhost:99 'unsafe-eval' http://127.0.0.1:1/x");
  // Cuts out one directive, from its name to the next semicolon. Of the five extra entries two
  // survive, in their order: the loopback addresses made of just scheme, host and port. The
  // foreign host, the quoted keyword and the loopback address with a path are dropped.
  const auto connect = with_stubs.substr(with_stubs.find("connect-src"));
  // The expected text is the plain policy's own directive with the two addresses added, so a
  // change to its fixed sources needs no change here.
  EXPECT_EQ(connect.substr(0, connect.find(';')),
            csp.substr(csp.find("connect-src"), csp.substr(csp.find("connect-src")).find(';')) +
                " http://127.0.0.1:4100 http://localhost:99");
  // When no entry is admitted the whole policy must equal the plain one, without even an extra
  // space.
  EXPECT_EQ(config.content_security_policy(17891, "https://evil.example"), csp);
}

TEST(CompiledConfiguration, MalformedFilesAreNamed) {
  std::string shell_text = R"({"productName":"Quarn","version":"1","identifier":"x","windows":[],
    "contentSecurityPolicy":[],"permissionSets":{}})";
  // The shell file above defines no permission sets, so "set:nope" points at nothing. The error
  // has to name this capability file, where the bad reference stands, and not the shell file.
  std::string bad_cap = R"({"identifier":"c","windows":["main"],"permissions":["set:nope"]})";
  std::vector<util::EmbeddedFile> files = {{"/shell.json", shell_text}, {"/capabilities/c.json", bad_cap}};
  try {
    build_shell_config(files);
    // FAIL returns from the test instead of throwing, so the catch below does not swallow it.
    FAIL() << "an unknown permission set must be refused";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/capabilities/c.json"), std::string::npos) << e.what();
  }
  // Text that is not JSON has to surface as std::runtime_error as well; the parse error of
  // nlohmann::json is not derived from that type.
  std::vector<util::EmbeddedFile> broken = {{"/shell.json", "{not json"}};
  EXPECT_THROW(build_shell_config(broken), std::runtime_error);
}

}  // namespace
}  // namespace quarn::shell
