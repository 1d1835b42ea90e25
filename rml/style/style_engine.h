// The cascade: matching rules, ordering by specificity and source order,
// inline style on top, inheritance, and computed values. Only elements marked
// dirty (and their subtrees, whose selectors may depend on them) are re-styled.
#pragma once

#include "rml/style/computed_style.h"

namespace vantrel::rml {

class Document;
class Element;
struct DocumentStats;

void updateStyles(Document& document, StyleContext context, DocumentStats& stats);

// The style `element` would get now, from its document's sheet (for tests and
// for queries of elements outside a document).
ComputedStyle computeStyle(const Element& element, const ComputedStyle& parent, const StyleContext& context);

}  // namespace vantrel::rml
