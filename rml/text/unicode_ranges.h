// Unicode properties the engine's text code needs, as sorted range tables
// generated from the Unicode Character Database (scripts/gen/rml_unicode_tables.py).
#pragma once

#include <cstddef>

namespace vantrel::rml::unicode {

struct CodePointRange {
  char32_t first;
  char32_t last;  // inclusive
};

inline constexpr size_t kDefaultIgnorableCount = 17;
inline constexpr size_t kGraphemeExtendCount = 363;
inline constexpr size_t kSpacingMarkCount = 175;

extern const CodePointRange kDefaultIgnorable[kDefaultIgnorableCount];
extern const CodePointRange kGraphemeExtend[kGraphemeExtendCount];
extern const CodePointRange kSpacingMark[kSpacingMarkCount];

}  // namespace vantrel::rml::unicode
