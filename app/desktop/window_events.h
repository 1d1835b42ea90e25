// The main window's event handling: SDL events become calls on the scene, the
// text input and the cursors, and keep the shell state (size, minimised, held
// keys and buttons) in step with the window. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/desktop/shell_state.h"

union SDL_Event;

namespace vantrel::desktop {

// Process-wide raw input counters that the start screens' input diagnostics
// show: pointer downs, ups and moves and the last pointer position.
struct RawInputCounters {
  std::atomic<int32_t> pointerDowns{0};
  std::atomic<int32_t> pointerUps{0};
  std::atomic<int32_t> pointerMoves{0};
  std::atomic<int32_t> lastX{0};
  std::atomic<int32_t> lastY{0};
};
RawInputCounters& rawInputCounters();

// Drains the event queue; true when the program was asked to quit. The first
// call for a window sets the window's minimum size; a move to another display
// sets it again.
bool pumpWindowEvents(ShellState& shell);
// Handles one event; true for a quit request.
bool handleWindowEvent(ShellState& shell, const SDL_Event& event);

// Modifier bits (1 shift, 2 control, 4 alt, 8 meta) from SDL's modifier state,
// OR-ed with the shell's extra modifier bits.
int modifierBits(uint32_t sdlModState, int32_t extra);

// Sends the scene a key-up for every held key and releases the keyboard stick.
void releaseHeldKeys(ShellState& shell);

// Whether the focus log is on (debug.vantrel.focuslog starts with '1'); read once.
bool focusLogEnabled(ShellState& shell);

// The user event that carries extra modifier bits (code = the bits).
uint32_t extraModifierEventType();

}  // namespace vantrel::desktop
