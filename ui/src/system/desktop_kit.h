// The desktop kit seen from the UI core: the desktop layout's window groups,
// names and default places, its HUD, input router and texture pack live in
// the kit above the UI, which the shell installs before the UI starts.
// Without a kit the desktop pieces are absent.
#pragma once

#include <cstdint>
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
};

// The desktop layout's mouse and key router.
class PcInputRouter {
 public:
  virtual ~PcInputRouter() = default;
  virtual void attach(rml::Context* context) = 0;
  virtual void updateTooltip(int widthPx, int heightPx) = 0;
  // A typed character; true when the focused control took it.
  virtual bool textInput(uint32_t codepoint) = 0;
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
};

// The installed kit (not owned); null when none.
void setDesktopKit(const DesktopKit* kit);
const DesktopKit* desktopKit();

}  // namespace vantrel::ui
