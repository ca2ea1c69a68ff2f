/*
 * Runs the backup export and import commands against a small real library in a temporary folder,
 * with dialog answers taken from a text file. The fixture builds a migrated database with two
 * songs and one media file, then hands the commands a dialog service, a runner that does the work
 * at once, and the library folder. A test writes its answers first, calls a command once per
 * answer, then compares the outcome, the files on disk and the log of dialogs shown. The last test
 * goes the whole way round: export, change, import, and the restore that a start performs.
 */
#include "backup/backup_commands.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/restore_at_start.h"
#include "backup_fixture.h"
#include "db/migrations.h"
#include "shell/sql/migrator.h"
#include "shell/dialog/scripted_dialogs.h"

namespace quarn::backup::test {
namespace {

// The commands with the dialog test hook, answering from a file.
class BackupCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.path() / "Quarn";
    answers_ = temp_.path() / "answers.txt";
    write_file(answers_, "");
    dialogs_ = std::make_unique<shell::dialog::DialogService>(
        std::make_unique<shell::dialog::ScriptedDialogs>(answers_));
    // The runner calls the work directly, so a command has finished by the time it returns and the
    // tests need no waiting. The limits start at their defaults, and a test may change them
    // through services_ before a call.
    services_ = std::make_unique<BackupServices>(BackupServices{
        *dialogs_, [](std::function<void()> work) { work(); }, [this] { return root_; }, {}});
    // A library as the program makes it: a restore accepts nothing less.
    Db db = open_db(root_ / "quarn.db");
    // WAL mode is stored in the database file, so later connections, the export's included, meet
    // it as well.
    exec(db.get(), "PRAGMA journal_mode=WAL");
    ASSERT_EQ(shell::sql::apply_migrations(db.get(), db::database_migrations()), std::nullopt);
    exec(db.get(), "INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES "
                   "('1', 'Be Thou My Vision', '', 'x', 'x'), ('2', 'It Is Well', '', 'x', 'x')");
    // Closing the last connection lets SQLite fold the write-ahead log back into quarn.db before a
    // test starts.
    db.reset();
    write_file(root_ / "media/0f0f/organ.mp3", random_bytes(40000, 4));
  }
  void answer(const std::string& lines) { write_file(answers_, lines); }
  // The log lies beside the answers file under the same name plus ".log" and holds one JSON object
  // per line, in the order the dialogs were shown.
  std::vector<nlohmann::json> dialog_log() {
    std::vector<nlohmann::json> out;
    std::istringstream in(read_file(answers_.string() + ".log"));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  // Members are destroyed in reverse order, so services_ goes before the dialog service it was
  // built from, and the folder goes last.
  TempDir temp_;
  fs::path root_, answers_;
  std::unique_ptr<shell::dialog::DialogService> dialogs_;
  std::unique_ptr<BackupServices> services_;
};

TEST_F(BackupCommands, ExportAsksWhereAndAnswersPathAndSize) {
  const fs::path target = temp_.path() / "chosen.quarn.zip";
  // One line answers one dialog, so the four calls below must keep the order of these lines.
  answer("cancel\nuri https://example.invalid/b.zip\nerror Native dialogs need a display.\npath " +
         target.string() + "\n");
  EXPECT_EQ(export_quarn_backup(*services_).error(), "Export cancelled.");
  EXPECT_EQ(export_quarn_backup(*services_).error(), "Invalid path.");
  EXPECT_EQ(export_quarn_backup(*services_).error(), "Native dialogs need a display.");
  EXPECT_FALSE(fs::exists(target));

  shell::Outcome done = export_quarn_backup(*services_);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(done.value(), (shell::Json{{"path", target.string()}, {"bytes", fs::file_size(target)}}));
  auto check = run_tool({"/usr/bin/python3", script("check_archive.py"), target, root_});
  EXPECT_EQ(check.stdout_text, "OK 2\n");

  const auto log = dialog_log();
  // The cancelled and failed dialogs are logged too: three refusals and one export make four
  // entries.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], (nlohmann::json{{"dialog", "save"},
                                    {"title", "Export Quarn backup"},
                                    {"defaultPath", "quarn-backup.quarn.zip"},
                                    {"filters", {{{"name", "Quarn backup"}, {"extensions", {"zip", "quarn.zip"}}}}}}));
}

TEST_F(BackupCommands, ImportThroughTheDialogRefusals) {
  write_file(temp_.path() / "not-a-zip.zip", "plain text");
  answer("cancel\nuri smb://server/b.zip\npath " + (temp_.path() / "missing.zip").string() + "\npath " +
         (temp_.path() / "not-a-zip.zip").string() + "\n");
  EXPECT_EQ(import_quarn_backup_dialog(*services_).error(), "Import cancelled.");
  EXPECT_EQ(import_quarn_backup_dialog(*services_).error(), "Invalid path.");
  EXPECT_EQ(import_quarn_backup_dialog(*services_).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(import_quarn_backup_dialog(*services_).error(), "Not a zip archive");

  // The file holds ten bytes, so a limit of nine refuses it for its size before its content can
  // give the "Not a zip archive" answer seen above.
  services_->limits.max_file_bytes = 9;
  answer("path " + (temp_.path() / "not-a-zip.zip").string() + "\n");
  EXPECT_EQ(import_quarn_backup_dialog(*services_).error(), "Backup file is too large.");
  EXPECT_EQ(import_quarn_backup_bytes(*services_, std::vector<std::uint8_t>(10, 0)).error(),
            "Backup file is too large.");
  EXPECT_FALSE(fs::exists(root_ / ".restore-staging"));
  // The import from bytes shows no dialog, and a refused import shows no closing message, so the
  // log holds nothing but "open" entries.
  for (const auto& entry : dialog_log()) EXPECT_EQ(entry["dialog"], "open");
  EXPECT_EQ(dialog_log()[0]["title"], "Import Quarn backup");
}

// Export, change the library, import the export, apply it as the next start
// does: the library is the exported one again.
TEST_F(BackupCommands, ExportImportAndRestoreGiveBackTheExportedLibrary) {
  const fs::path exported = temp_.path() / "saved.quarn.zip";
  const std::string organ = read_file(root_ / "media/0f0f/organ.mp3");
  // The same path answers two dialogs, first the save dialog of the export and then the open
  // dialog of the import.
  answer("path " + exported.string() + "\npath " + exported.string() + "\n");
  ASSERT_TRUE(export_quarn_backup(*services_).ok());

  {
    Db db = open_db(root_ / "quarn.db");
    exec(db.get(), "INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES "
                   "('3', 'Added after the export', '', 'x', 'x')");
  }
  write_file(root_ / "media/0f0f/organ.mp3", "changed");
  write_file(root_ / "media/new/later.png", "later");

  shell::Outcome imported = import_quarn_backup_dialog(*services_);
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_TRUE(imported.value().is_null());
  EXPECT_EQ(read_file(root_ / "pending-restore.json"), R"({"version":1})");
  // Two songs from SetUp and one added since: the import only stages the backup, and the live rows
  // change when the restore is applied.
  EXPECT_EQ(count_rows(root_ / "quarn.db", "songs"), 3) << "the import touched the live database";
  const auto log = dialog_log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], (nlohmann::json{{"dialog", "message"},
                                    {"title", "Backup imported — restart Quarn"},
                                    {"message", "Your backup is ready. Quit Quarn completely and open it again to "
                                                "finish importing. Other files in your data folder (auto-backups) are kept."},
                                    {"kind", "info"}}));

  ASSERT_EQ(app::apply_pending_restore_in(root_), std::nullopt);
  EXPECT_EQ(count_rows(root_ / "quarn.db", "songs"), 2);
  EXPECT_EQ(read_file(root_ / "media/0f0f/organ.mp3"), organ);
  // The export had no media/new, so its absence shows that the restore replaces the media folder
  // and does not merge into it.
  EXPECT_FALSE(fs::exists(root_ / "media/new"));
  EXPECT_FALSE(fs::exists(root_ / ".restore-staging"));
}

}  // namespace
}  // namespace quarn::backup::test
