#pragma once
// A minisign key pair made by Debian's minisign in a scratch folder, and
// signatures made with it, in the forms the updater reads (Base64 of the
// minisign files).
#include <filesystem>
#include <string>

namespace quarn::updater::test {

std::string base64(const std::string& bytes);

class SigningKey {
 public:
  explicit SigningKey(const std::filesystem::path& folder);
  // The public key as the build setting holds it (Base64 of the key file).
  std::string public_key_setting() const { return base64(public_file_text_); }
  const std::string& public_file_text() const { return public_file_text_; }
  // The .minisig text of `bytes`; `legacy` signs the file itself, not its hash.
  std::string signature_file(const std::string& bytes, const std::string& trusted_comment = "quarn",
                             bool legacy = false) const;
  std::string signature_setting(const std::string& bytes) const { return base64(signature_file(bytes)); }

 private:
  std::filesystem::path folder_;
  std::string public_file_text_;
};

}  // namespace quarn::updater::test
