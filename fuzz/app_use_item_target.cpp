// The item-use target rewrite on any text, over a small bag (a Halloween bomb
// in slot 13) and a few entities: the text is either left as it is or is the
// original with exactly one target member spliced in before its final brace,
// and only a whole JSON object is ever changed.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/actors/remote_entities.h"
#include "app/world/world_flow_rules.h"
#include "core/json.h"
#include "game/items/inventory_model.h"

namespace {

struct Fixture {
  Fixture() {
    const std::optional<vantrel::net::Json> items = vantrel::net::Json::parse(
        R"({"items":[{"slot":13,"codeName":"ITEM_ETC_HALLOWEEN_BOMB_01"},{"slot":14,"codeName":"ITEM_PET_FOOD"}]})");
    if (items) bag.apply(*items);
    for (int64_t id : {700, 702}) {
      vantrel_app::RemoteEntities::Info& info = entities.entities[id];
      info.id = id;
      info.kind = id == 700 ? "transport" : "pet";
      info.codeName = id == 700 ? "COS_C_CART_01" : "COS_P_WOLF_007";
      info.ownerId = 1;
    }
  }
  vantrel::game::InventoryModel bag;
  vantrel_app::RemoteEntities entities;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  const std::string original(reinterpret_cast<const char*>(data), size);
  for (int64_t target : {0, 5001, 700, 702}) {
    vantrel_app::UseItemTargetWorld world;
    world.inventory = &fixture.bag;
    world.entities = &fixture.entities;
    world.ownId = 1;
    world.currentTarget = target;
    world.petSelected = target == 0;
    std::string text = original;
    const bool changed = vantrel_app::addUseItemTarget(text, world);
    if (!changed) {
      if (text != original) std::abort();
      continue;
    }
    const std::string member = ",\"targetEntityId\":";
    if (text.size() <= original.size() + member.size()) std::abort();
    if (text.compare(0, original.size() - 1, original, 0, original.size() - 1) != 0) std::abort();
    if (text.back() != '}' || text.compare(original.size() - 1, member.size(), member) != 0) std::abort();
    const std::optional<vantrel::net::Json> before = vantrel::net::Json::parse(original);
    if (!before || before->type != vantrel::net::Json::Type::Object) std::abort();
  }
  return 0;
}
