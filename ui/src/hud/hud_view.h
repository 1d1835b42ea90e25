// The touch HUD view: the element operations every HUD writer uses. Elements
// are found by id under the bound body and the answer is kept, a missing
// element included; the setters do nothing for a null element, so writers
// never check.
//
// FIXME: only the lookup, the two setters, the minimap menu and the channel
// panel exist so far; the record, the bind step, the change caches and the
// frame update come with the HUD's own work.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "game/data/catalog.h"
#include "rml/dom/element.h"

namespace vantrel::ui {

class HudView {
 public:
  // Body of the HUD document; null until bound. Set it before the first lookup:
  // answers are kept.
  rml::Element* root = nullptr;

  // The element with that id under root, or null; asked of the document once.
  rml::Element* element(std::string_view id);
  // An inline style property.
  void setStyle(rml::Element* element, const std::string& name, const std::string& value);
  // The element's content, made safe with ui::rmlSafeTextView.
  void setRml(rml::Element* element, std::string_view text);

  // Shows or hides the minimap menu ("mmmenu"); answers whether it is shown.
  bool setMinimapMenuOpen(bool open);
  // The channel panel's rows ("chpanel"), written when they differ from the
  // last ones; shown while count is above 0, emptied and hidden at 0.
  void setChannelPanel(const std::string& rows, int count);

  bool minimapMenuOpen = false;
  std::string channelPanelRows;
  int channelPanelCount = 0;
  bool layoutWanted = false;  // the HUD must be laid out again

 private:
  std::unordered_map<std::string, rml::Element*, game::Fnv1a64, std::equal_to<>> elementCache_;
};

}  // namespace vantrel::ui
