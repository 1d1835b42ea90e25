// Fuzz target: the MoveAccepted reader the world scene hands move answers to,
// then the local player's and the combat controller's handling of the answer.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/actors/local_player.h"
#include "app/combat/combat_controller.h"
#include "core/net/proto/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel::net::proto::MoveAccepted answer{};
  if (!vantrel::net::proto::decode(text, answer)) return 0;
  vantrel_app::LocalPlayer player;
  player.onMoveAccepted(answer);
  vantrel_app::CombatController combat;
  combat.pursuit.active = true;
  combat.pursuit.requestSequence = 3;
  const bool refused = combat.onMoveAnswer(static_cast<int64_t>(answer.requestSequence), answer.accepted,
                                           answer.partial.value_or(false), 1.0);
  if (refused && answer.accepted) std::abort();
  return 0;
}
