/*
 * Ties each libzip handle to the call that releases it, so early returns and exceptions free it
 * too.
 */
#pragma once
// Owners for libzip's handles.
#include <memory>

#include <zip.h>

namespace quarn::backup {

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
// After zip_file_add succeeds the archive owns the source, so the pointer must then be released,
// not destroyed.
struct ZipSourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

using ZipArchivePtr = std::unique_ptr<zip_t, ZipDiscard>;  // discarded unless closed by hand
using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceFree>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

}  // namespace quarn::backup
