// The desktop kit seen from the UI core: the desktop layout's window groups,
// names and default places, its HUD, input router and texture pack live in
// the kit above the UI, which the shell installs before the UI starts.
// Without a kit the desktop pieces are absent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/src/framework/window_id.h"
#include "ui/src/integration/classic_texture_pack.h"

namespace vantrel::rml {
class Context;
class Document;
class Element;
}  // namespace vantrel::rml

namespace vantrel::pc {

// What the desktop kit asks of the UI core; the UI core implements it.
class PcUiHost {
 public:
  virtual ~PcUiHost() = default;
  virtual vantrel::rml::Context* pcContext() = 0;
  // Pixels per dp.
  virtual float pcScale() const = 0;
  // Every desktop press, with the element under the cursor (null for none):
  // closes the Overlay's menu, raises the pressed window and starts the
  // character preview's rotate buttons.
  virtual void pressed(vantrel::rml::Element* element) = 0;
  // The end of a desktop press: a turning preview stops.
  virtual void pressEnded() = 0;
  // Starts moving the extended quick-slot bar, the unique tracker or a window
  // (cursor in pixels); true when a move started.
  virtual bool beginMove(vantrel::rml::Element* element, float x, float y) = 0;
  // Follows the cursor during a move; (pressX, pressY) is where the press began.
  virtual void moveTo(float x, float y, float pressX, float pressY) = 0;
  // Ends a move and stores where the panel or window was put.
  virtual void endMove() = 0;
  // The payload of a desktop drag: the picked quick slot ("pq:" n) while it
  // is valid, else the first open window's pending drag; empty for none.
  virtual std::string pickPayload() = 0;
  // The icon of the item a "bag:" or "bagsplit:" payload names; -1 otherwise.
  virtual int payloadIcon(const std::string& payload) = 0;
  // The quick-slot drop rules first, then the windows; true when taken.
  virtual bool drop(const std::string& payload, const std::string& target) = 0;
  // True when the element is not null, has an owner document and is not it.
  virtual bool isInDocument(vantrel::rml::Element* element) const {
    (void)element;
    return false;
  }
  // Forgets the picked quick slot and tells every open window holding a
  // pending drag that it was delivered.
  virtual void clearDrag() {}
  // Drops the pending pick on the drop target at the point (pixels); the
  // third argument is passed through unread.
  virtual bool dropAt(float x, float y, double) {
    (void)x, (void)y;
    return false;
  }
  // A drag began or stopped: every open window is told.
  virtual void dragStarted(const std::string& payload) { (void)payload; }
  virtual void dragStopped() {}
  // The drag ghost (pixels).
  virtual void showGhost(int icon, float x, float y) { (void)icon, (void)x, (void)y; }
  virtual void moveGhost(float x, float y) { (void)x, (void)y; }
  virtual void hideGhost() {}
  // As hideGhost, but not while the UI's own press engine drags.
  virtual void hideGhostUnlessDragging() {}
  // "hud:" + the rest of the nearest "skill:" action inside the HUD; empty else.
  virtual std::string hudSkillKey(vantrel::rml::Element* element) {
    (void)element;
    return {};
  }
  // The tooltip markup of an element; empty for none.
  virtual std::string tooltipRml(vantrel::rml::Element* element) {
    (void)element;
    return {};
  }
  // A click's data-action verb; true when something took it.
  virtual bool action(vantrel::rml::Element* element, const std::string& verb) {
    (void)element, (void)verb;
    return false;
  }
};

// What the desktop hotkey map may do; the UI core builds it fresh for every
// key, each member reaching the UI core.
struct ShortcutHost {
  std::function<bool(ui::WindowId)> isOpen;
  std::function<void(ui::WindowId)> toggle;
  std::function<void(ui::WindowId)> open;
  std::function<void(ui::WindowId)> close;
  std::function<void()> toggleSocial;
  // Below 0: closes an open companion window, else opens it for the selected
  // kind; otherwise selects that kind's companion and opens the window.
  std::function<void(int kind)> companion;
  std::function<void()> nextCompanion;
  std::function<void()> toggleDropNames;
  // Asks the frame update to leave the hide mode when on, enter it when off.
  std::function<void()> toggleScreensMode;
  // Whispers back to the last whisper partner; false when there is none.
  std::function<bool()> replyWhisper;
  std::function<void()> openChat;
  std::function<bool(const std::string&)> command;
  std::function<bool()> gmAllowed;
};

}  // namespace vantrel::pc

namespace vantrel::ui {

struct HudData;
struct WindowHost;

// What the desktop HUD receives each frame beside the HUD record.
struct PcHudFrame {
  int extQuickSlot = 0;
  bool channelListOpen = false;
  bool gm = false;
  bool allowPvp = false;
  bool pkProtection = false;
  float widthDp = 0;
  float heightDp = 0;
  bool uniqueTrackerOff = false;
  bool uniqueCollapsed = false;
  int uniqueX = -1, uniqueY = -1;
  int extQuickSlotX = -1, extQuickSlotY = -1;
  double time = 0;  // seconds
  std::string castText;
  float castProgress = -1;
};

// The desktop HUD over its document.
class PcHud {
 public:
  virtual ~PcHud() = default;
  // False when the document lacks elements the HUD needs.
  virtual bool bind(rml::Document* document) = 0;
  virtual void reset() = 0;
  // Forgets the language its texts were built for.
  virtual void clearLanguage() = 0;
  virtual void update(const HudData& data, const WindowHost& host, const PcHudFrame& frame) = 0;
  // The extended quick-slot bar's and the unique tracker's laid-out boxes in
  // dp; false while the HUD has not laid them out.
  virtual bool quickSlotBarBox(float& x, float& y, float& width, float& height) const = 0;
  virtual bool trackerBox(float& x, float& y, float& width, float& height) const = 0;
  // The live top-left corner (dp) of a panel being moved; (-1, -1) ends it.
  virtual void setQuickSlotBarLive(float x, float y) = 0;
  virtual void setTrackerLive(float x, float y) = 0;
  // The HUD's tooltip for one of its own `data-pctip` elements; empty for none.
  virtual std::string tooltipFor(rml::Element* element, const WindowHost& host, const HudData& data) {
    (void)element, (void)host, (void)data;
    return {};
  }
  // Multiplies the minimap range by the factor, kept within 32..512.
  virtual void zoomMinimap(float factor) { (void)factor; }
  virtual float minimapRange() const { return 160; }
  // A verb of the extended quick-slot bar: true when it is the bar's, with
  // `bits` set to the bar's wanted setting.
  virtual bool extQuickSlotAction(const std::string& verb, int& bits) {
    (void)verb, (void)bits;
    return false;
  }

  // The flags the UI core reads and writes.
  bool pvpMenuOpen = false;
  uint32_t gmMenuTarget = 0;  // 0 while the GM player menu is closed
  std::string gmMenuName;
  bool questInfoOpen = false;
  bool characterInfoOpen = false;
  bool uniqueTrackerClosed = false;
  bool companionBarOpen = false;
  int32_t pressedQuickSlot = -1;
};

// The desktop layout's mouse and key router.
// Coordinates are window pixels; modifier bits 1 Shift, 2 Ctrl, 4 Alt,
// 8 the Windows key; buttons 0 left, 1 right, 2 middle.
class PcInputRouter {
 public:
  virtual ~PcInputRouter() = default;
  virtual void attach(rml::Context* context) = 0;
  virtual void reset() {}
  virtual void updateTooltip(int widthPx, int heightPx) = 0;
  // A typed character; true when the focused control took it.
  virtual bool textInput(uint32_t codepoint) = 0;
  // Keys for a focused text control (Escape, select all, copy, cut, paste
  // and its editing keys); true when used.
  virtual bool keyForFocusedInput(const std::string& code, bool down, uint8_t mods) {
    (void)code, (void)down, (void)mods;
    return false;
  }
  // Phase 0 press, 1 release; true when the interface took the event.
  virtual bool press(uint8_t button, float x, float y, int phase, uint8_t mods, bool doubleClick) {
    (void)button, (void)x, (void)y, (void)phase, (void)mods, (void)doubleClick;
    return false;
  }
  // Hover, moves and drags; true when the pointer belongs to the interface.
  virtual bool move(float x, float y, uint8_t held, uint8_t mods) {
    (void)x, (void)y, (void)held, (void)mods;
    return false;
  }
  virtual bool wheel(float notches, float x, float y, uint8_t mods) {
    (void)notches, (void)x, (void)y, (void)mods;
    return false;
  }
  // A drag runs, or the host holds a pick.
  virtual bool dragging() const { return false; }
  // Ends a drag released outside every window; false when none was active.
  virtual bool dropOnWorld() { return false; }
  // Whether an element inside a document lies under the point.
  virtual bool hoverAt(float x, float y) const {
    (void)x, (void)y;
    return false;
  }
  // A drag source or drop target (or inside one) lies under the point.
  virtual bool isDragOrDropAt(float x, float y) const {
    (void)x, (void)y;
    return false;
  }
  // Mouse buttons that went down over the interface and are still held
  // (bits 1 left, 2 right, 4 middle).
  virtual uint8_t heldButtons() const { return 0; }
};

class DesktopKit {
 public:
  virtual ~DesktopKit() = default;
  // The windows that share the desktop main popup.
  virtual bool isMainPopupWindow(WindowId id) const = 0;
  // The name a window's position is stored under; empty for none.
  virtual std::string pcWindowName(WindowId id) const = 0;
  // The default desktop position (dp) of a window; false for none.
  virtual bool pcDefaultWindowPosition(WindowId id, float widthDp, float heightDp, float* x,
                                       float* y) const = 0;
  // The classic texture pack on its two files; null when it cannot be opened.
  virtual std::unique_ptr<ClassicTexturePack> openClassicTexturePack(const std::string& path,
                                                                     const std::string& bigPath) const {
    (void)path, (void)bigPath;
    return nullptr;
  }
  // The desktop HUD and the input router; null when the kit has none.
  virtual std::unique_ptr<PcHud> createPcHud() const { return nullptr; }
  virtual std::unique_ptr<PcInputRouter> createInputRouter(pc::PcUiHost& host) const {
    (void)host;
    return nullptr;
  }
  // The desktop hotkeys: true when the key was used.
  virtual bool pcHotkeyAction(pc::ShortcutHost& host, const std::string& code, bool down, bool repeat,
                              uint8_t mods, const char context[3]) const {
    (void)host, (void)code, (void)down, (void)repeat, (void)mods, (void)context;
    return false;
  }
};

// The installed kit (not owned); null when none.
void setDesktopKit(const DesktopKit* kit);
const DesktopKit* desktopKit();

}  // namespace vantrel::ui
