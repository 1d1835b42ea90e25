// The desktop kit seen from the UI core: the desktop layout's window groups,
// names and default places live in the kit above the UI, which the shell
// installs before the UI starts. Without a kit the desktop pieces are absent.
#pragma once

#include <string>

#include "ui/src/framework/window_id.h"

namespace vantrel::ui {

class DesktopKit {
 public:
  virtual ~DesktopKit() = default;
  // The windows that share the desktop main popup.
  virtual bool isMainPopupWindow(WindowId id) const = 0;
  // The name a window's position is stored under; empty for none.
  virtual std::string pcWindowName(WindowId id) const = 0;
  // The default desktop position (dp) of a window; false for none.
  virtual bool pcDefaultWindowPosition(WindowId id, float widthDp, float heightDp, float* x,
                                       float* y) const = 0;
};

// The installed kit (not owned); null when none.
void setDesktopKit(const DesktopKit* kit);
const DesktopKit* desktopKit();

}  // namespace vantrel::ui
