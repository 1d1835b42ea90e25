// The text-transform property: the text of an element as it is measured and
// drawn, with letters mapped to capitals, to small letters, or the first
// letter of every word to a capital. Case pairs cover ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic; other code points and malformed bytes are
// kept as they are.
#pragma once

#include <string>
#include <string_view>

#include "rml/style/computed_style.h"

namespace vantrel::rml {

std::string applyTextTransform(std::string_view text, TextTransform transform);

}  // namespace vantrel::rml
