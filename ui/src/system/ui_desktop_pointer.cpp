// The desktop pointer and wheel entries: the UI core's own share of each
// mouse event (closing the desktop HUD's PvP and GM menus, the chat and
// focus rules, the world map's pan), then the desktop input router, whose
// answer tells the scene whether the UI took the event.
#include <initializer_list>
#include <string_view>

#include "rml/context.h"
#include "ui/src/integration/world_map_state.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr float kMapPanThreshold = 2;

bool insideId(const rml::Element* element, std::initializer_list<std::string_view> ids) {
  for (const rml::Element* e = element; e; e = e->GetParentNode())
    for (std::string_view id : ids)
      if (e->GetId() == id) return true;
  return false;
}

}  // namespace

bool UiSystem::pointerButton(uint8_t button, float x, float y, int phase, uint8_t mods, bool doubleClick) {
  Impl& m = *impl_;
  const bool press = phase == 0;
  if (press) {
    ++m.inputCount;
    if (m.context && m.pcHud && m.pcHud->pvpMenuOpen &&
        !insideId(m.context->GetElementAtPoint({x, y}), {"pvpp", "pvp"}))
      m.pcHud->pvpMenuOpen = false;
    if (m.context && m.pcHud && m.pcHud->gmMenuTarget != 0 &&
        !insideId(m.context->GetElementAtPoint({x, y}), {"gmm"})) {
      m.pcHud->gmMenuTarget = 0;
      m.pcHud->gmMenuName.clear();
    }
    m.pressBlursChat(button, x, y);
  }
  if (!m.pcInputRouter || !m.context) return false;
  const bool taken = m.pcInputRouter->press(button, x, y, phase, mods, doubleClick);
  if (press) {
    if (button == 0) worldMapPointerDown(x, y, kMapPanThreshold);
    m.pressTakesKeys();
  } else if (phase == 1 && button == 0) {
    worldMapPointerRelease();
  }
  return taken;
}

bool UiSystem::pointerMove(float x, float y, uint8_t held, uint8_t mods) {
  Impl& m = *impl_;
  m.pointerX = x;
  m.pointerY = y;
  if (worldMapState().pointer.pressed) {
    if (held & 1)
      worldMapPointerMove(x, y);
    else
      worldMapPointerRelease();
  }
  return m.pcInputRouter && m.context && m.pcInputRouter->move(x, y, held, mods);
}

bool UiSystem::wheel(float notches, float x, float y, uint8_t mods) {
  Impl& m = *impl_;
  return m.pcInputRouter && m.context && m.pcInputRouter->wheel(notches, x, y, mods);
}

bool UiSystem::pointerHeld() const {
  const Impl& m = *impl_;
  return m.pcInputRouter && m.context && m.pcInputRouter->heldButtons() != 0;
}

bool UiSystem::dragActive() const {
  const Impl& m = *impl_;
  return m.pcInputRouter && m.context && m.pcInputRouter->dragging();
}

bool UiSystem::dropOnWorld() {
  Impl& m = *impl_;
  return m.pcInputRouter && m.context && m.pcInputRouter->dropOnWorld();
}

bool UiSystem::dragTargetAt(float x, float y) const {
  const Impl& m = *impl_;
  return m.pcInputRouter && m.context && m.pcInputRouter->isDragOrDropAt(x, y);
}

bool UiSystem::isOverUi(float x, float y) const {
  const Impl& m = *impl_;
  return m.pcInputRouter && m.context && m.pcInputRouter->hoverAt(x, y);
}

void UiSystem::setPressedSlot(int slot, bool pressed) {
  hudButtonHeld_ = pressed ? slot : -1;
  if (impl_->pcHud) impl_->pcHud->pressedQuickSlot = hudButtonHeld_;
}

int UiSystem::pressedSlot() const {
  return impl_->pcHud ? impl_->pcHud->pressedQuickSlot : hudButtonHeld_;
}

}  // namespace vantrel::ui
