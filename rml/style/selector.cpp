#include "rml/style/selector.h"

#include <cctype>
#include <charconv>

#include "rml/dom/element.h"

namespace vantrel::rml {
namespace {

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

std::string readName(std::string_view text, size_t& i) {
  size_t start = i;
  while (i < text.size() && isNameChar(text[i])) ++i;
  return std::string(text.substr(start, i - start));
}

// "an+b", "n", "-n+3", "5", "odd", "even" into a and b.
bool parseNth(std::string_view arg, int& a, int& b) {
  std::string t;
  for (char c : arg)
    if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "odd") return a = 2, b = 1, true;
  if (t == "even") return a = 2, b = 0, true;
  auto number = [](std::string_view s, int& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
  };
  size_t n = t.find('n');
  if (n == std::string::npos) return a = 0, number(t, b);
  std::string_view head = std::string_view(t).substr(0, n), tail = std::string_view(t).substr(n + 1);
  if (head.empty() || head == "+") a = 1;
  else if (head == "-") a = -1;
  else if (!number(head, a)) return false;
  b = 0;
  return tail.empty() || ((tail.front() == '+' || tail.front() == '-') && number(tail, b));
}

bool parseCompound(std::string_view text, size_t& i, CompoundSelector& out, std::string& error) {
  bool any = false;
  if (i < text.size() && text[i] == '*') {
    ++i;
    any = true;
  } else if (i < text.size() && isNameChar(text[i])) {
    out.tag = readName(text, i);
    for (char& c : out.tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    any = true;
  }
  while (i < text.size()) {
    char c = text[i];
    if (c == '#' || c == '.') {
      ++i;
      std::string name = readName(text, i);
      if (name.empty()) {
        error = "empty name after '" + std::string(1, c) + "'";
        return false;
      }
      if (c == '#') out.id = name;
      else out.classes.push_back(name);
    } else if (c == ':') {
      ++i;
      std::string name = readName(text, i);
      if (name == "hover") out.pseudo |= kPseudoHover;
      else if (name == "active") out.pseudo |= kPseudoActive;
      else if (name == "focus") out.pseudo |= kPseudoFocus;
      else if (name == "first-child") out.firstChild = true;
      else if (name == "last-child") out.lastChild = true;
      else if (name == "nth-child" && i < text.size() && text[i] == '(') {
        size_t close = text.find(')', i);
        if (close == std::string_view::npos || !parseNth(text.substr(i + 1, close - i - 1), out.nthA, out.nthB)) {
          error = "bad :nth-child argument";
          return false;
        }
        out.hasNth = true;
        i = close + 1;
      } else {
        error = "unsupported pseudo-class ':" + name + "'";
        return false;
      }
    } else if (c == '[') {
      size_t close = text.find(']', i);
      if (close == std::string_view::npos) {
        error = "unclosed '['";
        return false;
      }
      std::string_view inner = text.substr(i + 1, close - i - 1);
      i = close + 1;
      AttributeTest test;
      size_t eq = inner.find('=');
      std::string_view name = eq == std::string_view::npos ? inner : inner.substr(0, eq);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      if (name.empty() || !isNameChar(name.back()) || name.find_first_of("~|^$*") != std::string_view::npos) {
        error = "unsupported attribute test '[" + std::string(inner) + "]'";
        return false;
      }
      test.name = std::string(name);
      if (eq != std::string_view::npos) {
        std::string_view value = inner.substr(eq + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
          value = value.substr(1, value.size() - 2);
        test.value = std::string(value);
        test.hasValue = true;
      }
      out.attributes.push_back(std::move(test));
    } else {
      break;
    }
    any = true;
  }
  if (!any) error = "expected a selector";
  return any;
}

bool matchFrom(const Selector& selector, int part, const Element* element) {
  // `element` matched parts[part + 1]; find an ancestor for parts[part].
  if (part < 0) return true;
  Combinator comb = selector.combinators[part];
  if (comb == Combinator::Adjacent) {
    // Text between two elements does not separate them.
    const Element* e = element->GetPreviousSibling();
    while (e && e->isText()) e = e->GetPreviousSibling();
    return e && matchesCompound(selector.parts[part], *e) && matchFrom(selector, part - 1, e);
  }
  for (const Element* e = element->GetParentNode(); e; e = e->GetParentNode()) {
    if (matchesCompound(selector.parts[part], *e) && matchFrom(selector, part - 1, e)) return true;
    if (comb == Combinator::Child) return false;
  }
  return false;
}

}  // namespace

bool parseSelector(std::string_view text, Selector& out, std::string& error) {
  out = {};
  size_t i = 0;
  auto skipSpace = [&] {
    bool skipped = false;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      skipped = true;
    }
    return skipped;
  };
  skipSpace();
  while (true) {
    CompoundSelector compound;
    if (!parseCompound(text, i, compound, error)) return false;
    out.parts.push_back(std::move(compound));
    bool space = skipSpace();
    if (i >= text.size()) break;
    if (text[i] == '>') {
      ++i;
      skipSpace();
      out.combinators.push_back(Combinator::Child);
    } else if (text[i] == '+') {
      ++i;
      skipSpace();
      out.combinators.push_back(Combinator::Adjacent);
    } else if (text[i] == '~') {
      error = "general sibling combinators are not supported";
      return false;
    } else if (space) {
      out.combinators.push_back(Combinator::Descendant);
    } else {
      error = "unexpected '" + std::string(1, text[i]) + "'";
      return false;
    }
  }
  uint32_t ids = 0, classes = 0, tags = 0;
  for (const auto& p : out.parts) {
    ids += p.id.empty() ? 0 : 1;
    classes += static_cast<uint32_t>(p.classes.size() + p.attributes.size()) + __builtin_popcount(p.pseudo) +
               (p.firstChild ? 1 : 0) + (p.lastChild ? 1 : 0) + (p.hasNth ? 1 : 0);
    tags += p.tag.empty() ? 0 : 1;
  }
  out.specificity = (std::min(ids, 255u) << 16) | (std::min(classes, 255u) << 8) | std::min(tags, 255u);
  return true;
}

bool matchesCompound(const CompoundSelector& c, const Element& e) {
  if (!c.tag.empty() && c.tag != e.GetTagName()) return false;
  if (!c.id.empty() && c.id != e.GetId()) return false;
  for (const auto& cls : c.classes)
    if (!e.IsClassSet(cls)) return false;
  if ((e.pseudoClasses() & c.pseudo) != c.pseudo) return false;
  if (c.structural()) {
    const Element* parent = e.GetParentNode();
    if (!parent || parent->isScrollbarPart(&e)) return false;
    int index = 0, count = 0;  // 1-based position among element siblings
    for (const auto& sibling : parent->children()) {
      if (sibling->isText()) continue;
      ++count;
      if (sibling.get() == &e) index = count;
    }
    if (c.firstChild && index != 1) return false;
    if (c.lastChild && index != count) return false;
    if (c.hasNth) {
      // index = a*k + b for some k >= 0.
      int diff = index - c.nthB;
      bool ok = c.nthA == 0 ? diff == 0 : (diff % c.nthA == 0 && diff / c.nthA >= 0);
      if (!ok) return false;
    }
  }
  for (const auto& a : c.attributes) {
    const std::string* value = e.findAttribute(a.name);
    if (!value) return false;
    if (a.hasValue && *value != a.value) return false;
  }
  return true;
}

bool matchesSelector(const Selector& s, const Element& e) {
  int last = static_cast<int>(s.parts.size()) - 1;
  if (last < 0 || !matchesCompound(s.parts[last], e)) return false;
  return matchFrom(s, last - 1, &e);
}

}  // namespace vantrel::rml
