// Layout maths of the interface: the metrics every window receives, the sheet
// window frame, the overlay's notice boxes, the HUD's buff icon grid, the HUD
// scale and the rectangles of its fixed elements, and the searches that find
// free room on the HUD for the party frames and the minimap menu. Lengths are
// in dp (one pixel at UI scale 1) unless said otherwise. All functions are pure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantrel::game {

// {x, y, w, h}.
struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// {left, top, right, bottom}.
struct Edges {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  friend bool operator==(const Edges&, const Edges&) = default;
};

struct LayoutMetrics {
  float scale = 1;
  // HUD settings the UI fills in after uiMetrics.
  float hudScaleFactor = 0;
  float hudMargin = 0;
  float joystickFactor = 1;
  float buttonFactor = 1;
  float hudExtra = 1;
  uint8_t liftContextRow = 0;  // lifts the "ctx" row of the HUD
  float width = 0;
  float height = 0;
  float insetLeft = 0;
  float insetTop = 0;
  float safeWidth = 0;
  float safeHeight = 0;
  uint8_t shiftBuffGrid = 0;  // moves the buff icon grid right by one icon column
};

// Screen size and safe-area insets in pixels; scale <= 0 picks
// min(width, height) / 412 clamped to [1, 4].
LayoutMetrics uiMetrics(float widthPx, float heightPx, Edges insetsPx, float scale);

// The frame of a sheet window.
Rect sheetFrameRect(float width, float height, float leftInset, float rightInset, float minWidth,
                    float widthFraction);

// round(value * scale) / scale: a dp length snapped to whole pixels.
float roundToFraction(float value, float scale);

// Overlay boxes inside the usable area.
Rect noticeBoxRect(const Rect& area, float anchorTop, float anchorHeight);
Rect sideBoxRect(const Rect& area);

// The HUD's buff icon grid (cells 21 x 27 scaled by 0.94).
int iconGridColumns(float width, float scale);
int iconGridRows(int first, int second, int columns);
struct Offset {
  float x = 0;
  float y = 0;
};
Offset iconCellOffset(int index, int columns, int rowOffset);

// One fixed HUD element, addressed by its id text.
struct HudElement {
  std::string_view id;
  Rect rect;
};

struct HudMetrics {
  float scale = 0.7f;     // S
  float minimapUnit = 0;  // C
  float left = 0;         // Lx: the left edge
  float top = 0;          // T
  float usableWidth = 0;  // UW
  float rightSpace = 0;   // RS
  float bottomInset = 0;  // BI
  float rightEdge = 0;    // P
  float width = 0;        // screen width and height in dp
  float height = 0;
  float safeHeight = 0;
  uint8_t liftContextRow = 0;
  uint8_t shiftBuffGrid = 0;
  int buffColumns = 4;
  float chatRightLimit = 0;  // the chat box never reaches past this
  // The party frames: where they start, their scale and row sizes.
  float partyX = 0;
  float partyTop = 0;
  float partyScale = 1;
  float partyRowWidth = 0;
  float partyFirstRow = 0;
  float partyRowPitch = 0;
  // Ids: "plate" "portrait" "pvp" "fort-info" "battle-grade" "target"
  // "target-wide" "target-corner" "minimap" "minimap-dial" "menu" "hunt" "bug"
  // "comp0" "comp1" "minimap-toggle" "status" "status-alt" "quest" "expbar"
  // "attack" "slot0".."slot9" "tsel" "bottg" "utarget" "imbue" "page"
  // "ctx0".."ctx2" "wsw0".."wsw3" "joystick" "stick-area" "chat" "chatbox"
  // "guide" "buffs" (w and h 0) "inner".
  std::vector<HudElement> elements;

  // The element's rectangle, or none for an id the HUD does not place.
  std::optional<Rect> find(std::string_view id) const;
};

// The HUD scale and the rectangles of its fixed elements for `buttonCount`
// skill buttons (0 to 10).
HudMetrics hudMetrics(const LayoutMetrics& metrics, int buttonCount);

// The buff grid's rectangle for `rows` rows (w and h 0 without rows).
Rect iconGridRect(const HudMetrics& hud, int rows);

struct MinimapDock {
  Rect dock;        // "mmdock"
  Rect channelBox;  // the channel box below it
  float questTop = 0;
};
MinimapDock minimapDockRects(const HudMetrics& hud, bool extended, bool minimapHidden);

// Candidate scales of the party frames, tried first to last.
using ScaleSteps = std::vector<float>;
ScaleSteps scaleSteps(int count);

// The rectangles with right > left and bottom > top, in order.
std::vector<Edges> solidRects(std::span<const Edges> rects);

struct Placement {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  float scale = 0;
  int rows = 0;
  uint8_t fewerRows = 0;
  uint8_t forced = 0;
  int rowsShown = -1;  // -1: all rows shown
  int rowsLeftOut = 0;
  bool found = false;
};

// What the party frames search is given.
struct StackedPanelRequest {
  int rows = 1;  // one per other party member, at most 7
  float preferredX = 0;
  float preferredTop = 0;
  float upperTop = 0;
  float bottomLimit = 0;
  float outerRight = 0;
  float preferredRight = 0;
  float baseScale = 1;
  // Obstacles, each list reduced to its solid rectangles by the search.
  std::vector<Edges> obstacles[3];
  bool allowFewerRows = false;
  // Candidate scales tried first to last; empty: scaleSteps(rows).
  std::vector<float> scales;
};

// Finds free room for the party frames (panel 122 x ((rows - 1) x 44 + 40)
// at scale s): all rows at the largest scale that fits, in stages of fewer
// obstacles, then fewer rows when allowed, else forced to the preferred spot.
Placement placeStackedPanel(const StackedPanelRequest& request);

// Lower is better: all rows before fewer rows, then larger scales, then
// higher positions. Not found or forced ranks infinitely high.
double placementRank(const Placement& placement);

// Keeps the party frames where they were while that still holds, so they do
// not jump between equally good spots from frame to frame.
class PlacementCache {
 public:
  // The stored placement when it is found and not forced, has the same row
  // count and preferred spot, ranks no worse than `candidate` (when given)
  // and overlaps none of the obstacles.
  std::optional<Placement> reuse(const StackedPanelRequest& request, const Placement* candidate) const;
  void store(const Placement& placement, const StackedPanelRequest& request);
  void clear() { stored_.reset(); }

 private:
  struct Stored {
    Placement placement;
    float preferredX = 0;
    float preferredTop = 0;
  };
  std::optional<Stored> stored_;
};

// Places the minimap menu box (170 x scale wide, `height` high) inside a
// W x H area with margin m beside the anchor (the minimap area) at gap g,
// overlapping the anchor and the avoided HUD rectangles as little as possible.
struct MenuBoxRequest {
  float scale = 1;
  float height = 0;
  float areaWidth = 0;
  float areaHeight = 0;
  float margin = 0;
  Rect anchor;
  float gap = 0;
  std::vector<Rect> avoid;
};
Rect placeMenuBox(const MenuBoxRequest& request);

// The chat window's box and its parts.
struct ChatBoxMetrics {
  Rect box;
  float textSize = 32;
  float tabWidth = 72;
  bool tabColumn = true;
  Rect input;
  Rect messages;
};
// `bottomLimit` docks the box above it when given.
ChatBoxMetrics chatBoxMetrics(const HudMetrics& hud, const Rect& anchor, std::optional<float> bottomLimit);

}  // namespace vantrel::game
