#include "ui/src/hud/image_names.h"

namespace vantrel::ui {

std::string_view stripImageExtension(std::string_view name) {
  if (name.size() <= 4) return name;
  if (name.ends_with(".ddj") || name.ends_with(".png")) name.remove_suffix(4);
  return name;
}

}  // namespace vantrel::ui
