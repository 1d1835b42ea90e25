#include "ui/src/hud/buff_texts.h"

namespace vantrel::ui {

float buffDurationSeconds(const std::string&, const std::string&) {
  return 0.0f;
}

}  // namespace vantrel::ui
