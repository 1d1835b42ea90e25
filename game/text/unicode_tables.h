// Tables taken from the Unicode Character Database by
// scripts/gen/unicode_tables.py; the generated definitions are in
// unicode_tables.cpp (committed, so the build needs no Unicode data).
#pragma once

#include <cstddef>

namespace vantrel::game::unicode {

// One Arabic letter with its presentation forms (0 where a form is missing).
struct ArabicForms {
  char32_t letter;
  char32_t isolated;
  char32_t final;
  char32_t initial;
  char32_t medial;
};
inline constexpr size_t kArabicFormCount = 50;
extern const ArabicForms kArabicForms[kArabicFormCount];

// A canonical composition: base + mark -> composite.
struct Composition {
  char32_t base;
  char32_t mark;
  char32_t composite;
};
inline constexpr size_t kMarkCompositionCount = 825;
extern const Composition kMarkCompositions[kMarkCompositionCount];

}  // namespace vantrel::game::unicode
