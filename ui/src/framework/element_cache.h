// A window's memo of its document: elements found by id (misses included),
// the last RML or text written into each element and the style properties
// written to it, so that rewriting the same content reaches the document
// never; and the scroll offsets inside replaced content, put back after the
// frame's layout so that rebuilt lists keep their place.
//
// Elements are held through observer pointers: one destroyed by a rebuild
// counts as unknown, so an element created later at the same address is
// written afresh and a dead scroll owner is skipped.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/catalog.h"
#include "rml/dom/element.h"
#include "rml/observer_ptr.h"

namespace vantrel::ui {

class ElementCache {
 public:
  struct SavedScroll {
    rml::ObserverPtr<rml::Element> owner;  // the element whose content was replaced
    std::string key;                       // "@", "i" + id or "#" + index among its "scroll" descendants
    float scrollTop = 0;
    float scrollLeft = 0;
  };

  // Binds to a document (or element): memo, contents, properties and saved
  // offsets dropped, dropScroll and dropScrollUsed cleared.
  void bind(rml::Element* root);
  // The same, keeping the root.
  void reset();

  // The element with that id under the root; an answer (null included) is kept
  // until the next bind or reset, unless the element it named was destroyed.
  rml::Element* byId(std::string_view id);

  // Replaces the element's inner RML unless it already holds exactly that,
  // noting scroll offsets inside it first (unless dropScroll is set).
  void setRml(rml::Element* element, const std::string& rml);
  void setRmlById(std::string_view id, const std::string& rml);
  // Writes the text made safe, unless the same raw text was written last.
  void setText(rml::Element* element, const std::string& text);
  void setTextById(std::string_view id, const std::string& text);
  // Sets one style property unless its last written value is the same.
  void setProperty(rml::Element* element, const char* name, const std::string& value);
  // left, top, width and height of a dp rectangle {x, y, w, h}, snapped to device pixels.
  void placeBox(rml::Element* element, const float rect[4], float scale);
  void setClass(rml::Element* element, const char* name, bool on);
  // Removes the class "hidden" when visible, adds it otherwise.
  void setVisibleById(std::string_view id, bool visible);
  // Puts saved offsets back; true when a saved element was found.
  bool restoreScroll();

  // Forgets the texts and RML written (Window::applyI18n), so all is written again.
  void forgetContent() { lastContent.clear(); }
  // The property entries last written to an element ("name=value;" ...).
  std::string propertiesOf(rml::Element* element) const;

  rml::Element* root = nullptr;
  bool dropScroll = false;
  bool dropScrollUsed = false;
  bool contentChanged = false;
  std::vector<SavedScroll> savedScroll;

 private:
  struct Remembered {
    rml::ObserverPtr<rml::Element> element;
    std::string text;
  };
  struct Found {
    rml::ObserverPtr<rml::Element> element;
    bool found = false;
  };
  // The remembered text of a live element; null when none (a dead entry is dropped).
  std::string* lookup(std::unordered_map<rml::Element*, Remembered>& map, rml::Element* element);
  void saveScrollOf(rml::Element* element);

  std::unordered_map<std::string, Found, game::Fnv1a64, std::equal_to<>> byIdMemo;
  std::unordered_map<rml::Element*, Remembered> lastContent;
  std::unordered_map<rml::Element*, Remembered> lastProps;
};

}  // namespace vantrel::ui
