/*
 * Turns a percent-encoded absolute path into an HTTP answer that carries the file, whole or as one
 * byte range. The path is decoded, resolved, checked against the media scope and opened first,
 * which yields either an open descriptor with its size or a refusal status. The Range header is
 * then judged against that size. The descriptor itself moves into the response body, so the bytes
 * sent come from the file that was checked and not from a second lookup by name.
 */
#include "shell/bridge/media_route.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "shell/bridge/content_types.h"
#include "shell/bridge/ranged_file_body.h"
#include "shell/bridge/request_checks.h"

namespace quarn::shell::bridge {
namespace fs = std::filesystem;
namespace {

struct OpenedMedia {
  http::status refusal = http::status::ok;  // ok when `file` is usable
  UniqueFd file;
  std::uint64_t size_bytes = 0;
  // The canonical path as it stood before the open; it only picks the content type, while the
  // bytes come from `file`.
  fs::path path;
};

OpenedMedia refuse(http::status status) {
  OpenedMedia out;
  out.refusal = status;
  return out;
}

// The path the kernel has for an open descriptor: the file actually opened,
// whatever was renamed or relinked after the path was checked.
std::optional<fs::path> opened_path(int fd) {
  std::error_code ec;
  auto target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (ec) return std::nullopt;
  return target;
}

OpenedMedia open_media(std::string_view encoded, const fs::path& media_scope) {
  auto decoded = percent_decode(encoded);
  // A relative path is refused because canonical would resolve it against the working directory of
  // the process.
  if (!decoded || decoded->empty() || decoded->front() != '/')
    return refuse(http::status::bad_request);

  std::error_code ec;
  // Resolving comes before the scope check, so with the scope /x/media a request for /x/media/../b
  // turns into /x/b and fails there. A path that does not exist fails here and becomes 404.
  auto path = fs::canonical(fs::path(*decoded), ec);
  if (ec) return refuse(http::status::not_found);
  auto scope = fs::weakly_canonical(media_scope, ec);
  // An empty scope needs its own test: it has no components to compare, so is_inside would accept
  // any path.
  if (ec || media_scope.empty() || !is_inside(path, scope)) return refuse(http::status::forbidden);

  // O_NOFOLLOW: the canonical path has no links left, so a link here means the
  // tree changed since; O_NONBLOCK: a FIFO must not stall the strand.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file) return refuse(errno == ENOENT ? http::status::not_found : http::status::forbidden);
  struct stat info {};
  // Asking the descriptor rather than the path ties type and size to the file that was opened. A
  // directory can be opened read-only too, and is turned away here.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return refuse(http::status::forbidden);
  // O_NOFOLLOW guards only the last component. A folder higher up may have been swapped for a link
  // between canonical and open, so the scope is checked again on what was really opened.
  auto really = opened_path(file.get());
  if (!really || !is_inside(*really, scope)) return refuse(http::status::forbidden);

  OpenedMedia out;
  out.file = std::move(file);
  out.size_bytes = static_cast<std::uint64_t>(info.st_size);
  out.path = std::move(path);
  return out;
}

template <class Body>
void set_media_headers(http::response<Body>& response, const Request& request,
                       const OpenedMedia& media, const BridgeContext& context) {
  add_common_headers(response, context);
  response.set(http::field::content_type, media_content_type(media.path.native()));
  response.set(http::field::accept_ranges, "bytes");
  response.keep_alive(request.keep_alive());
}

}  // namespace

// Compares names only and never touches the disk, so callers pass resolved paths; a ".." would
// count as an ordinary name. The folder is not inside itself: /x/media against /x/media leaves
// nothing over and gives false.
bool is_inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing "/" of the folder
    if (p == path.end() || *p != *f) return false;
  }
  // Something must remain below the folder.
  for (; p != path.end(); ++p)
    if (!p->empty()) return true;
  return false;
}

http::message_generator serve_media(const Request& request, std::string_view encoded,
                                    const BridgeContext& context) {
  auto media = open_media(encoded, context.options.media_scope);
  if (media.refusal != http::status::ok)
    return text_response(request, media.refusal, http::obsolete_reason(media.refusal), context);

  auto range = parse_range(request[http::field::range], media.size_bytes);
  if (range.kind == RangeKind::unsatisfiable) {
    auto response = start_response(request, http::status::range_not_satisfiable, context);
    response.set(http::field::accept_ranges, "bytes");
    response.set(http::field::content_range, "bytes */" + std::to_string(media.size_bytes));
    return finish_response(request, std::move(response));
  }
  // An empty file has no last byte, and {0, 0} would count as one byte, so `length` is kept apart
  // and stays 0.
  ByteRange bytes{0, media.size_bytes == 0 ? 0 : media.size_bytes - 1};
  auto status = http::status::ok;
  std::uint64_t length = media.size_bytes;
  if (range.kind == RangeKind::partial) {
    bytes = range.range;
    status = http::status::partial_content;
    length = bytes.length();
  }

  // Shared by both branches below, so HEAD states the same headers as GET.
  auto finish = [&](auto& response) {
    set_media_headers(response, request, media, context);
    if (status == http::status::partial_content)
      response.set(http::field::content_range, "bytes " + std::to_string(bytes.first) + "-" +
                                                   std::to_string(bytes.last) + "/" +
                                                   std::to_string(media.size_bytes));
    // Set by hand, so that HEAD announces the length GET would send although its own body is
    // empty.
    response.content_length(length);
  };
  if (request.method() == http::verb::head) {
    http::response<http::empty_body> response{status, request.version()};
    finish(response);
    return response;
  }
  http::response<RangedFileBody> response{status, request.version()};
  finish(response);
  response.body().file = std::move(media.file);
  response.body().offset = bytes.first;
  response.body().length = length;
  return response;
}

}  // namespace quarn::shell::bridge
