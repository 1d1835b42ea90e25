// The open NPC shop.
#pragma once

#include <cstdint>

#include "game/state/catalog.h"

namespace vantrel::game {

class ShopModel {
 public:
  bool open = false;
  uint32_t npcEntityId = 0;
  const GameCatalog* catalog = nullptr;
  int32_t changeCounter = 0;

  void reset() {
    open = false;
    npcEntityId = 0;
    ++changeCounter;
  }
};

}  // namespace vantrel::game
