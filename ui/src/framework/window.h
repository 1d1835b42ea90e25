// The base of every game window: one RML document of the UI context, loaded
// once when the game is attached and afterwards shown and hidden, with its
// element cache and the 28 operations through which the UI core drives it.
// Every operation has a do-nothing default, so a window overrides only what
// it needs. The rules between windows (groups, stacking) are the window
// manager's; a window only shows and hides itself.
#pragma once

#include <string>
#include <utility>

#include "rml/dom/document.h"
#include "ui/src/framework/element_cache.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/framework/window_id.h"

namespace vantrel::ui {

// The chat window's half-typed input, kept by the UI core from its shutdown to
// the next game attach; the last number is the keyboard session at saving time.
struct ChatInputState {
  bool valid = false;
  std::string text;
  int first = 0;
  int second = 0;
  int session = 0;
};

// The verdict and label a drag ghost shows over a drop target.
struct DropVerdict {
  int verdict = 0;
  std::string text;
};

class Window {
 public:
  Window(WindowHost* host, WindowId id, std::string documentPath)
      : host(host), id(id), documentPath(std::move(documentPath)) {}
  // Neither closes nor unloads the document: the UI core unloads documents.
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Loads the document once (not shown), binds the cache and applies the texts.
  bool ensureLoaded();
  // Opens the window: layout, the document shown without focus, a forced
  // refresh, onShown. Nothing without a document or when open.
  void show();
  // Closes the window; nothing unless it has a document and is open.
  void hide();
  // Writes every [data-i18n] element's translation (empty when the table
  // lacks the key), then applyTexts, then marks the window dirty.
  void applyI18n();

  // Slots 1-27.
  virtual bool isOpen() const { return open; }
  virtual void setOpen(bool on) { on ? show() : hide(); }
  virtual void layout() {}
  virtual void applyTexts() {}
  virtual void refresh(bool force) { (void)force; }
  virtual void tick(double dt) { (void)dt; }
  virtual void afterLayout() {}
  // element may be null ("no element"): every window must accept that.
  virtual bool action(const std::string& verb, rml::Element* element) {
    (void)verb;
    (void)element;
    return false;
  }
  virtual bool acceptDrop(const std::string& payload, const std::string& target) {
    (void)payload;
    (void)target;
    return false;
  }
  virtual bool handleKey(const std::string& key, bool down) {
    (void)key;
    (void)down;
    return false;
  }
  virtual void dragStarted(const std::string& payload) { (void)payload; }
  virtual void dragStopped() {}
  virtual DropVerdict dropCheck(const std::string& payload, const std::string& target) {
    (void)payload;
    (void)target;
    return {};
  }
  virtual std::string pendingDrag() { return {}; }
  virtual void dragDelivered() {}
  virtual std::string tooltipRml(const std::string& key) {
    (void)key;
    return {};
  }
  virtual void revealSkill(const std::string& skillCode, int masteryId, double untilMs) {
    (void)skillCode;
    (void)masteryId;
    (void)untilMs;
  }
  virtual void moveBy(float dx, float dy) {
    (void)dx;
    (void)dy;
  }
  virtual void beginMove(const std::string& handle) { (void)handle; }
  virtual bool placesItself() const { return false; }
  virtual bool transientPlacement() const { return false; }
  virtual bool coversScene() const { return false; }
  virtual void onShown() {}
  virtual void onHidden() {}
  virtual bool useItem(int inventorySlot) {
    (void)inventorySlot;
    return false;
  }
  virtual bool saveInputState(ChatInputState& out) {
    (void)out;
    return false;
  }
  virtual void restoreInputState(const ChatInputState& state) { (void)state; }

  WindowHost* host;
  WindowId id;
  std::string documentPath;
  rml::Document* document = nullptr;
  ElementCache cache;
  bool open = false;
  bool dirty = true;
};

// The sheet-style window most touch-layout windows derive from: a frame and
// a sheet placed from the layout metrics, with a fitted title.
class SheetWindow : public Window {
 public:
  using Window::Window;

  void layout() override;
  void applyTexts() override { applyTitle(); }
  bool coversScene() const override { return !host->metrics.desktop; }

  // Slots 28-30.
  // The translated title in "gtitle", fitted to the sheet width less 156 dp.
  virtual void applyTitle();
  virtual void adjustFrame() {}
  virtual bool desktopSize(float& width, float& height) {
    (void)width;
    (void)height;
    return false;
  }

  // The title's string-table key (no English fallback: empty without a table).
  std::string titleKey;
  // The sheet rectangle in dp, as the last layout computed it.
  game::Rect sheetRect;
};

}  // namespace vantrel::ui
