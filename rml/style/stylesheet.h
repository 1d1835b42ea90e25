// A parsed style sheet: rules in source order, indexed by the key of their
// rightmost compound (id, then class, then tag) so matching looks only at rules
// that can apply to an element.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rml/style/animation.h"
#include "rml/style/computed_style.h"
#include "rml/style/property.h"
#include "rml/style/selector.h"

namespace vantrel::rml {

struct StyleRule {
  Selector selector;
  std::shared_ptr<const Declarations> declarations;  // shared by the selectors of one group
  uint32_t order = 0;                                // source order across the sheet
};

class StyleSheet {
public:
  // Parses RCSS text and appends its rules. `source` names the sheet in log lines.
  void parse(std::string_view text, std::string_view source);
  // Appends the rules of another sheet after this one's (later sheets win ties).
  void append(const StyleSheet& other);

  const std::vector<StyleRule>& rules() const { return rules_; }
  // Indices of rules that may match `element`, in ascending order.
  void candidates(const Element& element, std::vector<uint32_t>& out) const;
  // True when some selector tests this attribute, so changing it can change style.
  bool testsAttribute(const std::string& name) const { return attributeNames_.count(name) != 0; }
  // True when some selector depends on an element's place among its siblings.
  bool testsStructure() const { return structural_; }
  // Sprites of the sheet's @spritesheet blocks by sprite name.
  const SpriteMap& sprites() const { return sprites_; }
  // The sheet's @keyframes blocks by name (a later block of one name wins).
  const KeyframesMap& keyframes() const { return keyframes_; }

private:
  void addRule(StyleRule rule);
  void parseSpriteSheet(std::string_view prelude, std::string_view body, std::string_view where);

  std::vector<StyleRule> rules_;
  std::unordered_map<std::string, std::vector<uint32_t>> byId_, byClass_, byTag_;
  std::vector<uint32_t> universal_;
  std::unordered_set<std::string> attributeNames_;
  SpriteMap sprites_;
  KeyframesMap keyframes_;
  bool structural_ = false;
};

}  // namespace vantrel::rml
