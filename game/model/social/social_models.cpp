#include "game/model/social/social_models.h"

namespace vantrel::game {

FortressNotices fortressItemNotices(const std::array<uint8_t, 4>& t) {
  if (t[0] == 3 && t[1] == 3 && t[2] == 3) {
    if (t[3] == 6) return {"UIIT_MSG_FORT_SUMMONMON_SET_WINDOW", "UIIT_MSG_FORT_SUMMONMON_SET_COMPLETE"};
    if (t[3] == 7) return {"UIIT_MSG_FORT_GUARD_SET_WINDOW", "UIIT_MSG_FORT_GUARD_SET_COMPLETE"};
  }
  return {};
}

}  // namespace vantrel::game
