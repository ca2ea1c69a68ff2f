#pragma once
// Temporary data folders on disk for the media import tests, and a way to run
// one step as a process that file permissions bind (the suite runs as root,
// whom mode bits never stop) or inside a private, size-limited file system.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quarn::media_import::test {
namespace fs = std::filesystem;

class TempDir : public quarn::test::TempDir {
 public:
  TempDir() : quarn::test::TempDir("quarn-media-test") {}
};
using quarn::test::random_bytes;
using quarn::test::read_file;
using quarn::test::write_file;

// `tail` behind the first bytes of a real file of that media kind, so the
// importer's check of a file's contents against its name passes.
inline std::string media_bytes(std::string_view extension, std::string_view tail = "") {
  std::string lower(extension);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string start;
  if (lower == "png") start = std::string("\x89PNG\r\n\x1A\n", 8);
  else if (lower == "jpg" || lower == "jpeg") start = "\xFF\xD8\xFF\xE0";
  else if (lower == "gif") start = "GIF89a";
  else if (lower == "webp") start = std::string("RIFF\0\0\0\0WEBP", 12);
  else if (lower == "mp4" || lower == "m4a") start = std::string("\0\0\0\x18" "ftypisom", 12);
  else if (lower == "webm") start = "\x1A\x45\xDF\xA3";
  else if (lower == "mp3") start = "ID3\x04";
  return start + std::string(tail);
}

// Names of the entries of a folder, sorted; empty when it does not exist.
inline std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every file below a folder, as paths relative to it, sorted.
inline std::vector<std::string> files_below(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory()) names.push_back(fs::relative(it->path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

inline bool write_proc_file(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

enum class Isolation {
  // A new user namespace with no mapping: the child is "nobody" towards every
  // file of the test, so mode bits apply to it.
  outsider,
  // A new user and mount namespace in which `mount_point` is a fresh tmpfs
  // of `size_kib` KiB, remounted read-only when `read_only`.
  private_tmpfs,
};

struct IsolationOptions {
  Isolation kind = Isolation::outsider;
  fs::path mount_point;
  int size_kib = 64;
  bool read_only = false;
};

// Runs `step` in a forked child set up as asked and answers the text it
// returned; a child that could not be set up answers "setup failed: ...".
// Forking is safe here: the child only runs `step` and _exits.
inline std::string run_isolated(const IsolationOptions& options, const std::function<std::string()>& step) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "setup failed: pipe";
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string answer;
    auto fail = [&](const char* what) { answer = std::string("setup failed: ") + what; };
    if (options.kind == Isolation::outsider) {
      if (::unshare(CLONE_NEWUSER) != 0) fail("unshare");
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      fail("unshare");
    } else if (!write_proc_file("/proc/self/setgroups", "deny") ||
               !write_proc_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
               !write_proc_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      fail("id maps");
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      fail("private mounts");
    } else {
      const std::string data = "size=" + std::to_string(options.size_kib) + "k,mode=0755";
      if (::mount("tmpfs", options.mount_point.c_str(), "tmpfs", 0, data.c_str()) != 0) {
        fail("tmpfs");
      } else if (options.read_only &&
                 ::mount(nullptr, options.mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        fail("read-only remount");
      }
    }
    if (answer.empty()) answer = step();
    const ssize_t ignored = ::write(pipe_fds[1], answer.data(), answer.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return answer;
}

}  // namespace quarn::media_import::test
