/*
 * Builds small libraries on disk, runs write_backup_archive_from over them and has separate
 * programs judge the archive: Python's zipfile, unzip, zipinfo and the sqlite3 shell. The tests
 * cover what goes into an archive, the state in which a database in use is captured, the limits at
 * their exact edges, and failures. Listings of the folder around the target show whether a refused
 * or failed run left a file behind. Connections that a fixture opens are closed before the backup
 * starts, except in the snapshot test, where the open ones are the point.
 */
#include "backup/archive_writer.h"

#include <gtest/gtest.h>

#include "backup_fixture.h"

namespace quarn::backup::test {
namespace {

// A library with a database, nested media, a non-ASCII name, an empty
// folder, a link to a file outside the library and a link cycle.
void make_library(const fs::path& root) {
  // SQLite creates a database file but not its folder, so the root must exist first.
  fs::create_directories(root);
  Db db = open_db(root / "quarn.db");
  exec(db.get(), "PRAGMA journal_mode=WAL; CREATE TABLE songs(id TEXT PRIMARY KEY, title TEXT);"
                 "INSERT INTO songs VALUES('a','Amazing'),('b','Blessed');");
  // Closing the last connection moves the rows from the write-ahead log into quarn.db.
  db.reset();
  // Random bytes hardly compress, while the run of 200000 equal letters further down compresses
  // very well, so the archive holds both kinds.
  write_file(root / "media/1111/photo.jpg", random_bytes(70000, 1));
  write_file(root / "media/1111/deep/nested/clip.bin", random_bytes(1000, 2));
  write_file(root / "media/2222/Größe é.png", "pixels");
  write_file(root / "media/2222/empty.txt", "");
  write_file(root / "media/3333/compressible.txt", std::string(200000, 'a'));
  // The byte 0xff cannot occur in UTF-8, so this name is not valid text. The hyphen after it also
  // ends the hex escape.
  write_file(root / "media/bad\xff-name.txt", "odd name bytes");
  fs::create_directories(root / "media/empty-folder");
  write_file(root / "outside/secret.txt", "not part of the library");
  fs::create_symlink(root / "outside/secret.txt", root / "media/1111/link.txt");
  // A walk that followed this link would enter media again from inside itself and go round.
  fs::create_directory_symlink(root / "media", root / "media/2222/cycle");
  write_file(root / "backups/auto-1.quarn.zip", "an older backup is not archived");
}

TEST(BackupArchiveWriter, ArchivePassesIndependentZipChecks) {
  TempDir temp;
  const fs::path root = temp.path() / "Quarn";
  make_library(root);
  const fs::path archive = temp.path() / "out.quarn.zip";

  BackupWriteResult result = write_backup_archive_from(root, archive, BackupLimits{});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.bytes, fs::file_size(archive));

  auto python = run_tool({"/usr/bin/python3", script("check_archive.py"), archive, root});
  EXPECT_EQ(python.exit_code, 0) << python.stdout_text << python.stderr_text;
  // The database and six media files: photo.jpg, clip.bin, the png, empty.txt, compressible.txt
  // and the file with the odd name. The empty folder, both links, outside and backups add nothing.
  EXPECT_EQ(python.stdout_text, "OK 7\n");

  auto unzip = run_tool({"/usr/bin/unzip", "-t", archive});
  EXPECT_EQ(unzip.exit_code, 0) << unzip.stdout_text;
  EXPECT_NE(unzip.stdout_text.find("No errors detected"), std::string::npos) << unzip.stdout_text;

  auto zipinfo = run_tool({"/usr/bin/zipinfo", "-v", archive});
  EXPECT_EQ(zipinfo.exit_code, 0);
  EXPECT_NE(zipinfo.stdout_text.find("compression sub-type (deflation):               normal"),
            std::string::npos)
      << zipinfo.stdout_text;
  // Entries carry a fixed time, the earliest a ZIP date can express, and not the time of the file.
  EXPECT_NE(zipinfo.stdout_text.find("1980 Jan 1 00:00:00"), std::string::npos);
  EXPECT_NE(zipinfo.stdout_text.find("Unix file attributes (100644 octal):            -rw-r--r--"),
            std::string::npos);
  EXPECT_EQ(zipinfo.stdout_text.find("secret"), std::string::npos) << "a link was followed";

  // The extracted database opens on its own and holds the rows.
  auto extract = run_tool({"/usr/bin/unzip", "-q", archive, "data/quarn.db", "-d", temp.path() / "x"});
  ASSERT_EQ(extract.exit_code, 0) << extract.stderr_text;
  // Only quarn.db was extracted, so both rows must be in the file itself and not in a log beside
  // it.
  EXPECT_EQ(count_rows(temp.path() / "x/data/quarn.db", "songs"), 2);
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"Quarn", "out.quarn.zip", "x"}))
      << "scratch files were left beside the archive";
}

TEST(BackupArchiveWriter, EmptyLibraryIsTheBareEndRecord) {
  TempDir temp;
  fs::create_directories(temp.path() / "Quarn");
  const fs::path archive = temp.path() / "empty.zip";
  BackupWriteResult result = write_backup_archive_from(temp.path() / "Quarn", archive, {});
  ASSERT_TRUE(result.ok()) << result.error;
  // A ZIP end record without a comment is 22 bytes: the four signature bytes and 18 more, all zero
  // here because there are no entries, no sizes and no offset to give.
  EXPECT_EQ(result.bytes, 22u);
  EXPECT_EQ(read_file(archive), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  EXPECT_EQ(run_tool({"/usr/bin/python3", "-c",
                      "import zipfile,sys; assert zipfile.ZipFile(sys.argv[1]).namelist()==[]",
                      archive})
                .exit_code,
            0);
}

TEST(BackupArchiveWriter, MediaThatIsMissingOrAFileGivesTheDatabaseAlone) {
  for (bool media_is_file : {false, true}) {
    TempDir temp;
    const fs::path root = temp.path();
    Db db = open_db(root / "quarn.db");
    exec(db.get(), "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
    db.reset();
    if (media_is_file) write_file(root / "media", "not a folder");
    // The archive is written into the library's own root, yet the listing below must not contain
    // it.
    BackupWriteResult result = write_backup_archive_from(root, root / "b.zip", {});
    ASSERT_TRUE(result.ok()) << result.error;
    auto list = run_tool({"/usr/bin/python3", "-c",
                          "import zipfile,sys; print(zipfile.ZipFile(sys.argv[1]).namelist())",
                          root / "b.zip"});
    EXPECT_EQ(list.stdout_text, "['data/quarn.db']\n") << "media is a file: " << media_is_file;
  }
}

// Rows that are still only in the write-ahead log of a connection that stays
// open are in the archive; rows of an open, uncommitted write are not.
TEST(BackupArchiveWriter, DatabaseIsAConsistentSnapshotWithWalRows) {
  TempDir temp;
  const fs::path root = temp.path();
  Db writer = open_db(root / "quarn.db");
  // With automatic checkpoints off, the 500 rows stay in the log, and a plain copy of quarn.db
  // would miss them.
  exec(writer.get(), "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "CREATE TABLE songs(id INTEGER PRIMARY KEY, title TEXT);");
  for (int i = 0; i < 500; ++i) exec(writer.get(), "INSERT INTO songs(title) VALUES('song')");
  // Checks the premise: without rows in the log the test would prove nothing.
  ASSERT_GT(fs::file_size(root / "quarn.db-wal"), 0u);

  Db reader = open_db(root / "quarn.db");
  // BEGIN alone takes no lock; the SELECT is what starts the read transaction.
  exec(reader.get(), "BEGIN; SELECT count(*) FROM songs;");  // holds a read transaction
  Db pending = open_db(root / "quarn.db");
  // BEGIN IMMEDIATE takes the write lock at once, so the backup has to succeed while another
  // connection holds it.
  exec(pending.get(), "BEGIN IMMEDIATE; INSERT INTO songs(title) VALUES('uncommitted');");

  BackupWriteResult result = write_backup_archive_from(root, temp.path() / "b.zip", {});
  ASSERT_TRUE(result.ok()) << result.error;
  // Committed only after the archive is finished, so a count of 501 below would mean the
  // uncommitted row got in.
  exec(pending.get(), "COMMIT");
  exec(reader.get(), "COMMIT");

  const fs::path out = temp.path() / "extracted";
  ASSERT_EQ(run_tool({"/usr/bin/unzip", "-q", temp.path() / "b.zip", "-d", out}).exit_code, 0);
  ASSERT_FALSE(fs::exists(out / "data/quarn.db-wal"));
  auto cli = run_tool({"/usr/bin/sqlite3", out / "data/quarn.db",
                       "PRAGMA integrity_check; SELECT count(*) FROM songs;"});
  EXPECT_EQ(cli.stdout_text, "ok\n500\n") << cli.stderr_text;
}

// One row of the limits table. The database counts as an entry and towards the total, like a media
// file.
struct LimitCase {
  const char* what;
  bool with_db;
  int media_files;
  std::size_t media_file_bytes;
  BackupLimits limits;
  bool ok;
};

TEST(BackupArchiveWriter, LimitsAtTheirBoundaries) {
  // The database file of the fixture is 8192 bytes (two pages of 4096).
  const std::uint64_t db = 8192;
  // Limits are inclusive. The database and four files make 5 entries and pass; a fifth file makes
  // 6 and fails. Two files of 100 bytes bring the total to 8392, which db + 200 admits and db +
  // 199 refuses. The last limit stays at 1 GiB in each row, so it never decides.
  const LimitCase cases[] = {
      {"db + 4 media = 5 entries, limit 5", true, 4, 1, {5, 1u << 30, 1u << 30}, true},
      {"db + 5 media, limit 5", true, 5, 1, {5, 1u << 30, 1u << 30}, false},
      {"5 media without a database, limit 5", false, 5, 1, {5, 1u << 30, 1u << 30}, true},
      {"total exactly at the limit", true, 2, 100, {10, db + 200, 1u << 30}, true},
      {"total one byte over", true, 2, 100, {10, db + 199, 1u << 30}, false},
      {"database alone over the total", true, 0, 0, {10, db - 1, 1u << 30}, false},
  };
  for (const LimitCase& c : cases) {
    TempDir temp;
    const fs::path root = temp.path() / "root";
    fs::create_directories(root);
    if (c.with_db) {
      Db d = open_db(root / "quarn.db");
      exec(d.get(), "CREATE TABLE t(x)");
    }
    for (int i = 0; i < c.media_files; ++i) {
      write_file(root / "media/m" / std::to_string(i), std::string(c.media_file_bytes, 'x'));
    }
    // The target has a folder to itself, so that anything listed there after a refusal was left by
    // the writer.
    const fs::path out = temp.path() / "out";
    fs::create_directories(out);
    BackupWriteResult result = write_backup_archive_from(root, out / "b.zip", c.limits);
    EXPECT_EQ(result.ok(), c.ok) << c.what << ": " << result.error;
    if (!c.ok) {
      EXPECT_EQ(result.error, "Backup is too large.") << c.what;
      EXPECT_TRUE(names_in(out).empty()) << c.what << ": a file was left";
    }
  }
}

TEST(BackupArchiveWriter, ArchiveSizeLimitKeepsExactAndRemovesOneOver) {
  TempDir temp;
  write_file(temp.path() / "root/media/a/one.bin", random_bytes(5000, 3));
  // This run only measures the size. The later runs depend on the same input giving an archive of
  // the same length.
  BackupWriteResult first = write_backup_archive_from(temp.path() / "root", temp.path() / "a.zip", {});
  ASSERT_TRUE(first.ok());

  BackupLimits exact;
  exact.max_file_bytes = first.bytes;
  BackupWriteResult kept = write_backup_archive_from(temp.path() / "root", temp.path() / "b.zip", exact);
  EXPECT_TRUE(kept.ok()) << kept.error;
  EXPECT_EQ(kept.bytes, first.bytes);

  BackupLimits under = exact;
  // One byte less than the archive needs: c.zip must be refused, and the listing below must not
  // show it.
  under.max_file_bytes = first.bytes - 1;
  BackupWriteResult refused =
      write_backup_archive_from(temp.path() / "root", temp.path() / "c.zip", under);
  EXPECT_EQ(refused.error, "Backup is too large.");
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"a.zip", "b.zip", "root"}));
}

TEST(BackupArchiveWriter, FailuresLeaveNothingBehind) {
  TempDir temp;
  write_file(temp.path() / "root/media/a/one.bin", "1");
  write_file(temp.path() / "root/media/a/two.bin", "2");
  const fs::path out = temp.path() / "out";
  fs::create_directories(out);
  write_file(out / "b.zip", "an earlier export under the same name");

  WriterHooks hooks;
  // The hook removes a file that is already listed but not yet read, so the failure comes in the
  // middle of the work.
  hooks.after_listing = [&] { fs::remove(temp.path() / "root/media/a/two.bin"); };
  BackupWriteResult vanished = write_backup_archive_from(temp.path() / "root", out / "b.zip", {}, hooks);
  EXPECT_EQ(vanished.error, "No such file or directory (os error 2)");
  EXPECT_EQ(names_in(out), std::vector<std::string>{"b.zip"});
  // The earlier export must survive a failed run, so the target may be replaced only once the new
  // archive is complete.
  EXPECT_EQ(read_file(out / "b.zip"), "an earlier export under the same name");

  BackupWriteResult no_folder =
      write_backup_archive_from(temp.path() / "root", temp.path() / "missing/b.zip", {});
  EXPECT_EQ(no_folder.error, "No such file or directory (os error 2)");
  // The writer reports a missing target folder and does not create it.
  EXPECT_FALSE(fs::exists(temp.path() / "missing"));
}

TEST(BackupArchiveWriter, FiveThousandFilesFitAndOneMoreDoesNot) {
  TempDir temp;
  const fs::path root = temp.path() / "root";
  // Dividing by 100 spreads the files over 50 folders of 100: file 4999 goes to folder 49. They
  // are empty and there is no database, so only the number of entries can reach a limit.
  for (int i = 0; i < 5000; ++i) write_file(root / "media" / std::to_string(i / 100) / std::to_string(i), "");
  BackupWriteResult fits = write_backup_archive_from(root, temp.path() / "a.zip", BackupLimits{});
  ASSERT_TRUE(fits.ok()) << fits.error;
  auto count = run_tool({"/usr/bin/python3", "-c",
                         "import zipfile,sys; print(len(zipfile.ZipFile(sys.argv[1]).infolist()))",
                         temp.path() / "a.zip"});
  EXPECT_EQ(count.stdout_text, "5000\n");

  // Entry 5001, one more than the default limits allow.
  write_file(root / "media/extra", "");
  EXPECT_EQ(write_backup_archive_from(root, temp.path() / "b.zip", BackupLimits{}).error,
            "Backup is too large.");
}

}  // namespace
}  // namespace quarn::backup::test
