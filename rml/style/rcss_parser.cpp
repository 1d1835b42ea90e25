// The RCSS grammar: comments, rule sets with selector groups, and at-rules.
// Errors skip the smallest enclosing unit (declaration, selector or block) with
// a warning, so one bad rule never blanks a whole sheet.
#include <algorithm>

#include "rml/dom/element.h"
#include "rml/log.h"
#include "rml/style/stylesheet.h"

namespace vantrel::rml {
namespace {

std::string stripComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 1;
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Index just past the '}' matching the '{' at `open`, or the end of the text.
size_t skipBlock(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    else if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return text.size();
}

int lineOf(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

}  // namespace

void StyleSheet::parse(std::string_view raw, std::string_view source) {
  std::string text = stripComments(raw);
  std::string_view t = text;
  size_t i = 0;
  while (i < t.size()) {
    size_t open = t.find_first_of("{}", i);
    if (open == std::string_view::npos) {
      if (!trim(t.substr(i)).empty())
        logMessage(LogType::Warning, "RCSS %.*s:%d: trailing text without a block ignored", int(source.size()),
                   source.data(), lineOf(t, i));
      break;
    }
    if (t[open] == '}') {
      logMessage(LogType::Warning, "RCSS %.*s:%d: unmatched '}' ignored", int(source.size()), source.data(),
                 lineOf(t, open));
      i = open + 1;
      continue;
    }
    std::string_view prelude = trim(t.substr(i, open - i));
    size_t end = skipBlock(t, open);
    bool closed = end > open + 1 && t[end - 1] == '}';
    std::string_view body = t.substr(open + 1, end - open - 1 - (closed ? 1 : 0));
    if (!closed)
      logMessage(LogType::Warning, "RCSS %.*s:%d: block not closed at end of sheet", int(source.size()),
                 source.data(), lineOf(t, open));
    i = end;
    if (prelude.starts_with("@spritesheet")) {
      parseSpriteSheet(prelude, body, std::string(source) + ":" + std::to_string(lineOf(t, open)));
      continue;
    }
    if (prelude.starts_with("@keyframes")) {
      std::string where = std::string(source) + ":" + std::to_string(lineOf(t, open));
      std::string name(trim(prelude.substr(10)));
      Keyframes frames;
      if (name.empty() || name.find_first_of(" \t\n") != std::string::npos)
        logMessage(LogType::Warning, "RCSS %s: @keyframes needs one name", where.c_str());
      else if (!parseKeyframes(body, frames, where))
        logMessage(LogType::Warning, "RCSS %s: @keyframes '%s' has no keys", where.c_str(), name.c_str());
      else
        keyframes_[name] = std::move(frames);
      continue;
    }
    if (prelude.starts_with("@")) {
      // Other at-rules (@media) are not supported; skipped whole.
      logMessage(LogType::Info, "RCSS %.*s:%d: at-rule '%.*s' skipped", int(source.size()), source.data(),
                 lineOf(t, open), int(std::min<size_t>(prelude.size(), 60)), prelude.data());
      continue;
    }
    if (body.find('{') != std::string_view::npos) {
      logMessage(LogType::Warning, "RCSS %.*s:%d: nested block skipped", int(source.size()), source.data(),
                 lineOf(t, open));
      continue;
    }
    auto declarations = std::make_shared<Declarations>();
    std::string where = std::string(source) + ":" + std::to_string(lineOf(t, open));
    parseDeclarationBlock(body, *declarations, where);
    for (std::string_view one : splitTopLevel(prelude, ',')) {
      StyleRule rule;
      std::string error;
      if (!parseSelector(one, rule.selector, error)) {
        logMessage(LogType::Warning, "RCSS %s: selector '%.*s' dropped: %s", where.c_str(),
                   int(std::min<size_t>(one.size(), 80)), one.data(), error.c_str());
        continue;
      }
      rule.declarations = declarations;
      addRule(std::move(rule));
    }
  }
}

void StyleSheet::append(const StyleSheet& other) {
  for (const StyleRule& rule : other.rules_) addRule(rule);
  for (const auto& [name, sprite] : other.sprites_) sprites_[name] = sprite;
  for (const auto& [name, frames] : other.keyframes_) keyframes_[name] = frames;
}

// @spritesheet name { src: <texture>; <sprite>: x y w h; ... } with px lengths.
void StyleSheet::parseSpriteSheet(std::string_view prelude, std::string_view body, std::string_view where) {
  std::string source;
  std::vector<std::pair<std::string, Rect>> found;
  for (std::string_view decl : splitTopLevel(body, ';')) {
    if (decl.empty()) continue;
    size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name(trim(decl.substr(0, colon)));
    std::string_view value = trim(decl.substr(colon + 1));
    if (name == "src") {
      source = std::string(value);
      continue;
    }
    auto words = splitValueWords(value);
    float v[4];
    bool ok = words.size() == 4;
    for (size_t k = 0; ok && k < 4; ++k) {
      auto nu = parseNumberWithUnit(words[k]);
      ok = nu && (nu->second == Unit::Px || nu->second == Unit::None);
      if (ok) v[k] = nu->first;
    }
    if (!ok || v[2] <= 0 || v[3] <= 0) {
      logMessage(LogType::Warning, "RCSS %.*s: sprite '%s' needs x y width height in px", int(where.size()),
                 where.data(), name.c_str());
      continue;
    }
    found.push_back({name, Rect{v[0], v[1], v[2], v[3]}});
  }
  if (source.empty()) {
    logMessage(LogType::Warning, "RCSS %.*s: %.*s has no src", int(where.size()), where.data(),
               int(prelude.size()), prelude.data());
    return;
  }
  for (auto& [name, rect] : found) sprites_[name] = Sprite{source, rect};
}

void StyleSheet::addRule(StyleRule rule) {
  uint32_t index = static_cast<uint32_t>(rules_.size());
  rule.order = index;
  for (const CompoundSelector& part : rule.selector.parts) {
    for (const AttributeTest& test : part.attributes) attributeNames_.insert(test.name);
    structural_ |= part.structural();
  }
  // "a + b" depends on the element's neighbour, as :nth-child on its place.
  for (Combinator c : rule.selector.combinators) structural_ |= c == Combinator::Adjacent;
  const CompoundSelector& key = rule.selector.parts.back();
  if (!key.id.empty()) byId_[key.id].push_back(index);
  else if (!key.classes.empty()) byClass_[key.classes.front()].push_back(index);
  else if (!key.tag.empty()) byTag_[key.tag].push_back(index);
  else universal_.push_back(index);
  rules_.push_back(std::move(rule));
}

void StyleSheet::candidates(const Element& element, std::vector<uint32_t>& out) const {
  out.clear();
  auto add = [&](const std::unordered_map<std::string, std::vector<uint32_t>>& map, const std::string& key) {
    auto it = map.find(key);
    if (it != map.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  };
  if (!element.GetId().empty()) add(byId_, element.GetId());
  for (const std::string& cls : element.classNames()) add(byClass_, cls);
  add(byTag_, element.GetTagName());
  out.insert(out.end(), universal_.begin(), universal_.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace vantrel::rml
