/*
 * Checks how the data folder is chosen from environment variables and how the database path
 * becomes a URL. The first test feeds made-up environments through a lookup function, so it does
 * not touch the process's own variables; the last one sets the real APPDATA to cover the calls
 * that take no lookup. Folder paths are compared through native(), which gives their raw bytes.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace quarn::app {
namespace {

using Environment = std::map<std::string, std::string>;

EnvironmentLookup lookup_in(const Environment& environment) {
  // Captures a copy of the map, so the lookup stays usable after the caller's environment is gone.
  // An unset name gives nullopt, which differs from a variable set to an empty string.
  return [environment](const char* name) -> std::optional<std::string> {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
}

struct RootCase {
  const char* name;
  Environment environment;
  std::string expected;
};

TEST(DataFolder, ResolvesTheRootFromTheEnvironment) {
  // The rows fix the order APPDATA, XDG_DATA_HOME, HOME, then a bare relative "Quarn". A value
  // that is not valid UTF-8 passes to the next one, as does an empty APPDATA or XDG_DATA_HOME. A
  // relative path is accepted from APPDATA alone.
  const RootCase cases[] = {
      {"appdata wins", {{"APPDATA", "/srv/appdata"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/op"}},
       "/srv/appdata/Quarn"},
      {"appdata may be relative", {{"APPDATA", "roaming"}, {"HOME", "/home/op"}}, "roaming/Quarn"},
      {"appdata unicode", {{"APPDATA", "/home/\xc3\xa9glise"}}, "/home/\xc3\xa9glise/Quarn"},
      {"appdata empty falls back", {{"APPDATA", ""}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/Quarn"},
      {"appdata invalid byte", {{"APPDATA", "/data/\xff"}, {"HOME", "/home/op"}},
       "/home/op/.local/share/Quarn"},
      {"appdata overlong slash", {{"APPDATA", "/data/\xc0\xaf"}, {"XDG_DATA_HOME", "/xdg"}},
       "/xdg/Quarn"},
      {"appdata encoded surrogate", {{"APPDATA", "/d\xed\xa0\x80"}, {"XDG_DATA_HOME", "/xdg"}},
       "/xdg/Quarn"},
      {"appdata truncated sequence", {{"APPDATA", "/d\xe2\x82"}, {"XDG_DATA_HOME", "/xdg"}},
       "/xdg/Quarn"},
      {"appdata above U+10FFFF", {{"APPDATA", "/d\xf4\x90\x80\x80"}, {"XDG_DATA_HOME", "/xdg"}},
       "/xdg/Quarn"},
      {"appdata four-byte emoji", {{"APPDATA", "/d\xf0\x9f\x8e\xb5"}}, "/d\xf0\x9f\x8e\xb5/Quarn"},
      {"xdg when appdata unset", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/op"}}, "/xdg/Quarn"},
      {"xdg relative is ignored", {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/op"}},
       "/home/op/.local/share/Quarn"},
      {"xdg empty is ignored", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/op"}},
       "/home/op/.local/share/Quarn"},
      {"xdg invalid is ignored", {{"XDG_DATA_HOME", "/x\x80"}, {"HOME", "/home/op"}},
       "/home/op/.local/share/Quarn"},
      {"home", {{"HOME", "/home/op"}}, "/home/op/.local/share/Quarn"},
      {"home relative is ignored", {{"HOME", "op"}}, "Quarn"},
      {"home invalid is ignored", {{"HOME", "/home/\xfe"}}, "Quarn"},
      {"nothing", {}, "Quarn"},
  };
  for (const RootCase& c : cases) {
    EXPECT_EQ(app_root_dir_from(lookup_in(c.environment)).native(), c.expected) << c.name;
  }
}

// Restore, backup and the SQL plug-in must name the very same file, so the
// URL carries the path's bytes exactly.
TEST(DataFolder, DatabaseUrlKeepsThePathBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/op/.local/share/Quarn/quarn.db", "sqlite:/home/op/.local/share/Quarn/quarn.db"},
      {"/data/a\\b/Quarn/quarn.db", "sqlite:/data/a\\b/Quarn/quarn.db"},
      {"C:\\Data\\Quarn\\quarn.db", "sqlite:C:\\Data\\Quarn\\quarn.db"},
      {"/media/My Church/Quarn/quarn.db", "sqlite:/media/My Church/Quarn/quarn.db"},
      {"/home/\xc3\xa9glise/Quarn/quarn.db", "sqlite:/home/\xc3\xa9glise/Quarn/quarn.db"},
      {"/tmp/%20?mode=ro#x/quarn.db", "sqlite:/tmp/%20?mode=ro#x/quarn.db"},
      {"Quarn/quarn.db", "sqlite:Quarn/quarn.db"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(sqlite_db_uri(path), url) << path;
}

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before the variable changes, since setenv may invalidate getenv's
    // pointer. An empty old_ means the variable was unset, and the destructor then removes it
    // again.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, at the end of its own life.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, ProcessEnvironmentIsReadOnEveryCall) {
  ScopedVariable appdata("APPDATA", "/first");
  EXPECT_EQ(app_root_dir().native(), "/first/Quarn");
  EXPECT_EQ(app_database_path().native(), "/first/Quarn/quarn.db");
  ::setenv("APPDATA", "/second", 1);
  // Both values are read in one process, so a root cached by the first call would still say /first
  // and fail here.
  EXPECT_EQ(app_root_dir().native(), "/second/Quarn");
  EXPECT_EQ(sqlite_db_uri(app_database_path()), "sqlite:/second/Quarn/quarn.db");
}

}  // namespace
}  // namespace quarn::app
