#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {

bool warmupRenderActive = false;
bool touchLayoutSkin = true;

}  // namespace vantrel::ui
