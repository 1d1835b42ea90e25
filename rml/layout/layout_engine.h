// Layout: turns computed styles into boxes. Block flow, inline formatting,
// absolute and relative positioning. Only dirty relayout roots are redone.
#pragma once

#include <string>

#include "rml/types.h"

namespace vantrel::rml {

class Document;
class Element;
struct DocumentStats;

void updateLayout(Document& document, Vector2f viewport, DocumentStats& stats);

// A text dump of the box tree below (and including) `root`: one line per
// element with tag, id, classes, absolute border-box position and size, and one
// line per text run. Hidden (display: none) elements are left out.
std::string dumpLayout(const Element& root);

// Sizes and places the generated scroll bars of a laid-out scroll container.
void layoutScrollbars(Element& container);
// Moves the slider bars to the container's scroll offsets.
void positionSliderBars(Element& container);

}  // namespace vantrel::rml
