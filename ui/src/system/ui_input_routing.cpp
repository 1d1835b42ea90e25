// The wheel over the pre-game screen's lists and, when the scene asks, over
// the RML list under the cursor; the menus the world opens on a right click;
// and the world label list.
#include <cmath>

#include "rml/context.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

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
bool UiSystem::screenPointer(int, float, float, int) {
  return false;
}
bool UiSystem::blockingWindowOpen() const {
  return false;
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
