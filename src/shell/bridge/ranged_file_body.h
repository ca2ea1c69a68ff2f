#pragma once
// A Beast body that sends one byte range of an open file, read in chunks as
// the socket drains, so a large video is never held in memory. (Beast's
// file_body of this Boost version always starts at byte 0.)
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>
#include <boost/system/error_code.hpp>

#include "shell/bridge/unique_fd.h"

namespace quarn::shell::bridge {

struct RangedFileBody {
  struct value_type {
    UniqueFd file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };

  static std::uint64_t size(const value_type& body) { return body.length; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(boost::system::error_code& ec) { ec = {}; }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::system::error_code& ec) {
      ec = {};
      std::uint64_t remaining = body_.length - sent_;
      if (remaining == 0) return boost::none;
      auto want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, sizeof buffer_));
      ssize_t got;
      do {
        got = ::pread(body_.file.get(), buffer_, want, static_cast<off_t>(body_.offset + sent_));
      } while (got < 0 && errno == EINTR);
      if (got < 0) {
        ec = boost::system::error_code(errno, boost::system::system_category());
        return boost::none;
      }
      if (got == 0) {  // the file shrank under us: the promised length cannot be met
        ec = boost::system::errc::make_error_code(boost::system::errc::io_error);
        return boost::none;
      }
      sent_ += static_cast<std::uint64_t>(got);
      return std::pair{const_buffers_type(buffer_, static_cast<std::size_t>(got)),
                       sent_ < body_.length};
    }

   private:
    value_type& body_;
    std::uint64_t sent_ = 0;
    char buffer_[64 * 1024];
  };
};

}  // namespace quarn::shell::bridge
