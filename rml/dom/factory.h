// Creation of elements by tag: built-in elements, text nodes and the custom
// elements the client registers instancers for.
#pragma once

#include <memory>
#include <string>

#include "rml/dom/element.h"

namespace vantrel::rml {

class ElementInstancer {
public:
  virtual ~ElementInstancer() = default;
  virtual std::unique_ptr<Element> InstanceElement(const std::string& tag) = 0;
};

// Makes elements of type T (constructed from the tag) for a custom tag.
template <typename T>
class ElementInstancerGeneric : public ElementInstancer {
public:
  std::unique_ptr<Element> InstanceElement(const std::string& tag) override { return std::make_unique<T>(tag); }
};

class Factory {
public:
  // Registers (or, with null, removes) the instancer of a tag. The instancer
  // must outlive every element it makes and the engine's Shutdown.
  static void RegisterElementInstancer(const std::string& tag, ElementInstancer* instancer);
  // An element for `tag` (lower-cased); custom elements get their hooks run.
  static std::unique_ptr<Element> InstanceElement(const std::string& tag);
  static void clearInstancers();
};

}  // namespace vantrel::rml
