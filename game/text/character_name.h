// Character name rules of character creation: the typed name is trimmed and
// composed (a letter followed by a combining accent becomes the precomposed
// letter, so names typed with dead keys are stored in one form), then checked
// against the allowed letters and the length limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::game {

// Longest name in UTF-16 code units, counted before composition.
inline constexpr size_t kCharacterNameMaxUnits = 12;

// The name without leading and trailing spaces, tabs, line feeds and carriage
// returns, composed. A text whose UTF-8 is malformed comes back trimmed and
// otherwise unchanged.
std::string normalizeName(std::string_view name);

// Whether the name is well-formed, has 1 to 12 UTF-16 units and, once
// composed, holds only allowed code points: ASCII digits and letters, '_',
// Latin letters with diacritics (the Vietnamese ones included), the combining
// grave, acute, tilde, hook above and dot below on their own, and the dong sign.
bool isValidCharacterName(std::string_view name);

// The allowed code points, as sorted inclusive ranges (299 code points).
struct CodePointRange {
  char32_t first;
  char32_t last;
};
const CodePointRange* characterNameRanges(size_t* count);

}  // namespace vantrel::game
