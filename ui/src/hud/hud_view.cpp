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

bool HudView::setMinimapMenuOpen(bool open) {
  minimapMenuOpen = open;
  if (rml::Element* menu = element("mmmenu")) menu->SetClass("hidden", !open);
  layoutWanted = true;
  return minimapMenuOpen;
}

void HudView::setChannelPanel(const std::string& rows, int count) {
  const std::string shown = count > 0 ? rows : std::string();
  rml::Element* panel = element("chpanel");
  if (shown != channelPanelRows && panel) panel->SetInnerRML(shown);
  channelPanelRows = shown;
  channelPanelCount = count > 0 ? count : 0;
  if (panel) panel->SetClass("hidden", channelPanelCount == 0);
}

}  // namespace vantrel::ui
