#include "ui/src/integration/minimap_elements.h"

#include "rml/dom/factory.h"

namespace vantrel::ui {

void registerMinimapElements() {
  static rml::ElementInstancerGeneric<rml::Element> minimapView;
  static rml::ElementInstancerGeneric<rml::Element> minimapRing;
  rml::Factory::RegisterElementInstancer("minimapview", &minimapView);
  rml::Factory::RegisterElementInstancer("mmring", &minimapRing);
}

}  // namespace vantrel::ui
