// Parsing of single property values and of the shorthands, driven by the table.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "rml/log.h"
#include "core/text.h"
#include "rml/style/property.h"

namespace vantrel::rml {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<float> parseFloat(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct NamedColour {
  const char* name;
  Colour colour;
};
constexpr NamedColour kNamedColours[] = {
    {"transparent", {0, 0, 0, 0}},     {"black", {0, 0, 0, 255}},        {"white", {255, 255, 255, 255}},
    {"red", {255, 0, 0, 255}},         {"green", {0, 128, 0, 255}},      {"lime", {0, 255, 0, 255}},
    {"blue", {0, 0, 255, 255}},        {"yellow", {255, 255, 0, 255}},   {"cyan", {0, 255, 255, 255}},
    {"aqua", {0, 255, 255, 255}},      {"magenta", {255, 0, 255, 255}},  {"fuchsia", {255, 0, 255, 255}},
    {"gray", {128, 128, 128, 255}},    {"grey", {128, 128, 128, 255}},   {"silver", {192, 192, 192, 255}},
    {"maroon", {128, 0, 0, 255}},      {"olive", {128, 128, 0, 255}},    {"navy", {0, 0, 128, 255}},
    {"purple", {128, 0, 128, 255}},    {"teal", {0, 128, 128, 255}},     {"orange", {255, 165, 0, 255}},
};

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); }

std::optional<Colour> parseColourFunction(std::string_view text) {
  std::string low = vantrel::asciiLower(text);
  bool hasAlpha = low.starts_with("rgba(");
  if (!hasAlpha && !low.starts_with("rgb(")) return std::nullopt;
  if (low.back() != ')') return std::nullopt;
  std::string_view inner = std::string_view(text).substr(hasAlpha ? 5 : 4);
  inner.remove_suffix(1);
  auto parts = splitTopLevel(inner, ',');
  if (parts.size() != (hasAlpha ? 4u : 3u)) return std::nullopt;
  Colour c{0, 0, 0, 255};
  uint8_t* channels[3] = {&c.r, &c.g, &c.b};
  for (int i = 0; i < 3; ++i) {
    auto v = parseFloat(parts[i]);
    if (!v) return std::nullopt;
    *channels[i] = clampByte(*v);
  }
  if (hasAlpha) {
    std::string_view a = trim(parts[3]);
    auto v = parseFloat(a);
    if (!v) return std::nullopt;
    // Sheets write alpha either as a fraction ("0.5") or as a byte ("128").
    bool fraction = a.find('.') != std::string_view::npos || *v <= 1.f;
    c.a = clampByte(fraction ? *v * 255.f : *v);
  }
  return c;
}

// Parses one longhand value against its table row.
bool parseLonghand(const PropertyDef& def, std::string_view text, PropertyValue& out, std::string& error) {
  text = trim(text);
  if (text.empty()) {
    error = "empty value";
    return false;
  }
  if (def.accepts & kAcceptKeyword) {
    std::string low = vantrel::asciiLower(text);
    const auto& words = propertyKeywords(def.id);
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == low) {
        out = {};
        out.kind = ValueKind::Keyword;
        out.keyword = static_cast<int>(i);
        return true;
      }
    }
  }
  if (def.accepts & kAcceptColour) {
    if (auto c = parseColour(text)) {
      out = {};
      out.kind = ValueKind::Colour;
      out.colour = *c;
      return true;
    }
  }
  if (def.accepts & (kAcceptLength | kAcceptPercent | kAcceptNumber | kAcceptAngle | kAcceptTime)) {
    if (auto nu = parseNumberWithUnit(text)) {
      auto [number, unit] = *nu;
      bool ok = false;
      ValueKind kind = ValueKind::Length;
      switch (unit) {
        case Unit::None:
          if (def.accepts & kAcceptNumber) {
            ok = true;
            kind = ValueKind::Number;
            unit = Unit::Number;
          } else if ((def.accepts & kAcceptLength) && number == 0) {
            ok = true;
            unit = Unit::Px;
          }
          break;
        case Unit::Percent: ok = def.accepts & kAcceptPercent; break;
        case Unit::Px:
        case Unit::Dp:
        case Unit::Em:
        case Unit::Rem: ok = def.accepts & kAcceptLength; break;
        case Unit::Deg:
        case Unit::Rad: ok = def.accepts & kAcceptAngle; break;
        case Unit::Seconds: ok = def.accepts & kAcceptTime; break;
        case Unit::Number: break;
      }
      if (ok) {
        out = {};
        out.kind = kind;
        out.number = number;
        out.unit = unit;
        return true;
      }
    }
  }
  if (def.accepts & kAcceptText) {
    out = {};
    out.kind = ValueKind::Text;
    out.text = std::string(text);
    return true;
  }
  error = "bad value '" + std::string(text) + "'";
  return false;
}

bool parseInto(PropertyId id, std::string_view text, Declarations& out, std::string& error) {
  PropertyValue value;
  if (!parseLonghand(propertyDef(id), text, value, error)) return false;
  out.push_back({id, std::move(value)});
  return true;
}

// "a", "a b", "a b c", "a b c d" onto top, right, bottom, left.
bool parseBox(const PropertyId (&ids)[4], std::string_view text, Declarations& out, std::string& error) {
  auto words = splitValueWords(text);
  if (words.empty() || words.size() > 4) {
    error = "expected one to four values";
    return false;
  }
  static constexpr int kPick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  Declarations parsed;
  for (int side = 0; side < 4; ++side) {
    if (!parseInto(ids[side], words[kPick[words.size() - 1][side]], parsed, error)) return false;
  }
  out.insert(out.end(), parsed.begin(), parsed.end());
  return true;
}

// "Ndp #colour" with an optional style keyword, for any set of sides.
bool parseBorder(std::initializer_list<int> sides, std::string_view text, Declarations& out, std::string& error) {
  static constexpr PropertyId kWidths[4] = {PropertyId::BorderTopWidth, PropertyId::BorderRightWidth,
                                            PropertyId::BorderBottomWidth, PropertyId::BorderLeftWidth};
  static constexpr PropertyId kColours[4] = {PropertyId::BorderTopColor, PropertyId::BorderRightColor,
                                             PropertyId::BorderBottomColor, PropertyId::BorderLeftColor};
  std::optional<PropertyValue> width, colour;
  for (std::string_view word : splitValueWords(text)) {
    std::string low = vantrel::asciiLower(word);
    if (low == "none") {
      PropertyValue zero;
      zero.kind = ValueKind::Length;
      zero.unit = Unit::Px;
      width = zero;
      continue;
    }
    if (low == "solid" || low == "dashed" || low == "dotted" || low == "double") continue;
    PropertyValue v;
    std::string ignored;
    if (parseLonghand(propertyDef(PropertyId::BorderTopWidth), word, v, ignored)) {
      width = v;
    } else if (parseLonghand(propertyDef(PropertyId::BorderTopColor), word, v, ignored)) {
      colour = v;
    } else {
      error = "bad border part '" + std::string(word) + "'";
      return false;
    }
  }
  if (!width && !colour) {
    error = "empty border";
    return false;
  }
  for (int side : sides) {
    if (width) out.push_back({kWidths[side], *width});
    if (colour) out.push_back({kColours[side], *colour});
  }
  return true;
}

bool parseFlex(std::string_view text, Declarations& out, std::string& error) {
  std::string low = vantrel::asciiLower(trim(text));
  const char* expanded = nullptr;
  if (low == "none") expanded = "0 0 auto";
  else if (low == "auto") expanded = "1 1 auto";
  std::string storage = expanded ? expanded : low;
  auto words = splitValueWords(storage);
  if (words.size() == 1 && parseFloat(words[0])) {
    storage = std::string(words[0]) + " 1 0%";
    words = splitValueWords(storage);
  }
  if (words.size() == 2) {
    storage += " 0%";
    words = splitValueWords(storage);
  }
  if (words.size() != 3) {
    error = "expected grow, shrink and basis";
    return false;
  }
  Declarations parsed;
  if (!parseInto(PropertyId::FlexGrow, words[0], parsed, error) ||
      !parseInto(PropertyId::FlexShrink, words[1], parsed, error) ||
      !parseInto(PropertyId::FlexBasis, words[2], parsed, error))
    return false;
  out.insert(out.end(), parsed.begin(), parsed.end());
  return true;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> splitValueWords(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = std::string_view::npos;
  int depth = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ' ';
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (isSpace(c) && depth == 0) {
      if (start != std::string_view::npos) out.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
  }
  return out;
}

std::vector<std::string_view> splitTopLevel(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && depth > 0) --depth;
    else if (text[i] == separator && depth == 0) {
      out.push_back(trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  out.push_back(trim(text.substr(start)));
  return out;
}

std::optional<Colour> parseColour(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') {
    std::string_view hex = text.substr(1);
    for (char c : hex)
      if (hexDigit(c) < 0) return std::nullopt;
    auto two = [&](size_t i) { return static_cast<uint8_t>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])); };
    auto one = [&](size_t i) { return static_cast<uint8_t>(hexDigit(hex[i]) * 17); };
    switch (hex.size()) {
      case 3: return Colour{one(0), one(1), one(2), 255};
      case 4: return Colour{one(0), one(1), one(2), one(3)};
      case 6: return Colour{two(0), two(2), two(4), 255};
      case 8: return Colour{two(0), two(2), two(4), two(6)};
      default: return std::nullopt;
    }
  }
  if (text.find('(') != std::string_view::npos) return parseColourFunction(text);
  std::string low = vantrel::asciiLower(text);
  for (const auto& named : kNamedColours)
    if (low == named.name) return named.colour;
  return std::nullopt;
}

std::optional<std::pair<float, Unit>> parseNumberWithUnit(std::string_view text) {
  text = trim(text);
  size_t split = 0;
  while (split < text.size() && (std::isdigit(static_cast<unsigned char>(text[split])) || text[split] == '.' ||
                                 text[split] == '-' || text[split] == '+' ||
                                 ((text[split] == 'e' || text[split] == 'E') && split + 1 < text.size() &&
                                  std::isdigit(static_cast<unsigned char>(text[split + 1])))))
    ++split;
  if (split == 0) return std::nullopt;
  auto number = parseFloat(text.substr(0, split));
  if (!number || !std::isfinite(*number)) return std::nullopt;
  std::string unit = vantrel::asciiLower(text.substr(split));
  static constexpr std::pair<const char*, Unit> kUnits[] = {
      {"", Unit::None},  {"px", Unit::Px},   {"dp", Unit::Dp},   {"em", Unit::Em},         {"rem", Unit::Rem},
      {"%", Unit::Percent}, {"deg", Unit::Deg}, {"rad", Unit::Rad}, {"s", Unit::Seconds}};
  for (auto [name, u] : kUnits)
    if (unit == name) return std::pair{*number, u};
  if (unit == "ms") return std::pair{*number / 1000.f, Unit::Seconds};
  return std::nullopt;
}

bool parseProperty(std::string_view name, std::string_view value, Declarations& out, std::string& error) {
  using P = PropertyId;
  std::string key = vantrel::asciiLower(trim(name));
  value = trim(value);
  if (value.ends_with("!important")) value = trim(value.substr(0, value.size() - 10));
  if (auto id = findProperty(key)) return parseInto(*id, value, out, error);
  static constexpr PropertyId kMargin[4] = {P::MarginTop, P::MarginRight, P::MarginBottom, P::MarginLeft};
  static constexpr PropertyId kPadding[4] = {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft};
  static constexpr PropertyId kBorderWidth[4] = {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth,
                                                 P::BorderLeftWidth};
  static constexpr PropertyId kBorderColour[4] = {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor,
                                                  P::BorderLeftColor};
  static constexpr PropertyId kRadius[4] = {P::BorderTopLeftRadius, P::BorderTopRightRadius,
                                            P::BorderBottomRightRadius, P::BorderBottomLeftRadius};
  if (key == "margin") return parseBox(kMargin, value, out, error);
  if (key == "padding") return parseBox(kPadding, value, out, error);
  if (key == "border-width") return parseBox(kBorderWidth, value, out, error);
  if (key == "border-color") return parseBox(kBorderColour, value, out, error);
  if (key == "border-radius") return parseBox(kRadius, value, out, error);
  if (key == "border") return parseBorder({0, 1, 2, 3}, value, out, error);
  if (key == "border-top") return parseBorder({0}, value, out, error);
  if (key == "border-right") return parseBorder({1}, value, out, error);
  if (key == "border-bottom") return parseBorder({2}, value, out, error);
  if (key == "border-left") return parseBorder({3}, value, out, error);
  if (key == "flex") return parseFlex(value, out, error);
  // Only the colour of a background is drawn; images come from decorators.
  if (key == "background") return parseInto(P::BackgroundColor, value, out, error);
  if (key == "overflow") {
    auto words = splitValueWords(value);
    if (words.empty() || words.size() > 2) {
      error = "expected one or two values";
      return false;
    }
    Declarations parsed;
    if (!parseInto(P::OverflowX, words[0], parsed, error) ||
        !parseInto(P::OverflowY, words.back(), parsed, error))
      return false;
    out.insert(out.end(), parsed.begin(), parsed.end());
    return true;
  }
  error = "unknown property";
  return false;
}

void parseDeclarationBlock(std::string_view text, Declarations& out, std::string_view where) {
  // Split on ';' outside parentheses and quotes.
  size_t start = 0;
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ';';
    if (quote) {
      if (c == quote) quote = 0;
      if (i < text.size()) continue;
    }
    if (c == '"' || c == '\'') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    else if (c == ';' && (depth == 0 || i == text.size())) {
      std::string_view decl = trim(text.substr(start, i - start));
      start = i + 1;
      depth = 0;
      if (decl.empty()) continue;
      size_t colon = decl.find(':');
      if (colon == std::string_view::npos) {
        logMessage(LogType::Warning, "RCSS %.*s: declaration without ':' skipped: %.*s", int(where.size()),
                   where.data(), int(std::min<size_t>(decl.size(), 80)), decl.data());
        continue;
      }
      std::string_view name = trim(decl.substr(0, colon));
      std::string_view value = trim(decl.substr(colon + 1));
      std::string error;
      if (!parseProperty(name, value, out, error)) {
        logMessage(LogType::Warning, "RCSS %.*s: property '%.*s' skipped: %s", int(where.size()), where.data(),
                   int(std::min<size_t>(name.size(), 80)), name.data(), error.c_str());
      }
    }
  }
}

}  // namespace vantrel::rml
