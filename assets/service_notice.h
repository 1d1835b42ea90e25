// What the service wants to tell the player, taken from the adopted remote
// configuration: that this build is too old, that the game is in maintenance,
// or a timed announcement, with built-in titles, buttons and maintenance texts
// in the fourteen languages of the client. RemoteConfigService::noticeFor picks
// the notice; the UI decides how to show it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "assets/remote_config_document.h"

namespace vantrel::assets {

enum class ServiceNoticeKind : int32_t {
  None = 0,
  UpdateRequired = 1,
  Maintenance = 2,
  Announcement = 3,
};

struct ServiceNotice {
  ServiceNoticeKind kind = ServiceNoticeKind::None;
  std::string title;         // built-in title of the kind in the language
  std::string text;          // body text in the language
  std::string button;        // built-in label of the confirming button
  std::string url;           // UpdateRequired: the document's update URL
  std::string id;            // Announcement: its id
  std::string severity;      // Announcement: its severity word
  bool dismissible = false;  // Announcement: whether it may be dismissed for good
};

// Position of a language among "en", "tr", "de", "fr", "es", "pt", "it", "pl",
// "ro", "ru", "el", "vi", "zh", "ar"; any other text (upper case and region
// suffixes included) counts as "en", 0.
int languageIndex(std::string_view language);

// The built-in texts of a language (UTF-8).
std::string_view builtinNoticeTitle(ServiceNoticeKind kind, std::string_view language);  // empty for None
std::string_view builtinMaintenanceText(std::string_view language);

// Empty for kind 0, the update button for kind 1, the OK button for any other.
std::string noticeButtonText(int kind, std::string_view language);

// The map's text for the language; else its "en" text; else the text of its
// smallest key; else empty.
std::string localizedText(const remoteconfig::TextMap& texts, const std::string& language);

}  // namespace vantrel::assets
