// Fuzz target: a quest log fed any JSON payload, over a small quest catalog,
// and every question asked of it.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json.h"
#include "game/data/quest_log.h"

namespace {

const vantrel::game::QuestCatalog& catalog() {
  static const vantrel::game::QuestCatalog instance = [] {
    vantrel::game::QuestCatalog c;
    c.parse(R"js([
      {"i":1,"c":"QNO_EU_HORSE_1","ob":[{"ty":"talk","tx":"Talk (%d)","rq":1},{"ty":"deliver","tx":"Bring %d","rq":3}]},
      {"i":2,"c":"QNO_SD_HW_018","om":"parallel-bitset","ct":"Left %d","ob":[{"ty":"deliver","rq":2},{"ty":"kill","rq":9}]},
      {"i":3,"c":"QNO_MUTATE","sp":"timed-item-mutation","ob":[{"tx":"Wait %d","rq":600}]},
      {"i":4,"c":"QNO_DAILY","al":1,"rt":true,"rq":["QNO_EU_HORSE_1"],"ra":["QNO_MUTATE","QNO_NONE"]},
      {"i":5,"c":"QNO_EMPTY","ct":"%d"}
    ])js");
    return c;
  }();
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto payload = vantrel::net::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!payload) return 0;
  vantrel::game::QuestLog log;
  log.catalog = &catalog();
  const int32_t before = log.changeCounter;
  log.apply(*payload);
  log.apply(*payload);
  if (payload->type == vantrel::net::Json::Type::Object && log.changeCounter != before + 2) __builtin_trap();
  for (const auto& state : log.states) {
    if (state.questId == 0) __builtin_trap();
    log.trackedQuestId = state.questId;
    if (const auto* d = catalog().find(uint32_t(state.questId))) {
      vantrel::game::describeQuestProgress(*d, state);
      vantrel::game::isMovingQuest(*d, state);
      vantrel::game::QuestCatalog::mutationSeconds(*d, state);
    }
  }
  log.trackedOrFirstActive();
  for (const auto& d : catalog().definitions()) log.isAvailable(d, 50, 1.7e12);
  log.refuseTeleport(0);
  log.refuseTeleport(1e300);
  return 0;
}
