/*
 * Exercises the credential store that keeps one secret in one file, looking at it both through its
 * own methods and directly on disk. The tests write through the store and inspect the folder, or
 * plant something on disk and read it through the store. Between them they fix the file's name and
 * modes, replacement by rename, the size and text rules, the treatment of links, and which
 * failures count as a missing entry.
 */
#include "sync/file_credential.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sync/sync_fixture.h"

namespace quarn::sync {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

const CredentialEntry kEntry{"quarn-desktop-sync", "supabase-session"};

class FileCredentialTest : public testing::Test {
 protected:
  // Only the temporary root exists at the start; a test that needs this folder beforehand creates
  // it, and otherwise the first write has to.
  fs::path folder() const { return temp_.path() / "Quarn" / "credentials"; }
  // The name is the account, a dot and then the service, the reverse of the order in kEntry.
  fs::path file() const { return folder() / "supabase-session.quarn-desktop-sync"; }
  std::unique_ptr<CredentialStore> open() const { return open_file_credential(folder(), kEntry); }

  std::vector<std::string> folder_names() const {
    std::vector<std::string> names;
    // The iterator throws when the folder is missing, so this is called only after a write.
    for (const auto& e : fs::directory_iterator(folder())) names.push_back(e.path().filename().string());
    return names;
  }

  TempDir temp_;
};

TEST_F(FileCredentialTest, ReadsWhatWasWrittenReplacesItAndDeletesIt) {
  auto entry = open();
  EXPECT_EQ(entry->read_secret(), std::nullopt) << "nothing stored yet, and no folder either";
  EXPECT_NO_THROW(entry->delete_secret()) << "deleting a missing entry is success";

  entry->write_secret("first");
  EXPECT_EQ(entry->read_secret(), "first");
  // Another open of the same service and account finds the same entry.
  open()->write_secret("second");
  // The entry opened earlier sees a write made through another one, so it cannot be answering from
  // a remembered value.
  EXPECT_EQ(entry->read_secret(), "second");
  EXPECT_EQ(test::read_file(file()), "second");

  entry->write_secret("");
  EXPECT_EQ(entry->read_secret(), "") << "an empty secret is a stored entry, not a missing one";

  entry->delete_secret();
  EXPECT_EQ(entry->read_secret(), std::nullopt);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_NO_THROW(entry->delete_secret());
}

TEST_F(FileCredentialTest, FolderAndFileAreOwnerOnlyWhateverTheUmaskAndEarlierModes) {
  // With the umask at 0 nothing is masked away, so the strict modes must come from the store. The
  // folder is already there with 0777, which shows that a write narrows an existing folder too.
  // The umask belongs to the whole process and is put back afterwards.
  const mode_t old_umask = ::umask(0);
  fs::create_directories(folder());
  ::chmod(folder().c_str(), 0777);
  open()->write_secret("token");
  ::umask(old_umask);

  EXPECT_EQ(test::mode_of(folder()), 0700u);
  EXPECT_EQ(test::mode_of(file()), 0600u);
}

TEST_F(FileCredentialTest, ReplacesByRenameSoTheOldFileIsNeverRewrittenInPlace) {
  auto entry = open();
  entry->write_secret("old secret");
  // A second name for the old file: a replace that truncated and rewrote the
  // file would change what this name reads too.
  const fs::path old_link = temp_.path() / "old-link";
  ASSERT_EQ(::link(file().c_str(), old_link.c_str()), 0);

  entry->write_secret("new secret");
  EXPECT_EQ(test::read_file(old_link), "old secret");
  EXPECT_EQ(test::read_file(file()), "new secret");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"supabase-session.quarn-desktop-sync"})
      << "no temporary file is left behind";
}

TEST_F(FileCredentialTest, RefusesSecretsOverTheLimitOrNotTextAndKeepsTheOldOne) {
  struct Case {
    const char* what;
    std::string secret;
    const char* error;  // nullptr: accepted
  };
  const std::string emoji = "\xF0\x9F\x98\x80";  // one code point, two UTF-16 units
  std::string emojis;
  for (int i = 0; i < 640; ++i) emojis += emoji;
  // The limit counts UTF-16 bytes, not the bytes stored: 1280 ASCII characters make 2560 and 1281
  // make 2562. An emoji takes two units, so 640 of them also reach 2560, while 1280 euro signs fit
  // although they are 3840 bytes as UTF-8.
  const std::vector<Case> cases = {
      {"1280 ASCII characters fill the 2560 bytes exactly", std::string(1280, 'a'), nullptr},
      {"1281 ASCII characters are one too many", std::string(1281, 'a'), kSecretTooLong},
      {"640 four-byte characters are 2560 bytes as UTF-16", emojis, nullptr},
      {"one more is over", emojis + emoji, kSecretTooLong},
      {"1280 three-byte characters fit", [] { std::string s; for (int i = 0; i < 1280; ++i) s += "\xE2\x82\xAC"; return s; }(), nullptr},
      {"a stray continuation byte", "abc\x80", kSecretNotText},
      {"a truncated sequence", "abc\xE2\x82", kSecretNotText},
      {"an overlong slash", "\xC0\xAF", kSecretNotText},
      {"an encoded surrogate", "\xED\xA0\x80", kSecretNotText},
  };
  auto entry = open();
  for (const auto& c : cases) {
    // Written afresh for every case, so a refused write that emptied or replaced the entry would
    // show in the read at the end.
    entry->write_secret("kept");
    if (c.error == nullptr) {
      EXPECT_NO_THROW(entry->write_secret(c.secret)) << c.what;
      EXPECT_EQ(entry->read_secret(), c.secret) << c.what;
      continue;
    }
    try {
      entry->write_secret(c.secret);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const CredentialError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.what;
    }
    EXPECT_EQ(entry->read_secret(), "kept") << c.what;
  }
  EXPECT_EQ(folder_names().size(), 1u) << "a refused write leaves no temporary file";
}

// The content is planted without the store, so reading has to apply the limits by itself. The
// 1281-character file passes the cap on file size but would be 2562 bytes as UTF-16, so both
// checks are needed.
TEST_F(FileCredentialTest, AStoredFileWeCouldNotHaveWrittenReadsAsDamaged) {
  struct Case {
    const char* what;
    void (*arrange)(const fs::path& file);
  };
  const std::vector<Case> cases = {
      {"bytes that are not UTF-8", [](const fs::path& f) { test::write_file(f, "r\xFF\xFE"); }},
      {"longer than any secret we accept",
       [](const fs::path& f) { test::write_file(f, std::string(kMaxStoredSecretBytes + 1, 'a')); }},
      {"1281 ASCII characters, within the byte cap but over the limit",
       [](const fs::path& f) { test::write_file(f, std::string(1281, 'a')); }},
      {"a folder in the file's place", [](const fs::path& f) { fs::create_directories(f); }},
  };
  for (const auto& c : cases) {
    std::error_code ignored;
    // Clears what the previous case planted, which may be a file or a folder; on the first round
    // there is nothing to remove.
    fs::remove_all(file(), ignored);
    fs::create_directories(folder());
    c.arrange(file());
    try {
      open()->read_secret();
      ADD_FAILURE() << c.what << ": read";
    } catch (const CredentialError& e) {
      EXPECT_STREQ(e.what(), kStoredSecretDamaged) << c.what;
    }
  }
}

TEST_F(FileCredentialTest, NeverFollowsALinkToTheFileOrTheFolder) {
  const fs::path elsewhere = temp_.path() / "elsewhere";
  test::write_file(elsewhere / "target", "not ours");

  fs::create_directories(folder());
  fs::create_symlink(elsewhere / "target", file());
  // Reading refuses a linked file, whereas the write below succeeds because it replaces the name
  // and leaves the link's target alone.
  EXPECT_THROW(open()->read_secret(), CredentialError);
  open()->write_secret("mine");  // the rename replaces the link itself
  EXPECT_EQ(test::read_file(elsewhere / "target"), "not ours");
  EXPECT_FALSE(fs::is_symlink(file()));

  // The real folder has to go before a link can take its name. Here the write itself must be
  // refused, since a rename inside a linked folder would land elsewhere.
  fs::remove_all(folder());
  fs::create_directory_symlink(elsewhere, folder());
  try {
    open()->write_secret("mine");
    ADD_FAILURE() << "wrote through a linked folder";
  } catch (const CredentialError& e) {
    EXPECT_STREQ(e.what(), "The credential folder is not a folder.");
  }
  // Nothing may have been created through the link before the refusal.
  EXPECT_FALSE(fs::exists(elsewhere / "supabase-session.quarn-desktop-sync"));
}

TEST_F(FileCredentialTest, FailuresOfTheFileSystemAnswerTheSystemsText) {
  // A file where the data folder should be: nothing can be created below it.
  test::write_file(temp_.path() / "Quarn", "a file");
  auto entry = open();
  // Reading and deleting take the blocked path as a missing entry; only writing needs the folder
  // and so reports the failure.
  EXPECT_EQ(entry->read_secret(), std::nullopt) << "no folder means no entry";
  try {
    entry->write_secret("token");
    ADD_FAILURE() << "wrote below a file";
  } catch (const CredentialError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not create the credential folder: Not a directory (os error 20)");
  }
  EXPECT_NO_THROW(entry->delete_secret());
}

// The bad names include path separators, a dot, which is what joins the two parts of the file
// name, 101 characters, and an embedded NUL. That one is given its length of 5, since a plain
// literal would stop at the NUL and become the acceptable "nul". The last check shows that opening
// does not need the folder to exist.
TEST(FileCredentialNames, OnlyPlainNamesOpenAnEntry) {
  const fs::path folder = "/nonexistent/credentials";
  for (const CredentialEntry& bad : std::vector<CredentialEntry>{
           {"", "account"}, {"service", ""}, {"../service", "account"}, {"service", "a/b"},
           {"ser.vice", "account"}, {"service", std::string(101, 'a')}, {"service", std::string("nul\0x", 5)}}) {
    EXPECT_THROW(open_file_credential(folder, bad), CredentialError) << bad.service << " / " << bad.account;
  }
  EXPECT_NE(open_file_credential(folder, kEntry), nullptr);
}

}  // namespace
}  // namespace quarn::sync
