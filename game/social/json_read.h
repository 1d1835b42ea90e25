// The social models read message members with the game's shared readers.
#pragma once

#include "game/data/json_read.h"

namespace vantrel::game {
namespace social_json = json_read;
}  // namespace vantrel::game
