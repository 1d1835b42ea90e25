// Where a quest leads next: the code names of the targets of a quest's
// current step (talk partners, delivery recipients, monsters), used by the
// bot's quest routing and by the windows that name them.
#pragma once

#include <string>
#include <vector>

#include "game/data/quest_catalog.h"
#include "game/data/quest_log.h"

namespace vantrel::game {

// The targets of the current step for this progress (sequential quests: the
// objective at `step`; parallel quests: every objective whose bit is clear),
// repeats kept; when the step lists none, the targets of every objective.
std::vector<std::string> questTargetCodes(const QuestDefinition& quest, const QuestState& progress);

}  // namespace vantrel::game
