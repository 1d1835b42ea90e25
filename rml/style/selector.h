// Selectors: compounds of tag, id, classes, attribute tests and pseudo-classes,
// joined by descendant and child combinators; matched right to left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::rml {

class Element;

enum PseudoClass : uint8_t {
  kPseudoHover = 1,
  kPseudoActive = 2,
  kPseudoFocus = 4,
};

struct AttributeTest {
  std::string name;
  std::string value;
  bool hasValue = false;
};

struct CompoundSelector {
  std::string tag;  // empty: any
  std::string id;
  std::vector<std::string> classes;
  std::vector<AttributeTest> attributes;
  uint8_t pseudo = 0;
  // Structural pseudo-classes: :first-child, :last-child and :nth-child(an+b)
  // (also "odd" and "even"), counted over element siblings.
  bool firstChild = false;
  bool lastChild = false;
  bool hasNth = false;
  int nthA = 0;
  int nthB = 0;
  bool structural() const { return firstChild || lastChild || hasNth; }
};

// Adjacent: the element right before, under the same parent ("a + b").
enum class Combinator : uint8_t { Descendant, Child, Adjacent };

// (ids, classes + attributes + pseudo-classes, tags) packed into one number.
using Specificity = uint32_t;

struct Selector {
  std::vector<CompoundSelector> parts;  // left to right
  std::vector<Combinator> combinators;  // combinators[i] joins parts[i] and parts[i + 1]
  Specificity specificity = 0;
};

// Parses one selector (no commas). False with `error` filled on syntax the
// engine does not know (the rule is then dropped with a warning).
bool parseSelector(std::string_view text, Selector& out, std::string& error);

bool matchesCompound(const CompoundSelector& compound, const Element& element);
bool matchesSelector(const Selector& selector, const Element& element);

}  // namespace vantrel::rml
