// The UI's input routing answers and the world label list. The routing takes
// nothing until the input router is in: every input falls through to the
// world. The wheel scrolls the pre-game screen's lists and, when the scene
// asks, the RML list under the cursor.
#include <cmath>

#include "rml/context.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

bool UiSystem::mouseMove(float, float, uint8_t, int) {
  return false;
}
bool UiSystem::mouseButton(int, float, float, bool, int) {
  return false;
}
bool UiSystem::mouseWheel(float, float, float) {
  return false;
}
bool UiSystem::screenWheel(float steps, float x, float y) {
  Impl& m = *impl_;
  return m.context && m.screenShown() && m.screenLayer.scrollAt(steps, x, y);
}

bool UiSystem::scrollAt(float notches, float x, float y) {
  Impl& m = *impl_;
  if (!m.context || notches == 0 || !std::isfinite(notches)) return false;
  const float step = (m.scale > 0 && std::isfinite(m.scale) ? m.scale : 1.0f) * 60 * notches;
  for (rml::Element* e = m.context->GetElementAtPoint({x, y}); e; e = e->GetParentNode()) {
    if (e->IsClassSet("scroll") && e->GetScrollHeight() > e->GetClientHeight() + 1) {
      e->SetScrollTop(e->GetScrollTop() - step);
      return true;
    }
    if (e->IsClassSet("hscroll") && e->GetScrollWidth() > e->GetClientWidth() + 1) {
      e->SetScrollLeft(e->GetScrollLeft() - step);
      return true;
    }
  }
  return false;
}
bool UiSystem::keyEvent(const char*, bool, bool, int, const KeyContext&) {
  return false;
}
bool UiSystem::textFieldKey(const char*) {
  return false;
}
bool UiSystem::namedKey(const char*) {
  return false;
}
bool UiSystem::screenPointer(int, float, float, int) {
  return false;
}
bool UiSystem::routerBusy() const {
  return false;
}
bool UiSystem::blockingWindowOpen() const {
  return false;
}
bool UiSystem::routerHasDrag() const {
  return false;
}
void UiSystem::routerFinishDrag(float, float) {}
bool UiSystem::routerTakesClick(float, float) {
  return false;
}

void UiSystem::setHudButtonHeld(int button, bool held) {
  if (held)
    hudButtonHeld_ = button;
  else if (hudButtonHeld_ == button)
    hudButtonHeld_ = -1;
}
int UiSystem::hudButtonHeld() const {
  return hudButtonHeld_;
}

void UiSystem::openCompanionMenu(int kind) {
  companionMenu_ = kind;
}
void UiSystem::gmPlayerMenu(const std::string& name) {
  gmMenuPlayer_ = name;
}
int UiSystem::companionMenuOpened() const {
  return companionMenu_;
}
const std::string& UiSystem::gmMenuPlayer() const {
  return gmMenuPlayer_;
}

void UiSystem::setWorldLabels(std::vector<WorldLabel> labels) {
  worldLabels_ = std::move(labels);
  ++worldLabelRevision_;
}
const std::vector<WorldLabel>& UiSystem::worldLabels() const {
  return worldLabels_;
}
uint32_t UiSystem::worldLabelRevision() const {
  return worldLabelRevision_;
}

void UiSystem::updateResurrectionPrompt(std::vector<std::string> choices,
                                        std::vector<std::string> fortressChoices) {
  resurrectionChoices_ = std::move(choices);
  fortressChoices_ = std::move(fortressChoices);
}
const std::vector<std::string>& UiSystem::resurrectionChoices() const {
  return resurrectionChoices_;
}

}  // namespace vantrel::ui
