/*
 * Produces real minisign keys and signatures for the tests by running the installed program. The
 * constructor makes the key pair and keeps the public file's text; signature_file then signs with
 * the secret key left in the same folder, so that folder must outlive the object's use.
 */
#include "updater/signing_key.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <openssl/evp.h>

#include "support/process.h"

namespace quarn::updater::test {
namespace {

// A file that cannot be opened reads as an empty string.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void run_minisign(const std::vector<std::string>& argv) {
  auto result = quarn::test::run_process(argv, {}, std::chrono::seconds(20));
  if (result.exit_code != 0) throw std::runtime_error("minisign failed: " + result.stderr_text);
}

}  // namespace

std::string base64(const std::string& bytes) {
  // Base64 turns each started group of three bytes into four characters, and EVP_EncodeBlock adds
  // a terminating NUL. Four bytes need 8 + 1 = 9; the resize below then drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

SigningKey::SigningKey(const std::filesystem::path& folder) : folder_(folder) {
  std::filesystem::create_directories(folder_);
  // -W makes a key without a password, so nothing prompts, and -f overwrites a pair already there.
  run_minisign({"/usr/bin/minisign", "-G", "-W", "-f", "-p", (folder_ / "key.pub").string(), "-s",
                (folder_ / "key.sec").string()});
  public_file_text_ = read_all(folder_ / "key.pub");
}

std::string SigningKey::signature_file(const std::string& bytes, const std::string& trusted_comment,
                                       bool legacy) const {
  // Each call reuses these two names, so calls on one key must not overlap.
  const auto message = folder_ / "message";
  const auto signature = folder_ / "message.minisig";
  std::ofstream(message, std::ios::binary | std::ios::trunc) << bytes;
  std::vector<std::string> argv{"/usr/bin/minisign", "-S", "-s", (folder_ / "key.sec").string(), "-m",
                                message.string(), "-x", signature.string(), "-t", trusted_comment};
  if (legacy) argv.push_back("-l");
  run_minisign(argv);
  return read_all(signature);
}

}  // namespace quarn::updater::test
