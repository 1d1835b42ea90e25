// The desktop layout's mouse and key router: it feeds the interface's
// document context, decides which presses, moves and wheel turns the
// interface takes, runs the click attributes of desktop markup (`data-action`
// through the context's own click, `data-rclick`, the modifier clicks), moves
// windows and HUD panels through the host after 3 px of travel, drags
// `data-drag` elements onto `data-drop` targets after 4 px, and shows the
// tooltip of the element under the cursor every frame. It keeps no game state:
// everything it knows arrives as attribute texts and through the host.
#pragma once

#include <cstdint>
#include <string>

#include "rml/observer_ptr.h"
#include "ui/src/system/desktop_kit.h"

namespace vantrel::rml {
class Element;
}

namespace vantrel::pc {

class InputRouter final : public ui::PcInputRouter {
 public:
  enum class State : uint8_t { Idle, MoveCandidate, Moving, DragCandidate, Dragging };

  explicit InputRouter(PcUiHost& host) : host_(host) {}
  ~InputRouter() override;

  void attach(rml::Context* context) override;
  void reset() override;
  void updateTooltip(int widthPx, int heightPx) override;
  bool textInput(uint32_t codepoint) override;
  bool keyForFocusedInput(const std::string& code, bool down, uint8_t mods) override;
  bool press(uint8_t button, float x, float y, int phase, uint8_t mods, bool doubleClick) override;
  bool move(float x, float y, uint8_t held, uint8_t mods) override;
  bool wheel(float notches, float x, float y, uint8_t mods) override;
  bool dragging() const override;
  bool dropOnWorld() override;
  bool hoverAt(float x, float y) const override;
  bool isDragOrDropAt(float x, float y) const override;
  uint8_t heldButtons() const override;

  // For the tests: the gesture, the tooltip's markup and whether it shows.
  State state() const { return state_; }
  const std::string& tooltipText() const { return tipText_; }
  bool tooltipShown() const { return tipShown_; }
  rml::Element* tooltipElement() const;

 private:
  rml::Element* elementAt(float x, float y) const;
  bool pressDown(uint8_t button, float x, float y, uint8_t mods);
  bool release(uint8_t button, float x, float y, uint8_t mods);
  void beginDrag(float x, float y);
  void setDropTarget(rml::Element* element);
  void finishDrop(float x, float y, bool cancel);
  void cancelDrag();
  void hideTooltip();

  PcUiHost& host_;
  rml::Context* context_ = nullptr;
  float cursorX_ = -1, cursorY_ = -1;
  bool leftDown_ = false, rightDown_ = false, middleDown_ = false;
  float pressX_ = 0, pressY_ = 0;
  State state_ = State::Idle;
  std::string dragPayload_;
  uint8_t dropModifiers_ = 0;
  rml::ObserverPtr<rml::Element> dragSource_, dropTarget_, rightClickElement_;
  std::string rightClickAction_;
  std::string pressPayload_;
  int pressIcon_ = -1;
  // The host's drag (a picked quick slot, a window's pending drag) as the
  // last frame saw it, and whether its ghost is up.
  std::string hostPayload_;
  bool hostGhostShown_ = false;
  // The tooltip document and what it shows.
  rml::ObserverPtr<rml::Element> tipDocument_;
  std::string tipText_;
  bool tipShown_ = false;
};

}  // namespace vantrel::pc
