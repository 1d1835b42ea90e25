// The touch HUD view. It binds to the body of "hud/hud.rml", writes the
// templated rows (skill slots, slot names, page peek, buff and state cells,
// party rows, experience segments), places every top-level box in dp for a
// layout, and from then on touches the document only where a value changed:
// every write goes through the change-detecting setters, whose caches live
// until the next bind. Elements are found by id under the bound body and the
// answer is kept, a missing element included; the setters do nothing for a
// null element, so writers never check.
//
// Lengths are dp (one pixel at UI scale 1) snapped to the pixel grid and
// written "%.3fdp"; inside the document one rem is one design unit (the body's
// font size is the HUD scale). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/catalog.h"
#include "game/text/layout.h"
#include "rml/dom/element.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::ui {

class HudView {
 public:
  // One skill slot and its parts, in the order the frame update reads them.
  struct SlotElements {
    rml::Element* slot = nullptr;
    int index = 0;
    rml::Element* icon = nullptr;  // cicon
    rml::Element* label = nullptr;
    rml::Element* sweep = nullptr;
    rml::Element* veil = nullptr;
    rml::Element* cooldown = nullptr;
    rml::Element* badge = nullptr;
    rml::Element* ring = nullptr;  // dashring
    rml::Element* wrong = nullptr;
    rml::Element* pulse = nullptr;
    rml::Element* rare = nullptr;
    rml::Element* skin = nullptr;
  };
  // A buff cell (0..17) or state cell (18..26); the frames exist on buff cells only.
  struct BuffCell {
    rml::Element* cell = nullptr;
    rml::Element* picture = nullptr;  // icon on buff cells, skin on state cells
    rml::Element* gauge = nullptr;
    rml::Element* gaugeWidth = nullptr;
    rml::Element* frame1 = nullptr;
    rml::Element* frame2 = nullptr;
  };
  // One quick party row: the row and its sixteen parts.
  struct PartyRowElements {
    rml::Element* row = nullptr;
    rml::Element* letter = nullptr;
    rml::Element* name = nullptr;
    rml::Element* level = nullptr;
    rml::Element* hp = nullptr;
    rml::Element* mp = nullptr;
    rml::Element* face = nullptr;
    rml::Element* china = nullptr;
    rml::Element* europe = nullptr;
    rml::Element* job1 = nullptr;
    rml::Element* job2 = nullptr;
    rml::Element* job3 = nullptr;
    rml::Element* leader = nullptr;
    std::array<rml::Element*, 4> buffs{};
  };
  // What lies under a point of the page peek.
  struct PeekHit {
    int32_t tab = 0;    // 1-based page of the tab, 0 for none
    int32_t cell = -1;  // 0..11, -1 for none
    int32_t page = 0;   // the page the peek showed
    friend bool operator==(const PeekHit&, const PeekHit&) = default;
  };
  // Fills `count` cells with the slots of a 1-based page.
  using PeekSource = std::function<void(int page, HudSkillSlot* cells, int count)>;

  static constexpr int kSlots = 10;
  static constexpr int kBuffCells = 18;
  static constexpr int kStateCells = 9;
  static constexpr int kCells = kBuffCells + kStateCells;
  static constexpr int kPartyRows = 7;
  static constexpr int kTargetBuffCells = 22;
  static constexpr int kPeekTabs = 5;
  static constexpr int kPeekCells = 12;
  static constexpr int32_t kPkTip = 1000;
  static constexpr int32_t kFortTip = 1001;
  static constexpr int32_t kGradeTip = 1002;

  // --- the record

  rml::Element* root = nullptr;  // body of the HUD document; null until bind
  float pixelRatio = 1;          // pixels per dp
  float hudScale = 1;            // dp per design unit
  float minimapScale = 1;        // dp per design unit inside the minimap
  // The last layout; buffColumns and shiftBuffGrid (the siege column) are the
  // frame update's to rewrite, and buffRow is the buff grid as laid out here.
  game::HudMetrics layout;
  game::Rect buffRow;
  bool plateDirty = false;
  bool laidOut = false;
  int32_t plateMinute = -1;
  std::vector<SlotElements> slots;
  // Per weapon swap slot 0..3: the slot, "-icon", "-ph", "-sh", "-shi"; then
  // 20 imbue, 21 -icon, 22 -label, 23 -sweep, 24 -veil, 25 -cd, 27 -ph,
  // 29 -pulse; 26, 28, 30 and 31 stay null.
  std::array<rml::Element*, 32> swapElements{};
  std::vector<BuffCell> buffCells;
  int32_t buffCount = 0;
  int32_t stateCount = 0;
  std::vector<PartyRowElements> partyRows;
  rml::Element* pressed = nullptr;
  double pressTime = 0;  // ms
  bool flashActive = false;
  bool channelAvailable = false;
  bool minimapHidden = false;
  bool minimapReplaced = false;
  bool minimapMenuOpen = false;
  std::array<float, 4> menuRect{};  // x, clock-row y, width, row height
  game::Rect channelRect;
  float channelRight = 0;
  bool guideWanted = false;
  bool guideSqueezed = false;
  float guideLimitA = -1;
  float guideLimitB = -1;
  bool channelPanelShown = false;
  std::string channelPanelRml;
  std::string channelLabel;
  game::Placement partyPlacement;
  std::string partyKey;
  int32_t partyShown = 0;
  bool gmShown = false;
  int32_t currentPage = 1;
  int32_t pageCount = 1;
  double slotNamesHideAt = 0;  // ms; 0 none, 1 or less asks for a new timer
  std::vector<rml::Element*> slotNames;
  bool peekOpen = false;
  int32_t peekPage = 0;
  PeekSource peekSource;
  std::array<HudSkillSlot, kPeekCells> peekCells;
  std::array<rml::Element*, kPeekTabs + kPeekCells> peekElements{};  // tabs, then cells
  PeekHit peekHover;
  int32_t tipIndex = -1;  // 0..26 a cell, 1000 PK, 1001 fortress, 1002 grade; -1 closed
  double tipHideAt = 0;   // ms
  std::string tipBody;
  // Values that reached the document (styles, attributes, inner RML and
  // class changes); what the change caches saved does not count.
  uint64_t documentWrites = 0;

  // Kept by the UI core from the settings; the quest box stays hidden while set.
  bool questHidden = false;
  // What the window host reads of the HUD: the quest panel (x, y, w, h in dp)
  // and the two values beside the target panel (the second -1 without one).
  // The HUD frame update fills them.
  std::array<float, 4> questPanel{};
  std::array<float, 2> targetPanel{0, -1};

  // Frame update state.
  struct TargetAnchor {
    bool valid = false;
    float y = 0;
    float x = -1;
  };
  int32_t targetBuffRows = 0;
  TargetAnchor targetAnchor;  // under the target frame and its actions; the world scene reads it
  std::string lastTargetName;
  bool targetMoreOpen = false;
  bool targetSkillsOpen = false;
  bool targetSkillsPending = false;
  std::string targetSkillsKey;
  float minimapZoom = 160;
  int32_t lastMarkerGeneration = -1;
  double lastExpFraction = -1;  // -1 after bind and applyLayout: the bar is written anew
  bool uniqueCollapsed = false;
  bool uniqueExpanded = false;
  bool uniqueSqueezed = false;
  std::array<int32_t, 2> uniqueUserPos{-1, -1};  // thousandths of the viewport; negative: automatic
  std::array<float, 4> uniqueRect{};
  bool channelDimmed = false;
  bool botIconReady = false;
  bool slotNamesPending = false;
  int32_t slotNamesFromPage = 0;

  // --- binding and element operations

  // Binds to the HUD document's body and writes the templated rows; false at
  // the first missing required element, keeping what was bound so far.
  bool bind(rml::Element* body);
  // Forgets the document and every cache.
  void reset();
  // Forgets the texts written (the next setRml writes again), so texts shaped
  // before a font group arrived are written anew with it.
  void clearTextCache();
  // The element with that id under root, or null; asked of the document once
  // per bind (a miss stays a miss until the next bind).
  rml::Element* element(std::string_view id);
  void setStyle(rml::Element* element, std::string_view name, std::string_view value);
  void setAttr(rml::Element* element, std::string_view name, std::string_view value);
  // Inner RML made safe with rmlSafeTextView; the unconverted text is cached.
  void setRml(rml::Element* element, std::string_view text);
  // The last value written through setStyle / setAttr, empty when none.
  std::string writtenStyle(rml::Element* element, std::string_view name) const;
  std::string writtenAttr(rml::Element* element, std::string_view name) const;
  // The class "hidden", written every time.
  void setShown(rml::Element* element, bool shown);
  // left, top, width and height snapped and written "%.3fdp".
  void place(std::string_view id, const game::Rect& rect);
  // The same four unsnapped, "%.3f" followed by the unit ("dp" or "rem").
  void placeBox(rml::Element* element, float left, float top, float width, float height,
                std::string_view unit);

  // Numbers written into the document: at most 63 characters, a value that is
  // not finite as 0, locale-independent.
  static std::string formatValue(double value, int decimals, std::string_view suffix = {});
  static std::string formatDp(double value) { return formatValue(value, 3, "dp"); }
  static std::string formatPercent(double value) { return formatValue(value, 2, "%"); }
  // The first UTF-8 character of the text (never more bytes than it holds).
  static std::string firstCharacter(std::string_view text);
  static std::string formatCooldown(float seconds);
  // round(value x ratio) / ratio with the ratio at least 0.01; 0 when not finite.
  float snap(float value) const;
  // The pixel ratio, at least 0.01.
  float safeRatio() const;

  // --- layout

  void applyLayout(const game::HudMetrics& layout, float pixelRatio);
  void layoutMinimap();
  void layoutMinimapDock();
  void updateDockVisibility();
  void layoutMinimapMenu();
  void layoutChannel();
  game::Rect statusRect() const;
  void setMinimapHidden(bool hidden);
  void setMinimapMenuOpen(bool open);
  void setMinimapMenuTexts(std::string_view uniques, std::string_view worldMap, std::string_view hide,
                           std::string_view close, bool uniqueTrackerShown);
  // The channel list under the badge; `content` is RML whose server texts the
  // caller made safe (rmlSafeText).
  void setChannelPanel(const std::string& content, int rows);
  void layoutGuide();
  void showGuide(bool shown);
  // The rectangle of a layout box, zero when the layout has none.
  game::Rect rect(std::string_view id) const;
  // Skill slot rectangles the layout holds.
  int slotCount() const;

  // --- buff grid and balloon

  void layoutBuffs(int buffs, int states);
  void openBuffTip(int index, const std::string& body, double nowMs);
  void openPkTip(const std::string& body);
  void openFortTip(const std::string& body);
  void openGradeTip(const std::string& body);
  void hideTip();
  void setTipCancel(const std::string& text);
  void setTipBody(const std::string& body);
  void placeTip();

  // --- the frame update

  // Brings the HUD up to date with one HUD record; `clockSeconds` is the
  // server time, or the wall clock when none is known. Does nothing before the
  // view is bound and laid out; past the minimap-replaced step it runs only
  // when plateDirty is set or the clock entered a new minute.
  void update(const HudData& data, double clockSeconds);
  // Minimap zoom times `factor`, kept within 32..512; sets plateDirty.
  void zoomMinimap(float factor);
  // Moves and scales the party list into free room; sets partyShown.
  void placeParty(const HudData& data);
  // Places and fills the unique monster tracker.
  void updateUniqueTracker(const HudData& data);

  // What the UI core asks of the frame update between passes; each sets plateDirty.
  // The tracker's fold button: unfolds beside the minimap while squeezed, else folds.
  void toggleUniqueTracker();
  // A "target:" word after the game side had it: "more" and "buff" toggle
  // their menu (opening one closes the other), any other word closes both.
  void targetWord(std::string_view word);
  // The target skill panel was asked for; it opens on the next pass that offers "buff".
  void requestTargetSkills();
  // The user switched the quick-slot page: the slot names show once the data
  // report another page.
  void pageSwitched();

  // --- press feedback, timers, cast bar and badges

  void press(rml::Element* element, double nowMs);
  void tick(double nowMs);
  void setCast(std::string_view name, float progress);
  void setChatBadge(int unread, bool chatOpen, bool whisper);
  void setGmShown(bool shown);
  void setBugLamp(bool on);

  // --- page peek

  void openPeek(PeekSource source);
  void showPeekPage(int page);
  PeekHit peekHitTest(float x, float y);
  void peekMove(float x, float y);
  PeekHit peekRelease(float x, float y);
  void cancelPeek();
  void highlightPeek(const PeekHit& hit);

 private:
  using TextMap = std::unordered_map<rml::Element*, std::string>;
  bool writeEntry(TextMap& cache, rml::Element* element, std::string_view name, std::string_view value);
  void openPlateTip(int32_t index, const std::string& body);
  void closePeek();
  std::unique_ptr<rml::Element> createElement(const char* tag);
  void placeCell(int index, int column, int rowOffset, int columns);
  // The sections of the frame update, in pass order.
  void updatePlate(const HudData& data);
  void updateTarget(const HudData& data);
  void updateTargetActions(const HudData& data, const game::Rect& frame, float rarityRow);
  void updateReadouts(const HudData& data, double clockSeconds);
  void updateBuffsAndParty(const HudData& data);
  void updateBuffCells(const HudData& data);
  void updatePartyRows(const HudData& data);
  void updatePanels(const HudData& data);
  void updateSlots(const HudData& data);
  std::string pulseOpacity() const;

  std::unordered_map<std::string, rml::Element*, game::Fnv1a64, std::equal_to<>> elementCache_;
  TextMap rmlCache_;
  TextMap styleCache_;
  TextMap attrCache_;
  game::MinimapDock dock_;
  game::MenuBoxRequest menuRequest_;
  game::Rect menuBox_;
  bool menuBoxKnown_ = false;
  std::vector<rml::Element*> targetIconCells_;  // "icon" and "skin" cells of "tbuffs"
  std::vector<rml::Element*> targetSkinCells_;
  game::PlacementCache partyCache_;
  float partyCacheWidth_ = -1;  // viewport the cached placement was found for
  float partyCacheHeight_ = -1;
  int partyCacheRows_ = 0;
};

}  // namespace vantrel::ui
