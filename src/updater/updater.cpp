/*
 * Decides whether an update is on offer and brings its package through download and signature
 * check to installation. check asks the endpoints in turn and returns an offer, nothing, or an
 * error; download takes such an offer and returns a staged package; install puts that package in
 * place. The methods are const and keep no state between calls, so the caller carries the offer
 * and the package from one step to the next. download repeats the key, version and address checks
 * instead of relying on check having run.
 */
#include "updater/updater.h"

#include <variant>

#include "updater/minisign.h"
#include "updater/update_http.h"
#include "updater/updater_texts.h"
#include "updater/version_order.h"

namespace quarn::updater {
namespace {

constexpr std::size_t kDescriptionMaxBytes = 1024 * 1024;

std::string download_failure_text(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::timed_out: return std::string(kDownloadTimedOut);
    case HttpFailure::truncated: return std::string(kDownloadTruncated);
    case HttpFailure::too_large: return std::string(kTooLarge);
    default: return std::string(kDownloadFailed);
  }
}

}  // namespace

// An empty string means the key is usable. check and download both begin with this, so a key
// problem is reported before any network traffic.
std::string Updater::key_problem() const {
  if (settings_.pubkey.empty()) return std::string(kNoSigningKey);
  if (!parse_minisign_public_key(settings_.pubkey)) return std::string(kBadSigningKey);
  return {};
}

CheckResult Updater::check(std::optional<long> timeout_ms) const {
  CheckResult result;
  // A build that cannot verify a package must not offer one.
  if (result.error = key_problem(); !result.error.empty()) return result;
  if (settings_.endpoints.empty()) {
    result.error = kNoEndpoint;
    return result;
  }
  for (const auto& endpoint : settings_.endpoints) {
    // The limit applies to each endpoint separately: three silent ones at 30000 ms can take 90
    // seconds. A zero or negative timeout falls back to the setting.
    TextRequest request{endpoint, settings_.user_agent,
                        timeout_ms && *timeout_ms > 0 ? *timeout_ms : settings_.check_timeout_ms,
                        kDescriptionMaxBytes};
    HttpReply reply = fetch_text(request);
    if (reply.failure == HttpFailure::timed_out) {
      // An error is kept while the next endpoint is tried, so if all of them fail the user sees
      // the last one's reason.
      result.error = kServerTimedOut;
      continue;
    }
    if (reply.failure != HttpFailure::none) {
      result.error = reply.failure == HttpFailure::too_large ? kBadDescription : kServerUnreachable;
      continue;
    }
    // A fresh result drops errors left by earlier endpoints. This answer is final: later endpoints
    // are not asked.
    if (reply.status == 204) return {};  // nothing on offer
    if (reply.status < 200 || reply.status > 299) {
      result.error = kServerError;
      continue;
    }
    auto read = read_update_description(reply.body, settings_.platform);
    if (auto* error = std::get_if<std::string>(&read)) {
      result.error = *error;
      continue;
    }
    auto offer = std::get<UpdateOffer>(std::move(read));
    // A valid description of the same or an older version also ends the search, as "no update" and
    // not as an error.
    if (!is_newer_release(offer.version, settings_.current_version)) return {};
    result.error.clear();
    result.offer = std::move(offer);
    return result;
  }
  return result;
}

DownloadResult Updater::download(const UpdateOffer& offer, const DownloadProgress& progress) const {
  DownloadResult result;
  if (result.error = key_problem(); !result.error.empty()) return result;
  if (!is_newer_release(offer.version, settings_.current_version)) {
    result.error = kDowngrade;
    return result;
  }
  if (!is_allowed_package_url(offer.url)) {
    result.error = kUnsafeAddress;
    return result;
  }
  if (offer.size && *offer.size > settings_.max_package_bytes) {
    result.error = kTooLarge;
    return result;
  }
  auto signature = parse_minisign_signature(offer.signature);
  // key_problem has already parsed this same key, so only the signature needs a test. Doing it
  // here means a malformed signature costs no download.
  auto key = parse_minisign_public_key(settings_.pubkey);
  if (!signature) {
    result.error = kBadSignature;
    return result;
  }

  std::string stage_error;
  auto staged = installer_->stage(stage_error);
  if (!staged) {
    result.error = std::string(kInstallFailedPrefix) + stage_error;
    return result;
  }
  std::optional<std::uint64_t> announced;
  DownloadRequest request;
  request.url = offer.url;
  request.user_agent = settings_.user_agent;
  request.timeout_ms = settings_.download_timeout_ms;
  // The described size lowers the cap, so a package that runs past it is cut off early instead of
  // being fetched up to the general limit.
  request.max_body_bytes = offer.size ? std::min(*offer.size, settings_.max_package_bytes)
                                      : settings_.max_package_bytes;
  request.on_started = [&](std::optional<std::uint64_t> length) {
    announced = length;
    if (progress.on_started) progress.on_started(length);
  };
  request.on_chunk = progress.on_chunk;
  HttpReply reply = download_to_file(request, staged->file());
  // Which cap was hit decides the text. With a described size of 48213504 under a limit of 1 GiB,
  // one byte more is a wrong size; without a described size, passing the limit is "too large".
  if (reply.failure == HttpFailure::too_large && offer.size && *offer.size < settings_.max_package_bytes) {
    result.error = kWrongSize;  // more than the description said
    return result;
  }
  if (reply.failure != HttpFailure::none) {
    result.error = download_failure_text(reply.failure);
    return result;
  }
  if (reply.status < 200 || reply.status > 299) {
    result.error = kDownloadFailed;
    return result;
  }
  // Compares what the server announced with what was written; the next check compares with what
  // the description promised. Either figure may be absent, and its check is then skipped.
  if (announced && *announced != reply.body_bytes) {
    result.error = kDownloadTruncated;
    return result;
  }
  if (offer.size && *offer.size != reply.body_bytes) {
    result.error = kWrongSize;
    return result;
  }
  staged->close();
  // The signature is checked over the file at the staged path, and the package enters the result
  // only after that. On each earlier return result.package is still empty.
  if (!verify_minisign_file(*key, *signature, staged->path())) {
    result.error = kBadSignature;
    return result;
  }
  result.package = std::move(*staged);
  return result;
}

std::optional<std::string> Updater::install(StagedPackage& package) const {
  // An empty package, such as the one in a failed DownloadResult, is turned away before the
  // installer sees it.
  if (package.empty()) return std::string(kNothingDownloaded);
  if (auto error = installer_->install(package)) return std::string(kInstallFailedPrefix) + *error;
  return std::nullopt;
}

}  // namespace quarn::updater
