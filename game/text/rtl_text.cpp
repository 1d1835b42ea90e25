#include "game/text/rtl_text.h"

#include <algorithm>

#include "game/text/unicode_tables.h"

namespace vantrel::game {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLrm = 0x200E;
constexpr char32_t kRlm = 0x200F;
constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kArabicLetterMark = 0x061C;
constexpr char32_t kTatweel = 0x0640;
constexpr char32_t kLam = 0x0644;

const unicode::ArabicForms* arabicForms(char32_t cp) {
  const auto* begin = unicode::kArabicForms;
  const auto* end = begin + unicode::kArabicFormCount;
  const auto* it = std::lower_bound(begin, end, cp,
                                    [](const unicode::ArabicForms& f, char32_t c) { return f.letter < c; });
  return it != end && it->letter == cp ? it : nullptr;
}

// 0 non-joining, 1 right-joining, 2 dual-joining, 3 join-causing (tatweel).
int joiningType(char32_t cp) {
  if (cp == kTatweel) return 3;
  const unicode::ArabicForms* forms = arabicForms(cp);
  if (!forms || !forms->final) return 0;
  return forms->initial ? 2 : 1;
}

char32_t mirrored(char32_t cp) {
  switch (cp) {
    case '(':
      return ')';
    case ')':
      return '(';
    case '<':
      return '>';
    case '>':
      return '<';
    case '[':
      return ']';
    case ']':
      return '[';
    case '{':
      return '}';
    case '}':
      return '{';
    case 0x00AB:
      return 0x00BB;
    case 0x00BB:
      return 0x00AB;
    default:
      return cp;
  }
}

bool inRange(uint32_t cp, uint32_t lo, uint32_t hi) {
  return cp >= lo && cp <= hi;
}

}  // namespace

std::vector<uint32_t> utf8ToCodepoints(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out.push_back(decodeUtf8(text, i));
  return out;
}

std::u32string decodeUtf8Lenient(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    if (extra < 0) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    if (text.size() - i <= size_t(extra)) {
      out.push_back(kReplacement);
      break;
    }
    char32_t cp = extra == 0 ? lead : char32_t(lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

bool isArabicMark(uint32_t cp) {
  return inRange(cp, 0x0610, 0x061A) || inRange(cp, 0x064B, 0x065F) || cp == 0x0670 ||
         inRange(cp, 0x06D6, 0x06DC) || inRange(cp, 0x06DF, 0x06E4) || cp == 0x06E7 || cp == 0x06E8 ||
         inRange(cp, 0x06EA, 0x06ED);
}

uint8_t bidiClass(uint32_t cp) {
  if (inRange(cp, '0', '9')) return kBidiEN;
  if (cp < 0x80) {
    if (inRange(cp, 'A', 'Z') || inRange(cp, 'a', 'z')) return kBidiL;
    if (cp == ' ' || cp == '\t') return kBidiWS;
    if (cp == '+' || cp == '-') return kBidiES;
    if (cp == '#' || cp == '$' || cp == '%') return kBidiET;
    if (cp == ',' || cp == '.' || cp == '/' || cp == ':') return kBidiCS;
    return kBidiON;
  }
  if (inRange(cp, 0x0660, 0x0669) || inRange(cp, 0x06F0, 0x06F9)) return kBidiEN;
  if (cp == 0x066A) return kBidiET;
  if (cp == 0x066B || cp == 0x066C || cp == 0x060C) return kBidiCS;
  if (isArabicMark(cp)) return kBidiNSM;
  if (inRange(cp, 0x0591, 0x05C7) && cp != 0x05C6) {
    return cp == 0x05BE || cp == 0x05C0 || cp == 0x05C3 ? kBidiR : kBidiNSM;
  }
  if (cp == kLrm) return kBidiL;
  if (inRange(cp, 0x0590, 0x08FF) || inRange(cp, 0xFB1D, 0xFDFF) || inRange(cp, 0xFE70, 0xFEFE) || cp == kRlm)
    return kBidiR;
  if (cp == 0x00A0 || cp == 0x3000 || inRange(cp, 0x2000, 0x200A)) return kBidiWS;
  if (cp == 0x00A3 || cp == 0x00A5 || cp == 0x00B0 || cp == 0x00B1 || cp == 0x2030 || cp == 0x20AC)
    return kBidiET;
  if (inRange(cp, 0x00C0, 0x058F)) return cp == 0x00D7 || cp == 0x00F7 ? kBidiON : kBidiL;
  if (inRange(cp, 0x0900, 0x1FFF) || inRange(cp, 0x2C00, 0x2DFF) || inRange(cp, 0x3040, 0xD7FF) ||
      inRange(cp, 0xF900, 0xFAFF) || inRange(cp, 0xFF21, 0xFF3A) || inRange(cp, 0xFF41, 0xFF5A) ||
      inRange(cp, 0x20000, 0x3FFFF))
    return kBidiL;
  return kBidiON;
}

bool containsRtl(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    if (b < 0xD6) continue;
    const int next = i + 1 < n ? p[i + 1] : -1;
    if (b == 0xD6 && next >= 0x90) return true;
    if (b >= 0xD7 && b <= 0xDF) return true;
    if (b == 0xE0 && next >= 0xA0 && next <= 0xA3) return true;
    if (b == 0xE2 && next == 0x80 && i + 2 < n && p[i + 2] == 0x8F) return true;
    if (b == 0xEF && next >= 0xAC && next <= 0xBB) return true;
  }
  return false;
}

std::u32string shapeArabic(const std::u32string& text) {
  std::u32string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t cp = text[i];
    const unicode::ArabicForms* forms = arabicForms(cp);
    if (!forms) {
      out.push_back(cp);
      continue;
    }
    int prev = 0;
    for (size_t k = i; k-- > 0;) {
      if (!isArabicMark(text[k])) {
        prev = joiningType(text[k]);
        break;
      }
    }
    const int own = joiningType(cp);
    const bool joinsBefore = (prev == 2 || prev == 3) && own != 0;
    if (cp == kLam && i + 1 < n) {
      char32_t ligature = 0;
      switch (text[i + 1]) {
        case 0x0622:
          ligature = 0xFEF5;
          break;
        case 0x0623:
          ligature = 0xFEF7;
          break;
        case 0x0625:
          ligature = 0xFEF9;
          break;
        case 0x0627:
          ligature = 0xFEFB;
          break;
        default:
          break;
      }
      if (ligature) {
        out.push_back(joinsBefore ? ligature + 1 : ligature);
        ++i;
        continue;
      }
    }
    int next = 0;
    for (size_t k = i + 1; k < n; ++k) {
      if (!isArabicMark(text[k])) {
        next = joiningType(text[k]);
        break;
      }
    }
    const bool joinsAfter = own == 2 && next != 0;
    char32_t form = forms->isolated;
    if (joinsBefore && joinsAfter) {
      form = forms->medial;
    } else if (joinsBefore) {
      form = forms->final;
    } else if (joinsAfter) {
      form = forms->initial;
    }
    out.push_back(form ? form : forms->isolated);
  }
  return out;
}

std::string toVisualOrder(std::string_view text) {
  if (!containsRtl(text)) return std::string(text);
  std::u32string cps = shapeArabic(decodeUtf8Lenient(text));
  cps.erase(std::remove(cps.begin(), cps.end(), kZwnj), cps.end());
  const size_t n = cps.size();

  std::vector<uint8_t> cls(n);
  for (size_t i = 0; i < n; ++i) cls[i] = bidiClass(cps[i]);

  uint8_t paragraph = kBidiL;
  for (uint8_t c : cls) {
    if (c == kBidiL || c == kBidiR) {
      paragraph = c;
      break;
    }
  }
  const bool rtl = paragraph == kBidiR;

  // Marks take the class before them.
  for (size_t i = 0; i < n; ++i)
    if (cls[i] == kBidiNSM) cls[i] = i == 0 ? paragraph : cls[i - 1];
  // A lone separator between digits joins the number.
  for (size_t i = 1; i + 1 < n; ++i)
    if ((cls[i] == kBidiES || cls[i] == kBidiCS) && cls[i - 1] == kBidiEN && cls[i + 1] == kBidiEN)
      cls[i] = kBidiEN;
  // Terminators next to a number join it.
  for (size_t i = 0; i < n;) {
    if (cls[i] != kBidiET) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && cls[end] == kBidiET) ++end;
    const bool number = (i > 0 && cls[i - 1] == kBidiEN) || (end < n && cls[end] == kBidiEN);
    std::fill(cls.begin() + i, cls.begin() + end, number ? kBidiEN : kBidiON);
    i = end;
  }
  for (uint8_t& c : cls)
    if (c == kBidiES || c == kBidiET || c == kBidiCS) c = kBidiON;
  // Digits after left-to-right letters are left-to-right.
  uint8_t strong = paragraph;
  for (uint8_t& c : cls) {
    if (c == kBidiL || c == kBidiR) {
      strong = c;
    } else if (c == kBidiEN && strong == kBidiL) {
      c = kBidiL;
    }
  }
  // Neutrals take the direction their neighbours agree on, else the paragraph's.
  const auto side = [&](uint8_t c) { return c == kBidiL ? kBidiL : kBidiR; };
  for (size_t i = 0; i < n;) {
    if (cls[i] != kBidiWS && cls[i] != kBidiON) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && (cls[end] == kBidiWS || cls[end] == kBidiON)) ++end;
    const uint8_t before = side(i > 0 ? cls[i - 1] : paragraph);
    const uint8_t after = side(end < n ? cls[end] : paragraph);
    std::fill(cls.begin() + i, cls.begin() + end, before == after ? before : paragraph);
    i = end;
  }

  std::vector<uint8_t> level(n);
  for (size_t i = 0; i < n; ++i) {
    if (rtl) {
      level[i] = cls[i] == kBidiR ? 1 : 2;
    } else {
      level[i] = cls[i] == kBidiL ? 0 : cls[i] == kBidiR ? 1 : 2;
    }
  }
  for (size_t i = n; i-- > 0 && (cps[i] == ' ' || cps[i] == '\t');) level[i] = rtl ? 1 : 0;

  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  for (int lvl = 2; lvl >= 1; --lvl) {
    for (size_t i = 0; i < n;) {
      if (level[order[i]] < lvl) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < n && level[order[end]] >= lvl) ++end;
      std::reverse(order.begin() + i, order.begin() + end);
      i = end;
    }
  }

  std::string out;
  out.reserve(text.size() + 8);
  std::u32string held;
  const auto flushHeld = [&] {
    for (size_t k = held.size(); k-- > 0;) appendUtf8(out, held[k]);
    held.clear();
  };
  for (size_t index : order) {
    char32_t cp = cps[index];
    if (cp == kArabicLetterMark || cp == kZwnj || cp == kLrm || cp == kRlm) continue;
    if (level[index] % 2 == 1) {
      if (bidiClass(cp) == kBidiNSM) {
        held.push_back(cp);
        continue;
      }
      cp = mirrored(cp);
    }
    appendUtf8(out, cp);
    flushHeld();
  }
  flushHeld();
  return out;
}

std::string isolateLtr(std::string_view text) {
  for (char32_t cp : decodeUtf8Lenient(text)) {
    const uint8_t c = bidiClass(cp);
    if (c == kBidiR) break;
    if (c == kBidiL) {
      std::string out;
      out.reserve(text.size() + 6);
      appendUtf8(out, kLrm);
      out.append(text);
      appendUtf8(out, kLrm);
      return out;
    }
  }
  return std::string(text);
}

std::string prefixRlm(std::string_view text) {
  if (text.empty()) return {};
  std::string out;
  out.reserve(text.size() + 3);
  appendUtf8(out, kRlm);
  out.append(text);
  return out;
}

}  // namespace vantrel::game
