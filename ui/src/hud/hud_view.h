// The touch HUD view: the element operations every HUD writer uses. Elements
// are found by id under the bound body and the answer is kept, a missing
// element included; the setters do nothing for a null element, so writers
// never check.
//
// FIXME: only the lookup and the two setters exist so far; the record, the
// bind step, the change caches and the frame update come with the HUD's own
// work.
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

 private:
  std::unordered_map<std::string, rml::Element*, game::Fnv1a64, std::equal_to<>> elementCache_;
};

}  // namespace vantrel::ui
