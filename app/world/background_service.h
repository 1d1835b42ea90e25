// The platform's background service: background mode, the texts of its
// notification, the one-time permission question, the floating-window wish
// and the push notification choices. A phone host shows them; the desktop
// has none of it, so its service takes the calls and does nothing.
#pragma once

#include <string>

namespace vantrel_app {

struct PushChoices {
  bool news = true;
  bool ctf = true;
  bool arena = true;
  bool fortress = true;
  bool battleRoyale = true;
  bool instant = false;
  bool operator==(const PushChoices&) const = default;
  // The subscription mask of the topics: news 1, capture the flag 2, arena 4,
  // fortress 8, battle royale 16.
  int mask() const {
    return (news ? 1 : 0) + (ctf ? 2 : 0) + (arena ? 4 : 0) + (fortress ? 8 : 0) + (battleRoyale ? 16 : 0);
  }
};

class BackgroundService {
 public:
  virtual ~BackgroundService() = default;
  virtual void setBackgroundMode(bool) {}
  // The notification's labels, one text with the labels joined by tabs.
  virtual void setLabels(const std::string&) {}
  virtual void askPermission(const std::string&, const std::string&, const std::string&, const std::string&) {
  }
  virtual void setFloatingWindow(bool) {}
  virtual void setPushChoices(const PushChoices&) {}
  virtual void registerPushLanguage(const std::string&) {}
  // The minimised game's status line (tab-separated fields).
  virtual void setStatus(const std::string&) {}

  // The desktop's service (every operation does nothing).
  static BackgroundService& desktop() {
    static BackgroundService service;
    return service;
  }
};

}  // namespace vantrel_app
