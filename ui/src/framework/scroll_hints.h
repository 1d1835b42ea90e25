// Scroll hints: an overlay laid over every scrollable "scroll" (vertical) or
// "hscroll" (horizontal) area of a document that darkens the edges where more
// content lies, shows a gold chevron there and, for horizontal areas, a thin
// thumb. The hints never take pointer input.
#pragma once

#include <cstdint>

namespace vantrel::rml {
class Element;
}

namespace vantrel::ui {

// Creates, updates and hides the hints of the areas under `root`; `dpScale`
// is pixels per dp. Runs only when `tick` is a multiple of 3 (pass 0 to run
// now); nothing for a null root or a scale that is not positive. An area's
// hint is rewritten only when its geometry, edges or scroll state changed.
void updateScrollHints(rml::Element* root, float dpScale, uint32_t tick);

}  // namespace vantrel::ui
