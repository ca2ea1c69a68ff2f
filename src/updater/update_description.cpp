/*
 * Turns the body of an update answer into an offer for one platform, or into the sentence that
 * tells the user why it cannot be used. Each check that fails returns at once, so a partly filled
 * offer does not get out. The address rule is a function of its own because Updater::download
 * applies it again before fetching.
 */
#include "updater/update_description.h"

#include <nlohmann/json.hpp>

#include "updater/updater_texts.h"
#include "updater/version_order.h"

namespace quarn::updater {
namespace {

// A missing key and a value of another type both give an empty string, so "notes": 5 does not
// spoil an otherwise usable description.
std::string optional_text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool is_allowed_package_url(std::string_view url) {
  if (url.starts_with("https://")) return url.size() > 8;
  for (std::string_view loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                    "http://localhost/", "http://[::1]:", "http://[::1]/"})
    if (url.starts_with(loopback)) return true;
  return false;
}

std::variant<UpdateOffer, std::string> read_update_description(std::string_view body,
                                                               std::string_view platform) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // line tests.
  auto root = nlohmann::json::parse(body, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::string(kBadDescription);
  auto version = root.find("version");
  if (version == root.end() || !version->is_string() || !parse_release_version(version->get<std::string>()))
    return std::string(kBadDescription);
  auto platforms = root.find("platforms");
  if (platforms == root.end() || !platforms->is_object()) return std::string(kBadDescription);
  auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end()) return std::string(kNoPackageForPlatform);
  if (!entry->is_object()) return std::string(kBadDescription);
  auto url = entry->find("url");
  auto signature = entry->find("signature");
  if (url == entry->end() || !url->is_string() || signature == entry->end() ||
      !signature->is_string() || signature->get<std::string>().empty())
    return std::string(kBadDescription);

  UpdateOffer offer;
  offer.version = version->get<std::string>();
  offer.notes = optional_text(root, "notes");
  offer.pub_date = optional_text(root, "pub_date");
  offer.url = url->get<std::string>();
  offer.signature = signature->get<std::string>();
  if (!is_allowed_package_url(offer.url)) return std::string(kUnsafeAddress);
  if (auto size = entry->find("size"); size != entry->end()) {
    // A size may be left out but not be wrong: -1, 1.5, null and "48213504" in quotes all reject
    // the description.
    if (!size->is_number_unsigned()) return std::string(kBadDescription);
    offer.size = size->get<std::uint64_t>();
  }
  return offer;
}

}  // namespace quarn::updater
