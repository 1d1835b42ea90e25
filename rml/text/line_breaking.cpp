#include "rml/text/line_breaking.h"

#include <linebreak.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "core/text.h"
#include "rml/text/unicode_ranges.h"

namespace vantrel::rml {
namespace {

template <size_t N>
bool inRanges(const unicode::CodePointRange (&table)[N], char32_t cp) {
  const auto* end = table + N;
  const auto* it = std::upper_bound(table, end, cp,
                                    [](char32_t v, const unicode::CodePointRange& r) { return v < r.first; });
  return it != table && cp <= (it - 1)->last;
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool isRegionalIndicator(char32_t cp) {
  return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

bool isControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

// Extended_Pictographic, taken as the symbol and emoji blocks (the precise
// list is not in the character database Debian ships).
bool isPictographic(char32_t cp) {
  return cp == 0x00A9 || cp == 0x00AE || (cp >= 0x2190 && cp <= 0x21FF) || (cp >= 0x2300 && cp <= 0x23FF) ||
         (cp >= 0x2600 && cp <= 0x27BF) || (cp >= 0x2B00 && cp <= 0x2BFF) || (cp >= 0x1F000 && cp <= 0x1FAFF);
}

enum class Jamo { None, L, V, T, LV, LVT };

Jamo jamoOf(char32_t cp) {
  if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0xA960 && cp <= 0xA97C)) return Jamo::L;
  if ((cp >= 0x1160 && cp <= 0x11A7) || (cp >= 0xD7B0 && cp <= 0xD7C6)) return Jamo::V;
  if ((cp >= 0x11A8 && cp <= 0x11FF) || (cp >= 0xD7CB && cp <= 0xD7FB)) return Jamo::T;
  if (cp >= 0xAC00 && cp <= 0xD7A3) return (cp - 0xAC00) % 28 == 0 ? Jamo::LV : Jamo::LVT;
  return Jamo::None;
}

bool isExtend(char32_t cp) {
  return inRanges(unicode::kGraphemeExtend, cp) || (cp >= 0x1F3FB && cp <= 0x1F3FF);  // emoji modifiers
}

bool isRightToLeft(char32_t cp) {
  return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE) ||
         (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF);
}

// Letters of the left-to-right scripts (the strong characters a run starts with).
bool isLeftToRight(char32_t cp) {
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return true;
  if (cp >= 0x00C0 && cp <= 0x058F) return cp != 0x00D7 && cp != 0x00F7;
  return (cp >= 0x0900 && cp <= 0x1FFF) || (cp >= 0x2C00 && cp <= 0x2DFF) || (cp >= 0x3040 && cp <= 0x9FFF) ||
         (cp >= 0xA000 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF21 && cp <= 0xFF3A) ||
         (cp >= 0xFF41 && cp <= 0xFF5A) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

}  // namespace

bool isDefaultIgnorable(char32_t cp) {
  return cp >= 0xAD && inRanges(unicode::kDefaultIgnorable, cp);
}

bool continuesCluster(char32_t previous, char32_t next, int riRun) {
  if (previous == '\r') return next == '\n';
  if (isControl(previous) || isControl(next)) return false;
  const Jamo a = jamoOf(previous), b = jamoOf(next);
  if (a == Jamo::L && (b == Jamo::L || b == Jamo::V || b == Jamo::LV || b == Jamo::LVT)) return true;
  if ((a == Jamo::LV || a == Jamo::V) && (b == Jamo::V || b == Jamo::T)) return true;
  if ((a == Jamo::LVT || a == Jamo::T) && b == Jamo::T) return true;
  // Thai and Lao SARA AM are letters by category but spacing marks for clusters.
  if (next == kZeroWidthJoiner || isExtend(next) || inRanges(unicode::kSpacingMark, next) || next == 0x0E33 ||
      next == 0x0EB3)
    return true;
  if (previous == kZeroWidthJoiner && isPictographic(next)) return true;
  if (isRegionalIndicator(previous) && isRegionalIndicator(next)) return riRun % 2 == 1;
  return false;
}

size_t nextGraphemeBoundary(std::string_view text, size_t i) {
  if (i >= text.size()) return text.size();
  char32_t previous = vantrel::decodeUtf8(text, i);
  int riRun = isRegionalIndicator(previous) ? 1 : 0;
  while (i < text.size()) {
    size_t j = i;
    const char32_t next = vantrel::decodeUtf8(text, j);
    if (!continuesCluster(previous, next, riRun)) break;
    riRun = isRegionalIndicator(next) ? riRun + 1 : 0;
    previous = next;
    i = j;
  }
  return i;
}

namespace {

// ASCII whose line-break classes (letters, digits, infix separators, quotes,
// space) allow no break inside a word: the breaks of such text fall after
// its spaces alone, so the common Latin label needs no full pass.
bool plainAscii(std::string_view text) {
  static const auto table = [] {
    std::array<bool, 256> ok{};
    for (int c = '0'; c <= '9'; ++c) ok[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) ok[c] = ok[c - 32] = true;
    for (char c : std::string_view(" .,:;'\"#&*=@_^`~<>")) ok[static_cast<unsigned char>(c)] = true;
    return ok;
  }();
  for (char c : text)
    if (!table[static_cast<unsigned char>(c)]) return false;
  return true;
}

}  // namespace

void findLineBreaks(std::string_view text, std::vector<BreakKind>& out) {
  out.assign(text.size(), BreakKind::None);
  if (text.size() < 2) return;
  if (plainAscii(text)) {
    for (size_t i = 1; i < text.size(); ++i)
      if (text[i - 1] == ' ' && text[i] != ' ') out[i] = BreakKind::Allowed;
    return;
  }
  static std::once_flag started;
  std::call_once(started, [] { init_linebreak(); });
  // The library is given code points from the engine's own decoder (bad
  // bytes are U+FFFD, one byte each), so breaks land exactly on the code
  // points the engine draws. Debian's libunibreak (1.1) aborts on regional
  // indicators (flag emoji), which its pair table does not cover: they are
  // handed over as a letter instead, so a flag is never split.
  thread_local std::vector<utf32_t> points;
  thread_local std::vector<size_t> offsets;
  thread_local std::vector<char> breaks;
  points.clear();
  offsets.clear();
  for (size_t i = 0; i < text.size();) {
    offsets.push_back(i);
    const char32_t cp = vantrel::decodeUtf8(text, i);
    points.push_back(isRegionalIndicator(cp) ? 0x10000 : static_cast<utf32_t>(cp));
  }
  breaks.resize(points.size());
  set_linebreaks_utf32(points.data(), points.size(), nullptr, breaks.data());
  // breaks[k] tells what may happen after code point k.
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    if (breaks[k] == LINEBREAK_ALLOWBREAK)
      out[offsets[k + 1]] = BreakKind::Allowed;
    else if (breaks[k] == LINEBREAK_MUSTBREAK)
      out[offsets[k + 1]] = BreakKind::Mandatory;
  }
}

bool startsRightToLeft(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = vantrel::decodeUtf8(text, i);
    if (isRightToLeft(cp)) return true;
    if (isLeftToRight(cp)) return false;
  }
  return false;
}

}  // namespace vantrel::rml
