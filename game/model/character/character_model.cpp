#include "game/model/character/character_model.h"

#include "game/intents/builders.h"

namespace vantrel::game {

Intent CharacterModel::assignStatIntent(const std::string& stat) const { return intents::assignStat(stat); }

}  // namespace vantrel::game
