// The touch HUD view: the element operations every HUD writer uses. Elements
// are found by id under the bound body and the answer is kept, a missing
// element included; the setters do nothing for a null element, so writers
// never check.
//
// FIXME: only the lookup, the two setters, the minimap menu and the channel
// panel exist so far; the record, the bind step, the change caches and the
// frame update come with the HUD's own work.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "game/data/catalog.h"
#include "game/text/layout.h"
#include "rml/dom/document.h"
#include "rml/dom/element.h"

namespace vantrel::ui {

struct HudData;

class HudView {
 public:
  // Body of the HUD document; null until bound. Set it before the first lookup:
  // answers are kept.
  rml::Element* root = nullptr;

  // The element with that id under root, or null; asked of the document once.
  rml::Element* element(std::string_view id);
  // An inline style property.
  void setStyle(rml::Element* element, const std::string& name, const std::string& value);
  // The element's content, made safe with ui::rmlSafeTextView.
  void setRml(rml::Element* element, std::string_view text);

  // Shows or hides the minimap menu ("mmmenu"); answers whether it is shown.
  bool setMinimapMenuOpen(bool open);
  // The channel panel's rows ("chpanel"), written when they differ from the
  // last ones; shown while count is above 0, emptied and hidden at 0.
  void setChannelPanel(const std::string& rows, int count);

  // ---- The least the UI core calls until the HUD's own work: ----
  // Binds the view to the HUD document's body (answers are forgotten); false
  // when the body lacks an element the view writes.
  bool bind(rml::Document* document);
  // The minimap dock collapsed or not; marks a relayout when it changes.
  void setMinimapHidden(bool hidden);
  // The minimap menu's texts and the unique tracker's tick, written on change.
  void setMinimapMenuTexts(const std::string& uniques, const std::string& worldMap, const std::string& hide,
                           const std::string& close, const std::string& uniqueTick);
  // The GM badge "gm"; touched only when the value changes.
  void setGmShown(bool shown);
  // The layout the view places its controls for.
  void setLayout(const game::HudMetrics& metrics, float scale);
  // Takes the HUD record and the time in seconds.
  void update(const HudData& data, double clockSeconds);
  // The per-frame step at the UI clock.
  void tick(double nowMs);
  void setChatBadge(int unread, bool open, bool whisper);
  // Keeps the quest guide above the chat lines (avoidLines).
  void layoutGuide();
  // The cast bar "castbar" with its text; hidden for a negative progress.
  void setCast(const std::string& text, float progress);
  // Forgets every text written, so the next writes happen.
  void clearTextCache();

  bool questHidden = false;
  bool minimapHidden = false;
  int gmShown = -1;  // -1 until first set
  float avoidLines[2] = {-1, -1};
  int tipId = -1;
  float questPanel[4] = {0, 0, 0, 0};  // x, y, w, h in dp
  float targetPanel[2] = {0, -1};      // the second is -1 with no target panel
  game::HudMetrics layout;
  float layoutScale = 1;
  double lastClockSeconds = 0;
  double lastTickMs = 0;
  std::string castText;
  float castProgress = -1;
  int chatUnread = 0;
  bool chatOpen = false;
  bool chatWhisper = false;
  uint32_t guidePlacements = 0;
  std::unordered_map<std::string, std::string> writtenTexts;

  bool minimapMenuOpen = false;
  std::string channelPanelRows;
  int channelPanelCount = 0;
  bool layoutWanted = false;  // the HUD must be laid out again

 private:
  std::unordered_map<std::string, rml::Element*, game::Fnv1a64, std::equal_to<>> elementCache_;
};

}  // namespace vantrel::ui
