// Encoding a frame's worth of typical intents: the record encoders against
// building the same JSON with the general Json value and dumping it.
#include <benchmark/benchmark.h>

#include "bench/support/ratios.h"
#include "core/json.h"
#include "game/intents/messages.h"

namespace {

using namespace vantrel;
namespace proto = net::proto;
using net::Json;

const std::string kOp = "6f1c2a9e-3b7d-4c55-9a10-2e8f4b6d7c01";

// A mix in the proportions play produces: moves and skills dominate, then item
// use, chat, pickups and the odd shop request.
size_t encodeRecords() {
  size_t bytes = 0;
  for (int i = 0; i < 4; ++i) {
    proto::MoveIntent move{.regionId = 24857,
                           .destinationX = 960.25 + i,
                           .destinationY = 12.5,
                           .destinationZ = 480.75,
                           .clientTick = 120000.0 + i,
                           .movement = "run"};
    bytes += proto::toJsonText(move).size();
  }
  for (int i = 0; i < 2; ++i) {
    proto::SkillIntent skill{.targetEntityId = 4711, .skillId = 1200, .clientTick = 120004.0 + i};
    bytes += proto::toJsonText(skill).size();
  }
  proto::UseItemIntent use{.operationId = kOp, .slot = 13, .quantity = 1};
  bytes += proto::toJsonText(use).size();
  proto::ChatIntent chat{.channel = "party",
                         .text = "pull the next pack on my mark",
                         .links = std::vector<proto::ChatLink>{{.slot = 20}}};
  bytes += proto::toJsonText(chat).size();
  proto::PickupIntent pickup{.lootEntityId = 99001, .clientTick = 120010};
  bytes += proto::toJsonText(pickup).size();
  proto::BuyItemIntent buy{.operationId = kOp,
                           .npcEntityId = 4294967295.0,
                           .packageCode = "PACKAGE_ITEM_HP_POTION",
                           .quantity = 50};
  bytes += proto::toJsonText(buy).size();
  return bytes;
}

size_t encodeDom() {
  size_t bytes = 0;
  for (int i = 0; i < 4; ++i) {
    Json move = Json::object();
    move.set("regionId", Json(24857.0));
    move.set("destinationX", Json(960.25 + i));
    move.set("destinationY", Json(12.5));
    move.set("destinationZ", Json(480.75));
    move.set("clientTick", Json(120000.0 + i));
    move.set("movement", Json("run"));
    bytes += move.dump().size();
  }
  for (int i = 0; i < 2; ++i) {
    Json skill = Json::object();
    skill.set("targetEntityId", Json(4711.0));
    skill.set("skillId", Json(1200.0));
    skill.set("clientTick", Json(120004.0 + i));
    bytes += skill.dump().size();
  }
  Json use = Json::object();
  use.set("operationId", Json(kOp));
  use.set("slot", Json(13.0));
  use.set("quantity", Json(1.0));
  bytes += use.dump().size();
  Json chat = Json::object();
  chat.set("channel", Json("party"));
  chat.set("text", Json("pull the next pack on my mark"));
  Json links = Json::array();
  Json link = Json::object();
  link.set("slot", Json(20.0));
  links.arrayValue.push_back(std::move(link));
  chat.set("links", std::move(links));
  bytes += chat.dump().size();
  Json pickup = Json::object();
  pickup.set("lootEntityId", Json(99001.0));
  pickup.set("clientTick", Json(120010.0));
  bytes += pickup.dump().size();
  Json buy = Json::object();
  buy.set("operationId", Json(kOp));
  buy.set("npcEntityId", Json(4294967295.0));
  buy.set("packageCode", Json("PACKAGE_ITEM_HP_POTION"));
  buy.set("quantity", Json(50.0));
  bytes += buy.dump().size();
  return bytes;
}

constexpr int kIntentsPerMix = 10;

void BM_IntentMix_Records(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes += encodeRecords();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kIntentsPerMix);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_IntentMix_Records);

void BM_IntentMix_JsonDom(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes += encodeDom();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kIntentsPerMix);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_IntentMix_JsonDom);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "intent",
                                       {{"BM_IntentMix_Records", "BM_IntentMix_JsonDom"}});
}
