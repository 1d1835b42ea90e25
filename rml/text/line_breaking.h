// Text segmentation for layout: where a line may break (UAX #14, through
// libunibreak), grapheme cluster boundaries (the engine's own rules over the
// generated property tables), default-ignorable code points (drawn as
// nothing) and the direction of a run by its first strong character.
#pragma once

#include <string_view>
#include <vector>

namespace vantrel::rml {

// Unicode's Default_Ignorable_Code_Point (U+200B..U+200F, U+2060, U+FEFF, ...).
bool isDefaultIgnorable(char32_t cp);

// True when `next` continues the grapheme cluster that `previous` ends
// (combining and spacing marks, joiners, variation selectors, emoji
// modifiers, Hangul jamo sequences, regional indicator pairs, CR LF).
// `riRun` is the number of regional indicators just before `next`.
bool continuesCluster(char32_t previous, char32_t next, int riRun);

// Byte offset of the grapheme boundary after the cluster starting at `i`
// (text.size() at the end). Bad UTF-8 counts one byte a cluster.
size_t nextGraphemeBoundary(std::string_view text, size_t i);

enum class BreakKind : char {
  None,     // no break before this byte
  Allowed,  // a line may break before this byte
  Mandatory,
};

// One entry per byte of `text`: whether a line may break before that byte
// (entry 0 is always None). Breaks fall only on code point starts.
void findLineBreaks(std::string_view text, std::vector<BreakKind>& out);

// True when the first strong character of `text` is right-to-left (Hebrew,
// Arabic and the other right-to-left scripts).
bool startsRightToLeft(std::string_view text);

}  // namespace vantrel::rml
