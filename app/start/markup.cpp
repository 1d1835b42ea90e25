#include "app/start/markup.h"

#include "rml/dom/element.h"

namespace vantrel_app {

// The document engine's own encoder escapes exactly these four characters.
std::string escapeMarkup(std::string_view text) {
  return vantrel::rml::EncodeRml(text);
}

}  // namespace vantrel_app
