/*
 * Holds the fixed sentences that the updater's functions return as their error text. Most are
 * complete messages; the prefixes end in a colon and a space so that a reason can be appended. The
 * text itself is the error value passed from Updater through the plug-in to the page, with no
 * separate code beside it.
 */
#pragma once
// Every sentence the updater hands to the UI, in one place. The update notice
// shows them as they stand, so each one says what happened and that nothing
// was changed when that is so.
#include <string_view>

namespace quarn::updater {

inline constexpr std::string_view kNoSigningKey =
    "This build has no update signing key, so it cannot install updates.";
inline constexpr std::string_view kBadSigningKey =
    "This build's update signing key is damaged, so it cannot install updates.";
inline constexpr std::string_view kNoEndpoint = "This build has no update address.";
// Also stands for failures after the connection, such as a TLS error, since check gives only
// time-outs and oversized answers a text of their own.
inline constexpr std::string_view kServerUnreachable = "The update server could not be reached.";
inline constexpr std::string_view kServerTimedOut = "The update server did not answer in time.";
inline constexpr std::string_view kServerError = "The update server answered with an error.";
// Used as well for an answer longer than the 1 MiB cap.
inline constexpr std::string_view kBadDescription =
    "The update server's answer is not a valid update description.";
inline constexpr std::string_view kNoPackageForPlatform =
    "The update server offers no package for this computer.";
inline constexpr std::string_view kUnsafeAddress =
    "The update package's address is not a secure (https) address.";
inline constexpr std::string_view kUnknownUpdate =
    "That update is no longer on offer; check for updates again.";
inline constexpr std::string_view kInstallBusy = "An update is already being downloaded.";
// Also the answer to a second install of the same rid, because the first one took the package.
inline constexpr std::string_view kNothingDownloaded =
    "No verified update has been downloaded yet.";
// The general case: no connection, a local write error or a status outside 200 to 299.
inline constexpr std::string_view kDownloadFailed =
    "The update could not be downloaded; nothing was installed.";
inline constexpr std::string_view kDownloadTimedOut =
    "The update download took too long and was stopped; nothing was installed.";
inline constexpr std::string_view kDownloadTruncated =
    "The update download ended early; nothing was installed.";
// Meant for a mismatch with the size in the description, whereas a mismatch with the length the
// server announced is reported as ended early.
inline constexpr std::string_view kWrongSize =
    "The downloaded update has the wrong size; nothing was installed.";
inline constexpr std::string_view kTooLarge =
    "The update package is larger than any update may be; nothing was installed.";
// Covers both a signature that cannot be parsed, found before the download, and one that does not
// match the file.
inline constexpr std::string_view kBadSignature =
    "The update's signature does not verify against this build's update signing key; "
    "nothing was installed.";
inline constexpr std::string_view kDowngrade =
    "The offered update is not newer than this version; nothing was installed.";
inline constexpr std::string_view kInstallFailedPrefix = "The update could not be installed: ";
inline constexpr std::string_view kRestartFailedPrefix = "The program could not restart: ";

}  // namespace quarn::updater
