// The window that lies over the game view: the drag ghost and its drop label,
// the notice bands, the region title, the change log's new-update banner, the
// fortress build-site hint, the hold-to-talk button, the floating windows'
// tool bar and the MENU panel. Every other part of the interface reaches these
// pieces through the operations below; each frame the Overlay reads the game
// state and the host's layout and changes its document to match.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/framework/window.h"

namespace vantrel::game {
struct PlacementCandidate;
}

namespace vantrel::ui {

// One display line of a notice band. While it waits, `time` is its arrival;
// once shown, the end of its full-opacity period.
struct NoticeLine {
  std::string text;
  double time = 0;
};

struct NoticeBand {
  std::vector<NoticeLine> shown;    // on screen, at most kNoticeLinesShown
  std::vector<NoticeLine> pending;  // waiting, oldest first, at most kNoticePendingLimit
  bool dirty = false;
};

inline constexpr size_t kNoticeLinesShown = 3;
inline constexpr double kNoticeShowMs = 7000;
inline constexpr double kNoticeFadeMs = 600;
inline constexpr size_t kNoticeLineCodePoints = 90;
// A huge announcement must not keep a band busy for a day: past this many
// waiting lines the oldest waiting one is dropped (never a shown one).
inline constexpr size_t kNoticePendingLimit = 50;

// The display lines of a notice: spaces folded, lines of at most 90 code
// points cut after a sentence end (code point 46 to 90) or else at a space
// (31 to 90).
std::vector<std::string> splitNoticeLines(const std::string& text);
// True for exactly "ar": the notice and chat rows run right to left.
bool isArabicLanguage(std::string_view language);

// One entry of the MENU's table.
struct MenuEntry {
  const char* group;  // RML text, not translated
  const char* textKey;
  const char* icon;  // "hud:" + a HUD picture, else a skin path
  float iconSize;    // dp
  const char* verb;
};
struct MenuGroup {
  const char* title;
  std::vector<const MenuEntry*> entries;
};
// The 29 entries grouped by title, groups in the order their title first comes.
const std::vector<MenuGroup>& menuGroups();

// The three social links of the menu's last row: icon and web address.
struct SocialLink {
  const char* icon;
  const char* url;
};
const SocialLink* socialLinks();  // three entries

class Overlay : public Window {
 public:
  explicit Overlay(WindowHost* host);
  ~Overlay() override;

  void layout() override;
  void applyTexts() override;
  void refresh(bool force) override;
  void tick(double dt) override;
  bool action(const std::string& verb, rml::Element* element) override;

  // The MENU panel.
  void openMenu(bool open);
  void buildMenu();
  bool dailyLoginReady();

  // The notice feed: "announce" goes to band 0, "quest" to band 2, any other kind to band 1.
  void notice(const std::string& text, const std::string& kind);
  void systemNotice(const std::string& text);

  // The drag ghost (positions in surface pixels) and the region title.
  void beginGhost(int icon, float x, float y, bool isSkill);
  void moveGhost(float x, float y);
  // 0 no label, 1 the drop works, 2 refused, 3 neutral.
  void setGhostLabel(const std::string& text, int type);
  void flyGhostTo(float left, float top, float width, float height);
  void hideGhost();
  void showRegionView(const std::string& name, const std::string& explanation, const std::string& levelLine);

  // Takes back every party invitation question this Overlay asked.
  void withdrawPartyPrompts();
  // Whether the change log's newest entry is newer than the one last seen.
  bool changelogHasNews();

  // State (read by the UI core and the tests).
  bool dailyStatusRequested = false;
  float menuListWidth = 0;
  bool toolsShown = false;
  bool siegePickShown = false;
  int talkButtonState = 0;  // 0 hidden, 1 shown and silent, 2 transmitting
  bool ghostActive = false;
  bool menuOpen = false;
  bool inviteShown = false;
  bool bannerClosed = false;
  bool bannerShown = false;
  bool ghostIsSkill = false;
  float ghostFrom[4] = {0, 0, 0, 0};
  float ghostTo[4] = {0, 0, 0, 0};
  float ghostAnim = -1;
  double ghostAnimStart = 0;
  float ghostPointer[2] = {0, 0};
  double lastBannerCheck = -1e9;
  float stackTop = -1, stackLeft = -1, stackWidth = -1;
  NoticeBand bands[3];
  double regionShownAt = -1;
  float regionTop = -1, regionScale = -1;
  uint32_t partyRevision = 0xFFFFFFFFu;
  uint32_t inviteRevision = 0;
  std::vector<uint32_t> promptKeys;

 private:
  void scheduleNoticeBand(int band, std::vector<double> freeSlots);
  void rebuildNoticeBand(int band);
  void tickNoticeBands();
  void placeNoticeColumn();
  void tickGhostAnimation();
  void tickRegionView();
  void tickTalkButton();
  void tickSiege();
  void resolveSiegeManual();
  void checkPartyInvite();
  void askPartyInvite(uint32_t inviterId, const std::string& inviterName);
  void checkBanner();
  bool menuAction(const std::vector<std::string>& parts);
  void closeBanner();

  // Callbacks queued elsewhere (the confirmation queue) hold this token, not
  // the Overlay: once the Overlay is destroyed they do nothing.
  std::shared_ptr<Overlay*> alive_;
};

}  // namespace vantrel::ui
