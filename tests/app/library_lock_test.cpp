/*
 * Tests the folder lock between real processes, the address its holder writes into the lock file,
 * and the outcome when the folder cannot be made. A forked child takes the lock and reports one
 * byte through a pipe, so the parent goes on only once the outcome is known; killing that child
 * then shows what the kernel releases by itself.
 */
#include "app/library_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace quarn::app {
namespace {
namespace fs = std::filesystem;

// Another process that takes the lock and holds it until killed.
class Holder {
 public:
  explicit Holder(const fs::path& root) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      LibraryLock lock = LibraryLock::take(root);
      const char answer = lock.outcome() == LockOutcome::held ? 'y' : 'n';
      if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
      // The child must not return from here, or it would go on running the tests as a second copy
      // of the runner. Waiting also keeps lock alive until the kill.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // If the child dies before it writes, read returns 0 and held_ is false. That works because
    // the parent has closed its own write end; otherwise it would wait forever.
    held_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~Holder() { kill(); }
  bool held() const { return held_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Cleared so that the destructor, after an explicit kill(), does not signal a process number
    // that may have been reused.
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST(LibraryLock, OneProcessHoldsTheFolderAndAKillFreesIt) {
  quarn::test::TempDir temp("quarn-lock");
  const fs::path root = temp.path() / "Quarn";  // made by the first take
  Holder first(root);
  ASSERT_TRUE(first.held());
  EXPECT_EQ(LibraryLock::take(root).outcome(), LockOutcome::busy);
  EXPECT_EQ(LibraryLock::take(root).outcome(), LockOutcome::busy);

  first.kill();  // SIGKILL: no clean-up ran, the kernel dropped the lock
  const LibraryLock next = LibraryLock::take(root);
  EXPECT_EQ(next.outcome(), LockOutcome::held);
  Holder late(root);
  EXPECT_FALSE(late.held());
}

TEST(LibraryLock, PublishesWhereTheRunningCopyListensAndForgetsADeadHoldersAddress) {
  quarn::test::TempDir temp("quarn-lock");
  const fs::path root = temp.path();
  const std::string token = new_raise_token();
  ASSERT_EQ(token.size(), 64u);
  EXPECT_NE(token, new_raise_token());
  {
    const LibraryLock lock = LibraryLock::take(root);
    EXPECT_EQ(read_raise_address(root), std::nullopt) << "nothing published yet";
    lock.publish(17891, token);
    const auto address = read_raise_address(root);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->port, 17891);
    EXPECT_EQ(address->token, token);
    EXPECT_EQ(fs::status(root / kLibraryLockName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  // The next holder starts with an empty file, not the old address.
  const LibraryLock again = LibraryLock::take(root);
  EXPECT_EQ(read_raise_address(root), std::nullopt);

  // Three contents that must not parse: a token that is too short, port 0, and a full line without
  // its closing newline.
  for (const char* text : {"17891 short\n", "0 " "0123456789012345678901234567890123456789012345678901234567890123\n",
                           "17891 0123456789012345678901234567890123456789012345678901234567890123"}) {
    std::ofstream(root / kLibraryLockName, std::ios::trunc) << text;
    EXPECT_EQ(read_raise_address(root), std::nullopt) << text;
  }
}

TEST(LibraryLock, AFolderThatCannotBeMadeIsUnavailableNotBusy) {
  quarn::test::TempDir temp("quarn-lock");
  std::ofstream(temp.path() / "Quarn") << "a file in the way";
  EXPECT_EQ(LibraryLock::take(temp.path() / "Quarn").outcome(), LockOutcome::unavailable);
}

}  // namespace
}  // namespace quarn::app
