// The ways back that the death dialog offers, and the resurrect request of the
// chosen one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/intents/intent.h"

namespace vantrel::game {

struct ResurrectOption {
  std::string key;       // text key of the button
  std::string choice;    // the word sent to the server
  std::string fallback;  // English text when the key has none
};

// Standing-only: the standing option alone. Otherwise the point option, then
// the help option when `deathValue` is above 10, else the standing option.
std::vector<ResurrectOption> resurrectionOptions(int deathValue, bool standingOnly);

// ResurrectIntent {"choice": word} for "point" and "standing"; the empty
// intent (not sent) for any other word, "help" included.
Intent resurrectIntent(std::string_view choice);

}  // namespace vantrel::game
