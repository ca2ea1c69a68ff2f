/*
 * Compares a file's leading bytes with known signatures, either for one exact MIME type or for any
 * type of the same kind. The kind check tries the exact check on each type of its group, so a new
 * format needs an entry in both. A refusal text is built from the kind the extension claims.
 */
#include "media_import/file_signature.h"

#include <initializer_list>

#include "media_import/media_types.h"

namespace quarn::media_import {
namespace {

// The length test comes first, so a file too short for the signature, an empty one included, is a
// mismatch and not a read past the end.
bool begins_with(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view prefix) {
  if (bytes.size() < at + prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // The cast makes signature bytes above 0x7F compare correctly where char is signed.
    if (bytes[at + i] != static_cast<std::uint8_t>(prefix[i])) return false;
  }
  return true;
}

// A file without a tag starts directly with a frame: for 0xFF 0xFB, 0xFB & 0xE0 is 0xE0, so it
// matches.
bool is_mp3(std::span<const std::uint8_t> bytes) {
  if (begins_with(bytes, 0, "ID3")) return true;
  // An MPEG audio frame starts with eleven set sync bits.
  return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

std::string_view kind_word(std::string_view mime_type) {
  if (mime_type.starts_with("image/")) return "picture";
  if (mime_type.starts_with("video/")) return "video";
  return "audio file";
}

}  // namespace

bool bytes_match_media_type(std::string_view mime_type, std::span<const std::uint8_t> bytes) {
  if (mime_type == "image/jpeg") return begins_with(bytes, 0, "\xFF\xD8\xFF");
  if (mime_type == "image/png") return begins_with(bytes, 0, "\x89PNG\r\n\x1A\n");
  if (mime_type == "image/gif") return begins_with(bytes, 0, "GIF87a") || begins_with(bytes, 0, "GIF89a");
  // Bytes 4 to 7 hold the RIFF size, which varies and is skipped. The second word ends at byte 12,
  // the longest reach of these signatures.
  if (mime_type == "image/webp") return begins_with(bytes, 0, "RIFF") && begins_with(bytes, 8, "WEBP");
  // The box's four-byte size comes before its type, hence offset 4. MP4 and M4A share this test,
  // so it does not tell them apart.
  if (mime_type == "video/mp4" || mime_type == "audio/mp4") return begins_with(bytes, 4, "ftyp");
  if (mime_type == "video/webm") return begins_with(bytes, 0, "\x1A\x45\xDF\xA3");
  if (mime_type == "audio/mpeg") return is_mp3(bytes);
  return false;
}

bool bytes_match_media_kind(std::string_view mime_type, std::span<const std::uint8_t> bytes) {
  auto any_of = [&](std::initializer_list<std::string_view> types) {
    for (auto type : types) {
      if (bytes_match_media_type(type, bytes)) return true;
    }
    return false;
  };
  if (mime_type.starts_with("image/")) return any_of({"image/jpeg", "image/png", "image/gif", "image/webp"});
  if (mime_type.starts_with("video/")) return any_of({"video/mp4", "video/webm"});
  if (mime_type.starts_with("audio/")) return any_of({"audio/mpeg", "audio/mp4"});
  return false;
}

std::string contents_do_not_match_text(std::string_view file_name, std::string_view lower_case_extension) {
  // The extension must already be in lower case and supported, because a MIME type that is neither
  // image nor video is worded as audio.
  const std::string_view kind = kind_word(media_mime_type(lower_case_extension));
  return "\"" + std::string(file_name) + "\" is not " + (kind == "audio file" ? "an " : "a ") + std::string(kind) +
         ": its contents do not match its name, so it was not imported.";
}

}  // namespace quarn::media_import
