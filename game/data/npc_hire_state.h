// The NPC the player currently talks to, with its fortress hire facts.
#pragma once

#include <cstdint>

namespace vantrel::game {

struct NpcHireState {
  bool isOpen = false;
  bool rolesCleared = false;
  int32_t fortressId = 0;
  int32_t taxRatio = 0;
  bool dirty = false;
  int32_t changeCounter = 0;
  int32_t npcEntityId = 0;
  int32_t npcRef = 0;

  void open(int entityId, int ref, bool cleared, int fortress, int tax) {
    rolesCleared = cleared;
    isOpen = true;
    fortressId = fortress < 1 ? 0 : fortress;
    taxRatio = (fortressId > 0 && tax > 0) ? tax : 0;
    ++changeCounter;
    npcEntityId = entityId;
    npcRef = ref;
  }
  bool notHiredArmed() const { return isOpen && rolesCleared; }
  void reset() {
    ++changeCounter;
    isOpen = false;
    rolesCleared = false;
  }
};

// Closes a change: when the dirty flag is set, counts the change and clears it.
template <class State>
void bumpIfDirty(State& state) {
  if (!state.dirty) return;
  ++state.changeCounter;
  state.dirty = false;
}

}  // namespace vantrel::game
