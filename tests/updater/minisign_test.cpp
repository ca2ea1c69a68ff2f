/*
 * Checks the updater's minisign parsing and verification, its strict Base64 decoder and its
 * version comparison. Keys and signatures come from the real minisign program, through two
 * SigningKey pairs shared by the whole Minisign suite, so the code is held to that tool's format.
 * The signature tests parse text first, then verify with the parsed key, once on bytes in memory
 * and once on a file.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "updater/signing_key.h"
#include "updater/version_order.h"

namespace quarn::updater {
namespace {

class Minisign : public ::testing::Test {
 protected:
  // Runs once for the suite, since each key pair costs a minisign process. The process id in the
  // folder name keeps parallel test runs apart, and SigningKey creates the folders itself.
  static void SetUpTestSuite() {
    folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("quarn-minisign-" + std::to_string(::getpid())));
    key_ = new test::SigningKey(*folder_ / "key");
    other_ = new test::SigningKey(*folder_ / "other");
  }
  static void TearDownTestSuite() {
    delete key_;
    delete other_;
    // Deleting the keys leaves their files behind, so the folder is removed here, while folder_
    // can still be read.
    std::filesystem::remove_all(*folder_);
    delete folder_;
  }
  static MinisignPublicKey public_key(const test::SigningKey& k) {
    auto parsed = parse_minisign_public_key(k.public_key_setting());
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is recorded
    // and an empty key is returned.
    EXPECT_TRUE(parsed);
    return parsed.value_or(MinisignPublicKey{});
  }
  static inline std::filesystem::path* folder_ = nullptr;
  static inline test::SigningKey* key_ = nullptr;
  static inline test::SigningKey* other_ = nullptr;
};

TEST_F(Minisign, ThePublicKeyReadsFromTheSettingTheFileOrTheBareLine) {
  const std::string file = key_->public_file_text();
  // The second line of a key file is the key itself: 42 bytes, which Base64 writes as 56
  // characters without padding.
  const std::string line = file.substr(file.find('\n') + 1, 56);
  const std::string setting = key_->public_key_setting();
  for (const std::string& form : {setting, file, line}) {
    auto parsed = parse_minisign_public_key(form);
    ASSERT_TRUE(parsed) << form;
    EXPECT_EQ(parsed->key, public_key(*key_).key);
  }
  // Minisign writes the key id without leading zeros, so the setting's length
  // depends on the key made: cut it relative to its own length.
  for (const std::string& bad : {std::string(), std::string("not a key"), setting.substr(0, setting.size() - 2),
                                 line.substr(0, 55) + "!", test::base64("untrusted comment: x\nRWQ=\n")})
    EXPECT_FALSE(parse_minisign_public_key(bad)) << bad;
}

TEST_F(Minisign, SignaturesMadeByMinisignVerifyAndEveryAlterationFails) {
  // At 70,000 bytes the package is larger than 64 KiB.
  const std::string package(70'000, 'q');
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "prehashed");
    const std::string sig_text = key_->signature_file(package, "quarn 1.0.6", legacy);
    auto signature = parse_minisign_signature(test::base64(sig_text));
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->prehashed, !legacy);
    EXPECT_EQ(signature->trusted_comment, "quarn 1.0.6");
    EXPECT_TRUE(verify_minisign_bytes(public_key(*key_), *signature, package));

    // The file on disk, read in pieces.
    const auto path = *folder_ / "package";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // verification opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << package;
    EXPECT_TRUE(verify_minisign_file(public_key(*key_), *signature, path));

    std::string altered = package;
    altered[12'345] = 'x';
    EXPECT_FALSE(verify_minisign_bytes(public_key(*key_), *signature, altered));
    // With every byte the same, dropping the first one changes only the length.
    EXPECT_FALSE(verify_minisign_bytes(public_key(*key_), *signature, package.substr(1)));
    EXPECT_FALSE(verify_minisign_bytes(public_key(*other_), *signature, package));

    // Minisign signs the trusted comment together with the signature, so changing only the comment
    // must fail although the package is intact.
    auto retitled = *signature;
    retitled.trusted_comment = "quarn 9.9.9";
    EXPECT_FALSE(verify_minisign_bytes(public_key(*key_), retitled, package));

    // Same key id, different key: the signature still has to verify.
    auto impostor = public_key(*other_);
    impostor.key_id = signature->key_id;
    EXPECT_FALSE(verify_minisign_bytes(impostor, *signature, package));
  }
}

TEST_F(Minisign, MalformedSignatureTextsAreRefused) {
  const std::string good = key_->signature_file("abc");
  const std::string lines_dropped = good.substr(0, good.find("trusted comment"));
  for (const std::string& bad : {std::string(), std::string("garbage"), test::base64("garbage"), lines_dropped,
                                 test::base64(lines_dropped)})
    EXPECT_FALSE(parse_minisign_signature(bad)) << bad;
  // The plain text is accepted too, not only the Base64 form used above.
  EXPECT_TRUE(parse_minisign_signature(good));
}

TEST(StrictBase64, DecodesOnlyWellFormedText) {
  EXPECT_EQ(decode_base64("aGk="), (std::vector<std::uint8_t>{'h', 'i'}));
  EXPECT_EQ(decode_base64("aGkh"), (std::vector<std::uint8_t>{'h', 'i', '!'}));
  // In turn: empty, missing padding, padding inside a group, data after padding, a space, and a
  // newline where padding belongs.
  for (const char* bad : {"", "aGk", "a=Gk", "aGk=aGk=", "aG k", "aGk\n"}) EXPECT_FALSE(decode_base64(bad)) << bad;
}

// Numbers compare by value: 1.0.10 is newer than 1.0.5, though as text it would sort first. The
// twenty-digit part does not fit in 64 bits.
TEST(ReleaseVersions, OnlyThreeWholeNumbersOrderAndAnythingElseIsNeverNewer) {
  struct Case {
    const char* offered;
    const char* running;
    bool newer;
  } cases[] = {
      {"1.0.6", "1.0.5", true},   {"1.0.10", "1.0.5", true}, {"2.0.0", "1.9.9", true},
      {"1.0.5", "1.0.5", false},  {"1.0.4", "1.0.5", false}, {"0.9.99", "1.0.5", false},
      {"1.0", "1.0.5", false},    {"1.0.6.1", "1.0.5", false}, {"1.0.6-beta", "1.0.5", false},
      {"v1.0.6", "1.0.5", false}, {" 1.0.6", "1.0.5", false}, {"1.0.99999999999999999999", "1.0.5", false},
      {"1..6", "1.0.5", false},   {"", "1.0.5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_newer_release(c.offered, c.running), c.newer) << c.offered;
}

}  // namespace
}  // namespace quarn::updater
