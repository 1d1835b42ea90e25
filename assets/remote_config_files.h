// The texts of the remote configuration's cache files in the data folder's
// "remoteconfig" folder: the revision floor ("remote_config.rev"), the
// dismissed announcements ("remote_config.dismissed"), the signature text kept
// beside the document, and the device id ("device_id"). Pure text functions;
// the service reads and writes the files.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vantrel::assets {

inline constexpr const char* kConfigDocumentFile = "remote_config.json";
inline constexpr const char* kConfigSignatureFile = "remote_config.json.sig";
inline constexpr const char* kConfigRevisionFile = "remote_config.rev";
inline constexpr const char* kConfigDismissedFile = "remote_config.dismissed";
inline constexpr const char* kDeviceIdFile = "device_id";

// The revision of a rev file as the C library's atoll reads it: leading white
// space, an optional sign, then digits; 0 without digits. Held at the 64-bit
// limits instead of overflowing.
int64_t revisionFromText(std::string_view text);

// The ids of a dismissed file: one per line, trailing carriage returns and
// blanks removed, empty lines skipped.
std::set<std::string> dismissedIdsFromText(std::string_view text);
// The file text of a set of ids: in ascending byte order, each followed by "\n".
std::string dismissedFileText(const std::set<std::string>& ids);

// `text` without trailing line feeds, carriage returns and blanks.
std::string_view trimTrailingLineSpace(std::string_view text);

// The device id a "device_id" file holds: its first line when that has at
// least 16 characters (any content), else none.
std::optional<std::string> deviceIdFromText(std::string_view text);

}  // namespace vantrel::assets
