// The minimap's custom elements "minimapview" and "mmring".
//
// FIXME: until the minimap's own work lands these are plain elements that
// lay out and draw nothing of their own, so documents naming them load.
#pragma once

namespace vantrel::ui {

void registerMinimapElements();

}  // namespace vantrel::ui
