#include "game/data/resurrection.h"

#include "game/intents/messages.h"

namespace vantrel::game {
namespace {

ResurrectOption standing() {
  return {"UIIT_MSG_MSGBOX_REBIRTH_STANDING_BUTTON", "standing", "Resurrect here"};
}
ResurrectOption point() {
  return {"UIIT_MSG_MSGBOX_REBIRTH_POINT_BUTTON", "point", "Return to resurrection point"};
}
ResurrectOption help() {
  return {"UIIT_MSG_MSGBOX_REBIRTH_HELP_BUTTON", "help", "Waiting for other player's help."};
}

}  // namespace

std::vector<ResurrectOption> resurrectionOptions(int deathValue, bool standingOnly) {
  if (standingOnly) return {standing()};
  return {point(), deathValue > 10 ? help() : standing()};
}

Intent resurrectIntent(std::string_view choice) {
  if (choice != "point" && choice != "standing") return {};
  net::proto::ResurrectIntent record;
  record.choice = std::string(choice);
  return intents::makeIntent<intents::code::ResurrectIntent>(record);
}

}  // namespace vantrel::game
