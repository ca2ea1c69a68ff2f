// What a backup killed part-way leaves beside its target, and the next
// backup's clean-up of exactly those files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "backup/archive_writer.h"
#include "backup/scratch_names.h"
#include "backup_fixture.h"

namespace quarn::backup::test {
namespace {

TEST(BackupScratchNames, OnlyTheWritersOwnNamesAreScratch) {
  struct Case {
    const char* name;
    const char* suffix;
  };
  const Case cases[] = {
      {".quarn-auto-1.zip.partial-0123456789ab", "0123456789ab"},
      {".quarn-auto-1.zip.partial-0123456789ab.x8Kq2z", "0123456789ab"},  // libzip's output
      {".b.zip.db-fedcba987654", "fedcba987654"},
      {".b.zip.db-fedcba987654-journal", "fedcba987654"},
      {".b.zip.db-fedcba987654-wal", "fedcba987654"},
      {".b.zip.db-fedcba987654-shm", "fedcba987654"},
      {"b.zip.partial-0123456789ab", ""},         // no leading dot
      {"..partial-0123456789ab", ""},              // no target name
      {".b.zip.partial-0123456789a", ""},          // eleven digits
      {".b.zip.partial-0123456789abc", ""},        // thirteen
      {".b.zip.partial-0123456789AB", ""},         // the writer's digits are lowercase
      {".b.zip.partial-0123456789ab.txt", ""},
      {".b.zip.partial-0123456789ab.x8Kq2z9", ""},
      {".b.zip.db-0123456789ab-journal2", ""},
      {".b.zip.db-0123456789ab.x8Kq2z", ""},
      {".b.zip.partial-0123456789ab-journal", ""},
      {"quarn-auto-1.zip", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(scratch_suffix_of(c.name), c.suffix) << c.name;
  EXPECT_EQ(scratch_suffix_of(partial_archive_path("/x/b.zip", scratch_suffix()).filename().string()).size(), 12u);
  EXPECT_EQ(scratch_suffix_of(snapshot_path("/x/b.zip", scratch_suffix()).filename().string()).size(), 12u);
}

// Names in the backups folder that look like scratch but are not ours, and
// an older backup; every one must outlive a clean-up.
std::vector<std::string> plant_look_alikes(const fs::path& out, const fs::path& outside) {
  write_file(out / "a.zip", "an older backup");
  write_file(out / ".a.zip.partial-0123456789AB", "upper case");
  write_file(out / "notes.partial-0123456789ab", "no dot");
  write_file(out / ".a.zip.partial-0123456789ab.txt", "other ending");
  fs::create_directories(out / ".a.zip.db-0123456789ab" / "inside");
  write_file(outside / "kept.txt", "reached through a link");
  fs::create_symlink(outside / "kept.txt", out / ".a.zip.partial-abcdefabcdef");
  return {".a.zip.db-0123456789ab", ".a.zip.partial-0123456789AB", ".a.zip.partial-0123456789ab.txt",
          ".a.zip.partial-abcdefabcdef", "a.zip", "notes.partial-0123456789ab"};
}

TEST(BackupScratchNames, NextBackupRemovesWhatAKilledOneLeftAndNothingElse) {
  TempDir temp;
  const fs::path root = temp.path() / "root";
  Db db = open_db(root / "quarn.db");
  exec(db.get(), "PRAGMA journal_mode=WAL; CREATE TABLE songs(id TEXT PRIMARY KEY, title TEXT);"
                 "INSERT INTO songs VALUES('a','Amazing');");
  db.reset();
  // Random bytes do not compress, so libzip is still writing when the kill comes.
  write_file(root / "media/1111/video.bin", random_bytes(24 << 20, 3));
  const fs::path out = temp.path() / "backups";
  std::vector<std::string> kept = plant_look_alikes(out, temp.path() / "outside");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    write_backup_archive_from(root, out / "b.zip", {});
    _exit(0);
  }
  // Killed while libzip's temporary output exists beside the partial archive:
  // the moment with the most scratch on disk.
  const auto writing = [&] {
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename();
      if (name.starts_with(".b.zip.partial-") && name.size() == std::string(".b.zip.partial-").size() + 19)
        return true;
    }
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!writing() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ASSERT_TRUE(writing()) << "the backup finished before it could be killed";
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::size_t left = 0;
  for (const auto& name : names_in(out)) left += name.starts_with(".b.zip.") ? 1 : 0;
  EXPECT_GE(left, 3u) << "partial archive, libzip's output and the snapshot";
  EXPECT_FALSE(fs::exists(out / "b.zip"));

  BackupWriteResult next = write_backup_archive_from(root, out / "c.zip", {});
  ASSERT_TRUE(next.ok()) << next.error;
  kept.push_back("c.zip");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names_in(out), kept);
  EXPECT_EQ(read_file(temp.path() / "outside/kept.txt"), "reached through a link");
  EXPECT_TRUE(fs::exists(out / ".a.zip.db-0123456789ab/inside"));
}

TEST(BackupScratchNames, ABackupBesideAnotherInProgressLeavesItsFilesAlone) {
  TempDir temp;
  const fs::path root = temp.path() / "root";
  Db db = open_db(root / "quarn.db");
  exec(db.get(), "CREATE TABLE songs(id TEXT PRIMARY KEY); INSERT INTO songs VALUES('a');");
  db.reset();
  write_file(root / "media/1111/photo.jpg", random_bytes(5000, 4));
  const fs::path out = temp.path() / "backups";
  fs::create_directories(out);

  // An export started while the automatic backup sits between its snapshot
  // and its archive: the export's clean-up runs then.
  BackupWriteResult inner;
  std::vector<std::string> during;
  WriterHooks hooks;
  hooks.after_listing = [&] {
    inner = write_backup_archive_from(root, out / "export.zip", {});
    during = names_in(out);
  };
  BackupWriteResult outer = write_backup_archive_from(root, out / "auto.zip", {}, hooks);
  ASSERT_TRUE(inner.ok()) << inner.error;
  ASSERT_TRUE(outer.ok()) << outer.error;
  std::size_t outer_scratch = 0;
  for (const auto& name : during) outer_scratch += name.starts_with(".auto.zip.") ? 1 : 0;
  EXPECT_EQ(outer_scratch, 2u) << "the partial archive and the snapshot";
  EXPECT_EQ(names_in(out), (std::vector<std::string>{"auto.zip", "export.zip"}));
}

}  // namespace
}  // namespace quarn::backup::test
