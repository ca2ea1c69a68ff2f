#pragma once
// Whether a file's first bytes are those of the kind its name claims, so a
// text file renamed ".jpg" or an empty ".png" never becomes a media card.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarn::media_import {

// Enough leading bytes for every signature below.
inline constexpr std::size_t kSignatureBytes = 12;

// True when `first_bytes` (the file's start, at most kSignatureBytes needed)
// begin the way a file of that MIME type does: JPEG, PNG, GIF, WebP, MP4 and
// M4A (an ISO media "ftyp" box), WebM (an EBML header), MP3 (an ID3 tag or an
// MPEG audio frame). False for any other type.
bool bytes_match_media_type(std::string_view mime_type, std::span<const std::uint8_t> first_bytes);

// True when `first_bytes` begin as some file of the kind (picture, video or
// audio) of that MIME type does: a PNG named ".jpg" is still a picture every
// page shows, a text file named ".jpg" is not.
bool bytes_match_media_kind(std::string_view mime_type, std::span<const std::uint8_t> first_bytes);

// The refusal for a file whose bytes are not of the kind its extension
// claims, naming it.
std::string contents_do_not_match_text(std::string_view file_name, std::string_view lower_case_extension);

}  // namespace quarn::media_import
