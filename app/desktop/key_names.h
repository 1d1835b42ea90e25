// Key code names: keys are named by their physical position with the `code`
// values of the W3C UI Events keyboard specification ("KeyW", "Digit1",
// "ArrowLeft", "NumpadEnter"), so key bindings do not depend on the layout.
// Names are constant texts with static lifetime; null means the key has none.
#pragma once

#include <cstdint>

namespace vantrel::desktop {

// The name of a key by its SDL scancode (a USB HID position). With NumLock
// off the numpad digits and the decimal key name the navigation keys they
// stand for ("ArrowUp" for 8, "Home" for 7, "Insert" for 0, "Delete" for the
// decimal key) and numpad 5 has no name, as the system reports them then.
const char* keyNameFromScancode(int32_t scancode, bool numLockOn);

}  // namespace vantrel::desktop
