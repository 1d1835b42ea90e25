#include "ui/src/framework/element_cache.h"

#include <charconv>

#include "ui/src/framework/rml_utils.h"

namespace vantrel::ui {

namespace {

// The "scroll" descendants of an element in document order.
rml::ElementList scrollDescendants(rml::Element* element) {
  return element->GetElementsByClassName("scroll");
}

}  // namespace

void ElementCache::bind(rml::Element* newRoot) {
  root = newRoot;
  reset();
}

void ElementCache::reset() {
  savedScroll.clear();
  dropScroll = false;
  dropScrollUsed = false;
  byIdMemo.clear();
  lastContent.clear();
  lastProps.clear();
}

rml::Element* ElementCache::byId(std::string_view id) {
  auto it = byIdMemo.find(id);
  if (it != byIdMemo.end()) {
    rml::Element* kept = it->second.element.get();
    if (kept || !it->second.found) return kept;
    // The element it named was destroyed: ask again.
  }
  rml::Element* element = root ? root->GetElementById(id) : nullptr;
  Found answer{element ? element->GetObserverPtr() : rml::ObserverPtr<rml::Element>(), element != nullptr};
  byIdMemo.insert_or_assign(std::string(id), std::move(answer));
  return element;
}

std::string* ElementCache::lookup(std::unordered_map<rml::Element*, Remembered>& map, rml::Element* element) {
  auto it = map.find(element);
  if (it == map.end()) return nullptr;
  if (it->second.element.get() != element) {
    map.erase(it);
    return nullptr;
  }
  return &it->second.text;
}

void ElementCache::saveScrollOf(rml::Element* element) {
  const rml::ObserverPtr<rml::Element> owner = element->GetObserverPtr();
  if (element->GetScrollTop() > 0 || element->GetScrollLeft() > 0)
    savedScroll.push_back({owner, "@", element->GetScrollTop(), element->GetScrollLeft()});
  const rml::ElementList scrolls = scrollDescendants(element);
  for (size_t n = 0; n < scrolls.size(); ++n) {
    rml::Element* s = scrolls[n];
    if (!(s->GetScrollTop() > 0 || s->GetScrollLeft() > 0)) continue;
    std::string key = s->GetId().empty() ? "#" + std::to_string(n) : "i" + s->GetId();
    savedScroll.push_back({owner, std::move(key), s->GetScrollTop(), s->GetScrollLeft()});
  }
}

void ElementCache::setRml(rml::Element* element, const std::string& rml) {
  if (!element) return;
  if (const std::string* last = lookup(lastContent, element); last && *last == rml) return;
  std::erase_if(savedScroll, [&](const SavedScroll& s) { return s.owner.get() == element; });
  if (dropScroll)
    dropScrollUsed = true;
  else
    saveScrollOf(element);
  element->SetInnerRML(rml);
  lastContent.insert_or_assign(element, Remembered{element->GetObserverPtr(), rml});
  contentChanged = true;
}

void ElementCache::setRmlById(std::string_view id, const std::string& rml) {
  setRml(byId(id), rml);
}

void ElementCache::setText(rml::Element* element, const std::string& text) {
  if (!element) return;
  if (const std::string* last = lookup(lastContent, element); last && *last == text) return;
  element->SetInnerRML(rmlSafeText(text));
  lastContent.insert_or_assign(element, Remembered{element->GetObserverPtr(), text});
}

void ElementCache::setTextById(std::string_view id, const std::string& text) {
  setText(byId(id), text);
}

void ElementCache::setProperty(rml::Element* element, const char* name, const std::string& value) {
  if (!element || !name) return;
  std::string* stored = lookup(lastProps, element);
  if (!stored) {
    stored =
        &lastProps.insert_or_assign(element, Remembered{element->GetObserverPtr(), {}}).first->second.text;
  }
  std::string& props = *stored;
  const std::string key = std::string(name) + "=";
  const std::string entry = key + value;
  for (size_t at = 0; (at = props.find(key, at)) != std::string::npos; ++at) {
    if (at != 0 && props[at - 1] != ';') continue;
    const size_t semicolon = props.find(';', at);
    const size_t end = semicolon == std::string::npos ? props.size() : semicolon;
    if (props.compare(at, end - at, entry) == 0) return;
    props.erase(at, (semicolon == std::string::npos ? end : end + 1) - at);
    break;
  }
  props += entry + ";";
  element->SetProperty(name, value);
}

std::string ElementCache::propertiesOf(rml::Element* element) const {
  auto it = lastProps.find(element);
  return it != lastProps.end() && it->second.element.get() == element ? it->second.text : std::string();
}

void ElementCache::placeBox(rml::Element* element, const float rect[4], float scale) {
  if (!element) return;
  setProperty(element, "left", dpSnapped(rect[0], scale));
  setProperty(element, "top", dpSnapped(rect[1], scale));
  setProperty(element, "width", dpSnapped(rect[2], scale));
  setProperty(element, "height", dpSnapped(rect[3], scale));
}

void ElementCache::setClass(rml::Element* element, const char* name, bool on) {
  if (element && name) element->SetClass(name, on);
}

void ElementCache::setVisibleById(std::string_view id, bool visible) {
  if (rml::Element* element = byId(id)) element->SetClass("hidden", !visible);
}

bool ElementCache::restoreScroll() {
  if (dropScroll && dropScrollUsed) dropScroll = dropScrollUsed = false;
  bool found = false;
  for (const SavedScroll& saved : savedScroll) {
    rml::Element* owner = saved.owner.get();
    if (!owner || saved.key.empty()) continue;
    rml::Element* target = nullptr;
    if (saved.key == "@") {
      target = owner;
    } else {
      const rml::ElementList scrolls = scrollDescendants(owner);
      if (saved.key[0] == 'i') {
        const std::string_view id = std::string_view(saved.key).substr(1);
        for (rml::Element* s : scrolls)
          if (s->GetId() == id) target = s;  // the last one in document order
      } else {
        size_t index = 0;
        const char* digits = saved.key.data() + 1;
        auto [end, ec] = std::from_chars(digits, saved.key.data() + saved.key.size(), index);
        if (ec == std::errc() && index < scrolls.size()) target = scrolls[index];
      }
    }
    if (!target) continue;
    if (saved.scrollTop > 0) target->SetScrollTop(saved.scrollTop);
    if (saved.scrollLeft > 0) target->SetScrollLeft(saved.scrollLeft);
    found = true;
  }
  savedScroll.clear();
  return found;
}

}  // namespace vantrel::ui
