#include "rml/dom/factory.h"

#include "rml/controls/form_controls.h"

#include <cctype>
#include <map>

namespace vantrel::rml {
namespace {
std::map<std::string, ElementInstancer*>& instancers() {
  static std::map<std::string, ElementInstancer*> map;
  return map;
}
}  // namespace

void Factory::RegisterElementInstancer(const std::string& tag, ElementInstancer* instancer) {
  std::string key = tag;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (instancer) instancers()[key] = instancer;
  else instancers().erase(key);
}

std::unique_ptr<Element> Factory::InstanceElement(const std::string& tag) {
  if (tag == "#text") return std::make_unique<ElementText>();
  auto it = instancers().find(tag);
  if (it != instancers().end()) {
    if (std::unique_ptr<Element> custom = it->second->InstanceElement(tag)) {
      custom->setCustomHooks(true);
      return custom;
    }
  }
  if (tag == "input") return std::make_unique<ElementFormControlInput>(tag);
  if (tag == "textarea") return std::make_unique<ElementFormControlTextArea>(tag);
  return std::make_unique<Element>(tag);
}

void Factory::clearInstancers() { instancers().clear(); }

}  // namespace vantrel::rml
