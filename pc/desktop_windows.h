// The desktop layout's window rules: which windows share the main popup, the
// names their positions are stored under and their default places; and the
// kit the UI core reaches them through.
//
// FIXME: window names, default positions and hotkeys are none so far; they
// come with the desktop kit's own windows and key map.
#pragma once

#include <cstdint>
#include <string>

#include "ui/src/framework/window_id.h"
#include "ui/src/system/desktop_kit.h"

namespace vantrel::ui {

// Bag, character, skills, party, quests and actions: the main popup's pages.
bool isMainPopupWindow(WindowId id);
// The name a window's position is stored under; empty for none.
std::string pcWindowName(WindowId id);
// The default desktop position of a window; false for none.
bool pcDefaultWindowPosition(WindowId id, float widthDp, float heightDp, float* x, float* y);
// The desktop hotkeys over the shortcut host; true when the key was used.
bool pcHotkeyAction(pc::ShortcutHost& host, const std::string& code, bool down, bool repeat, uint8_t mods,
                    const char context[3]);

}  // namespace vantrel::ui

namespace vantrel::pc {

// The kit over the functions above; install it with ui::setDesktopKit.
const ui::DesktopKit& desktopKit();

}  // namespace vantrel::pc
