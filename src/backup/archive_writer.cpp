#include "backup/archive_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <system_error>

#include "app/data_folder.h"
#include "backup/database_snapshot.h"
#include "backup/entry_name.h"
#include "backup/scratch_names.h"
#include "backup/unique_fd.h"
#include "backup/zip_handles.h"
#include "util/os_error.h"

namespace quarn::backup {
namespace fs = std::filesystem;
namespace {

constexpr std::uint16_t kDosDate1980January1 = 0x0021;
constexpr std::uint16_t kDosMidnight = 0;
constexpr std::uint32_t kUnixRegularRw_r__r__ = 0100644;
constexpr int kDeflateLevel = 6;

// The end-of-central-directory record of an archive with no entries. libzip
// removes an archive that has no entries instead of writing this.
constexpr unsigned char kEmptyArchive[22] = {'P', 'K', 5, 6};

BackupWriteResult failure(std::string text) {
  BackupWriteResult result;
  result.error = std::move(text);
  return result;
}

// Files this call creates beside the target; removed on every way out
// unless the archive was renamed into place.
class ScratchFiles {
 public:
  ~ScratchFiles() {
    for (const auto& path : paths_) {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }
  fs::path add(fs::path path) {
    paths_.push_back(path);
    return path;
  }

 private:
  std::vector<fs::path> paths_;
};

// One file streamed into the archive while libzip writes it. Reads happen
// only inside zip_close, a buffer at a time, so no file is ever held whole.
struct StreamedFile {
  fs::path path;
  std::uint64_t size = 0;        // from the metadata taken before reading
  std::string* first_error;      // the writer's slot for the operator's text
  UniqueFd fd;
  zip_error_t error;
};

void record(StreamedFile& file, int errno_value) {
  if (file.first_error->empty()) *file.first_error = util::os_error_text(errno_value);
  zip_error_set(&file.error, ZIP_ER_READ, errno_value);
}

zip_int64_t stream_file(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* file = static_cast<StreamedFile*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: {
      int fd = ::open(file->path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        record(*file, errno);
        return -1;
      }
      file->fd = UniqueFd(fd);
      return 0;
    }
    case ZIP_SOURCE_READ: {
      for (;;) {
        ssize_t n = ::read(file->fd.get(), data, length);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        record(*file, errno);
        return -1;
      }
    }
    case ZIP_SOURCE_CLOSE:
      file->fd.reset();
      return 0;
    case ZIP_SOURCE_STAT: {
      // The size lets libzip write the local header without a data
      // descriptor and without ZIP64 fields.
      auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
      if (!stat) return -1;
      zip_stat_init(stat);
      stat->size = file->size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&file->error);
      delete file;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

std::string zip_text(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// Adds one entry with the fixed header fields every backup entry carries.
// Answers the failure text, or an empty text.
std::string add_entry(zip_t* archive, const std::string& name, const fs::path& file,
                      std::uint64_t size, std::string* first_error) {
  auto* state = new StreamedFile{file, size, first_error, UniqueFd(), {}};
  zip_error_init(&state->error);
  zip_error_t create_error;
  zip_error_init(&create_error);
  zip_source_t* source = zip_source_function_create(stream_file, state, &create_error);
  if (!source) {
    zip_error_fini(&state->error);
    delete state;
    std::string text = zip_error_strerror(&create_error);
    zip_error_fini(&create_error);
    return text;
  }
  zip_error_fini(&create_error);
  // ZIP_FL_ENC_UTF_8 makes libzip set the language-encoding flag for a
  // non-ASCII name instead of adding a Unicode-path extra field.
  zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return zip_text(archive);
  }
  auto i = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, kDeflateLevel) < 0 ||
      zip_file_set_dostime(archive, i, kDosMidnight, kDosDate1980January1, 0) < 0 ||
      zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX,
                                       kUnixRegularRw_r__r__ << 16) < 0) {
    return zip_text(archive);
  }
  return {};
}

std::string write_empty_archive(int fd) {
  const unsigned char* at = kEmptyArchive;
  std::size_t left = sizeof kEmptyArchive;
  while (left > 0) {
    ssize_t n = ::write(fd, at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return util::os_error_text(errno);
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return util::os_error_text(errno);
  return {};
}

}  // namespace

FileListing collect_files_recursive(const fs::path& folder) {
  FileListing listing;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    listing.error = util::os_error_text(ec);
    return listing;
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code status_ec;
    const fs::file_status status = it->symlink_status(status_ec);
    if (status_ec) continue;  // vanished since the listing
    if (fs::is_directory(status)) {
      FileListing inner = collect_files_recursive(it->path());
      if (!inner.ok()) return inner;
      listing.files.insert(listing.files.end(), inner.files.begin(), inner.files.end());
    } else if (fs::is_regular_file(status)) {
      listing.files.push_back(it->path());
    }
    // Links, pipes and devices are not library files; a pipe would block the read.
  }
  if (ec) {
    listing.files.clear();
    listing.error = util::os_error_text(ec);
  }
  return listing;
}

BackupWriteResult write_backup_archive(const fs::path& target) {
  return write_backup_archive_from(app::app_root_dir(), target, BackupLimits{});
}

BackupWriteResult write_backup_archive_from(const fs::path& data_root, const fs::path& target,
                                            const BackupLimits& limits, const WriterHooks& hooks) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const fs::path placed = folder / target.filename();
  // Registered before any file of this write exists and released after the
  // last is gone, so a clean-up beside it never takes this write's files.
  const LiveScratch live(scratch_suffix());
  ScratchFiles scratch;
  remove_stale_scratch_files(folder);
  const fs::path partial = scratch.add(partial_archive_path(placed, live.suffix()));

  // Creating the file first makes an unwritable or missing folder fail before
  // any work is done.
  UniqueFd out(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out.valid()) return failure(util::os_error_text(errno));

  struct Entry {
    std::string name;
    fs::path file;
    std::uint64_t size;
  };
  std::vector<Entry> entries;
  std::uint64_t total_bytes = 0;

  const fs::path database = data_root / "quarn.db";
  std::error_code ec;
  const fs::file_status db_status = fs::status(database, ec);
  if (!ec && fs::exists(db_status)) {
    if (!fs::is_regular_file(db_status)) {
      return failure(util::os_error_text(fs::is_directory(db_status) ? EISDIR : EINVAL));
    }
    const fs::path snapshot = scratch.add(snapshot_path(placed, live.suffix()));
    scratch.add(snapshot.string() + "-journal");
    if (auto error = snapshot_database(database, snapshot)) return failure(*error);
    const std::uintmax_t size = fs::file_size(snapshot, ec);
    if (ec) return failure(util::os_error_text(ec));
    if (limits.max_files == 0 || size > limits.max_total_bytes) {
      return failure(std::string(kBackupTooLarge));
    }
    total_bytes = size;
    entries.push_back({"data/quarn.db", snapshot, size});
  }

  const fs::path media = data_root / "media";
  const fs::file_status media_status = fs::symlink_status(media, ec);
  if (!ec && fs::is_directory(media_status)) {
    FileListing listing = collect_files_recursive(media);
    if (!listing.ok()) return failure(listing.error);
    if (hooks.after_listing) hooks.after_listing();
    std::set<std::string> names;
    for (const fs::path& file : listing.files) {
      if (entries.size() >= limits.max_files) return failure(std::string(kBackupTooLarge));
      struct stat info;
      if (::lstat(file.c_str(), &info) != 0) return failure(util::os_error_text(errno));
      if (!S_ISREG(info.st_mode)) return failure(util::os_error_text(ELOOP));
      total_bytes += static_cast<std::uint64_t>(info.st_size);
      if (total_bytes > limits.max_total_bytes) return failure(std::string(kBackupTooLarge));
      std::string name = backup_entry_name(file.lexically_relative(data_root));
      // Two names that differ only in bytes that are not UTF-8 meet here;
      // archiving one of them silently would lose the other on restore.
      if (!names.insert(name).second) {
        return failure("Two media files have the same name in a backup: " + name);
      }
      entries.push_back({std::move(name), file, static_cast<std::uint64_t>(info.st_size)});
    }
  }

  if (entries.empty()) {
    if (auto error = write_empty_archive(out.get()); !error.empty()) return failure(error);
    out.reset();
  } else {
    out.reset();
    int open_error = 0;
    ZipArchivePtr archive(zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &open_error));
    if (!archive) {
      zip_error_t error;
      zip_error_init_with_code(&error, open_error);
      std::string text = zip_error_strerror(&error);
      zip_error_fini(&error);
      return failure(text);
    }
    std::string first_error;  // an OS text from a streamed file, preferred over libzip's summary
    for (const Entry& entry : entries) {
      std::string error = add_entry(archive.get(), entry.name, entry.file, entry.size, &first_error);
      if (!error.empty()) return failure(error);
    }
    // libzip writes everything here, to a temporary file of its own that it
    // renames onto `partial` when done (and removes on failure).
    if (zip_close(archive.get()) < 0) {
      std::string text = first_error.empty() ? zip_text(archive.get()) : first_error;
      return failure(text);
    }
    archive.release();  // zip_close freed it
  }

  const std::uintmax_t size = fs::file_size(partial, ec);
  if (ec) return failure(util::os_error_text(ec));
  if (size > limits.max_file_bytes) return failure(std::string(kBackupTooLarge));
  fs::rename(partial, target, ec);
  if (ec) return failure(util::os_error_text(ec));
  BackupWriteResult result;
  result.bytes = size;
  return result;
}

}  // namespace quarn::backup
