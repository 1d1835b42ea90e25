#include "ui/src/hud/hud_view.h"

#include "ui/src/integration/ui_text.h"

namespace vantrel::ui {

rml::Element* HudView::element(std::string_view id) {
  if (auto it = elementCache_.find(id); it != elementCache_.end()) return it->second;
  rml::Element* found = root ? root->GetElementById(id) : nullptr;
  elementCache_.emplace(std::string(id), found);
  return found;
}

void HudView::setStyle(rml::Element* element, const std::string& name, const std::string& value) {
  if (element) element->SetProperty(name, value);
}

void HudView::setRml(rml::Element* element, std::string_view text) {
  if (element) element->SetInnerRML(rmlSafeTextView(text));
}

}  // namespace vantrel::ui
