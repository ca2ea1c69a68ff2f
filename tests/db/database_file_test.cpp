// A data folder whose name SQLite would take for a URI ("file:…"): every
// host opener of its databases reaches the very file at that path.
#include "db/database_file.h"

#include <gtest/gtest.h>

#include "backup/database_snapshot.h"
#include "clicker_server/http/live_snapshot.h"
#include "db/sqlite_test_support.h"

namespace quarn::db {
namespace {
namespace fs = std::filesystem;
using quarn::testing::exec;
using quarn::testing::rows;
using quarn::testing::TempDir;

// Runs the body with the process's current folder set to `folder`, as a
// relative APPDATA is resolved against it.
template <typename Body>
void in_folder(const fs::path& folder, Body body) {
  const auto previous = fs::current_path();
  fs::current_path(folder);
  body();
  fs::current_path(previous);
}

TEST(DataFolderDatabase, NamesLikeUrisAreOpenedAsTheFileAtThatPath) {
  EXPECT_EQ(literal_database_name("file:Quarn/quarn.db"), "./file:Quarn/quarn.db");
  EXPECT_EQ(literal_database_name(":memory:"), "./:memory:");
  EXPECT_EQ(literal_database_name("/home/a/file:x/quarn.db"), "/home/a/file:x/quarn.db");
  EXPECT_EQ(literal_database_name("Quarn/quarn.db"), "Quarn/quarn.db");

  for (const char* folder : {"file:Quarn", "file:lib?mode=memory", "file:a#b/Quarn"}) {
    SCOPED_TRACE(folder);
    TempDir temp;
    const fs::path relative = fs::path(folder) / "quarn.db";
    {
      // Made through the absolute path, which SQLite never reads as a URI.
      fs::create_directories(temp.path() / folder);
      std::string error;
      auto db = shell::sql::open_connection((temp.path() / relative).string(), &error);
      ASSERT_TRUE(db) << error;
      exec(db.get(), "CREATE TABLE present_live (id INTEGER PRIMARY KEY, present_snapshot TEXT);"
                     "INSERT INTO present_live VALUES (1, '{\"title\":\"Here\"}');");
    }
    in_folder(temp.path(), [&] {
      clicker::http::LiveSnapshotReader reader;
      auto live = reader.read_once(relative);
      EXPECT_EQ(live.status, clicker::http::LiveReadStatus::ok);
      EXPECT_EQ(live.snapshot_text, R"({"title":"Here"})");

      EXPECT_EQ(backup::snapshot_database(relative, fs::path(folder) / "copy.db"), std::nullopt);

      std::string error;
      auto db = shell::sql::open_connection(relative.string(), &error);
      ASSERT_TRUE(db) << error;
      EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM present_live"), std::vector<std::string>{"1"});
    });
    std::string error;
    auto copy = shell::sql::open_connection((temp.path() / folder / "copy.db").string(), &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(rows(copy.get(), "SELECT present_snapshot FROM present_live"),
              std::vector<std::string>{R"({"title":"Here"})"});
    EXPECT_FALSE(fs::exists(temp.path() / "file")) << "nothing was made under a URI's reading";
  }
}

}  // namespace
}  // namespace quarn::db
