// The change log's new-update banner of the Overlay.
#include "game/settings/settings_file.h"
#include "ui/src/framework/changelog.h"
#include "ui/src/framework/overlay.h"

namespace vantrel::ui {

bool Overlay::changelogHasNews() {
  Changelog::load(host->dataDir, false);
  std::string stamp;
  int count = 0;
  Changelog::newSince(host->language, stamp, count);
  return !stamp.empty() && host->settings && host->settings->current().changelogSeen < stamp;
}

void Overlay::checkBanner() {
  Changelog::load(host->dataDir, false);
  std::string stamp;
  int count = 0;
  Changelog::newSince(host->language, stamp, count);
  auto isOpen = [&](WindowId id) { return host->isWindowOpen && host->isWindowOpen(id); };
  bool show = !bannerClosed && !host->screenShowing && host->nowMs > 4000 && changelogHasNews();
  if (show && host->settings) show = stamp.empty() || stamp != host->settings->current().changelogDismissed;
  show = show && !isOpen(WindowId::WhatsNew) && !isOpen(WindowId::Confirm) &&
         !isOpen(WindowId::BetaWelcome) && !host->viewCovered && !isOpen(WindowId::WorldMap);
  if (show != bannerShown) {
    bannerShown = show;
    cache.setVisibleById("clnote", show);
  }
  if (!bannerShown) return;
  std::string text = host->text("cl.notice", "");
  const size_t at = text.find("{n}");
  if (text.size() >= 3 && at != std::string::npos) text.replace(at, 3, std::to_string(count));
  cache.setTextById("clnote-t", text);
  cache.setTextById("clnote-v", host->text("cl.view", ""));
}

void Overlay::closeBanner() {
  bannerClosed = true;
  std::string stamp;
  int count = 0;
  Changelog::newSince(host->language, stamp, count);
  if (!host->settings || stamp.empty() || stamp == host->settings->current().changelogDismissed) return;
  game::Settings copy = host->settings->current();
  copy.changelogDismissed = stamp;
  host->settings->update(copy);
}

}  // namespace vantrel::ui
