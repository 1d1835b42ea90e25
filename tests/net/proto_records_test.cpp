// Record decoders: the shared reading rules, and the records of the world entry
// and the entity stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/packed_records.h"
#include "core/net/proto/records.h"

namespace vantrel::net::proto {
namespace {

template <class R>
bool ok(std::string_view json) {
  R r{};
  return decode(json, r);
}

template <class R>
R decoded(std::string_view json) {
  R r{};
  EXPECT_TRUE(decode(json, r)) << json;
  return r;
}

// One row: a text and whether it decodes, for one record type.
struct Row {
  const char* json;
  bool decodes;
};

template <class R>
void expectRows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) EXPECT_EQ(ok<R>(row.json), row.decodes) << row.json;
}

TEST(ProtoDecode, DocumentShape) {
  expectRows<ActorSnapshot>({
      {"{}", true},
      {"  {\"entityId\":1}  ", true},
      {"[]", false},
      {"null", false},
      {"5", false},
      {"\"x\"", false},
      {"", false},
      {"{\"entityId\":1} x", false},
      {"{\"entityId\":1", false},
      {"\xEF\xBB\xBF{\"entityId\":1}", true},
      {"\xEF\xBB\xBF", false},
      {"{\"charName\":\"\xFF\"}", false},  // invalid UTF-8
  });
  auto withBom = decoded<ActorSnapshot>("\xEF\xBB\xBF{\"entityId\":12,\"x\":1.5}");
  EXPECT_EQ(withBom.entityId, 12);
  EXPECT_EQ(withBom.x, 1.5);
}

TEST(ProtoDecode, NullMissingAndWrongType) {
  expectRows<ActorSnapshot>({
      {"{\"entityId\":null}", false},    // plain number
      {"{\"entityId\":\"12\"}", false},  // number as text
      {"{\"charName\":null}", true},     // optional text
      {"{\"charName\":5}", false},
      {"{\"wanted\":1}", false},  // flag as number
      {"{\"wanted\":true}", true},
      {"{\"x\":null}", false},
      {"{\"equipment\":[{\"slot\":1},5]}", false},  // one item of the wrong kind
      {"{\"equipment\":{}}", false},
      {"{\"move\":{\"destination\":5}}", false},
      {"{\"buffs\":[{\"skillCode\":5}]}", false},
      {"{\"buffs\":[{\"link\":7}]}", false},
      {"{\"hwan\":{\"active\":1}}", false},
      {"{\"helper\":{\"movement\":null}}", false},
      {"{\"unknownMember\":[1,{\"deep\":null}]}", true},
  });

  auto snap = decoded<ActorSnapshot>("{\"entityId\":1,\"charName\":null,\"move\":{\"destination\":null}}");
  EXPECT_FALSE(snap.charName);
  ASSERT_TRUE(snap.move);
  EXPECT_FALSE(snap.move->destination);
  EXPECT_EQ(snap.regionId, 0);
  EXPECT_FALSE(snap.mount);
  EXPECT_FALSE(snap.hp);
}

TEST(ProtoDecode, Numbers) {
  auto big = decoded<ActorSnapshot>("{\"entityId\":18446744073709551615}");
  EXPECT_EQ(big.entityId, 1.8446744073709552e19);
  EXPECT_EQ(decoded<ActorSnapshot>("{\"entityId\":-9223372036854775808}").entityId, -9223372036854775808.0);
  EXPECT_EQ(decoded<ActorSnapshot>("{\"entityId\":2.5e3}").entityId, 2500);
  EXPECT_FALSE(ok<ActorSnapshot>("{\"entityId\":18446744073709551616}"));
  EXPECT_FALSE(ok<ActorSnapshot>("{\"entityId\":1e400}"));
  // The first of two members with the same key wins.
  EXPECT_EQ(decoded<ActorSnapshot>("{\"entityId\":1,\"entityId\":2}").entityId, 1);
  EXPECT_TRUE(ok<ActorSnapshot>("{\"entityId\":1,\"entityId\":null}")) << "a later duplicate is never read";
}

TEST(ProtoDecode, ListsAndRawJson) {
  auto empty = decoded<ActorSnapshot>("{\"equipment\":[]}");
  ASSERT_TRUE(empty.equipment);
  EXPECT_TRUE(empty.equipment->empty());

  auto buffs = decoded<ActorSnapshot>(
      "{\"buffs\":[{\"skillCode\":\"S1\",\"modifiers\":{ \"a\" : [1, 2], \"b\" : \"x y\" },"
      "\"link\":{\"perCaster\":true}},{\"skillCode\":\"S2\",\"modifiers\":null}]}");
  ASSERT_TRUE(buffs.buffs);
  ASSERT_EQ(buffs.buffs->size(), 2u);
  const BuffRecord& b = (*buffs.buffs)[0];
  EXPECT_EQ(b.skillCode, "S1");
  EXPECT_EQ(b.modifiers, "{\"a\":[1,2],\"b\":\"x y\"}");
  ASSERT_TRUE(b.link);
  EXPECT_TRUE(b.link->perCaster);
  EXPECT_EQ(b.link->group, 0);
  EXPECT_FALSE((*buffs.buffs)[1].modifiers) << "null disengages an optional raw member";

  auto appearance = decoded<EntityAppearance>("{\"entityId\":4,\"fields\":{\"charName\" : \"Zed\"}}");
  EXPECT_EQ(appearance.fields, "{\"charName\":\"Zed\"}");
  EXPECT_EQ(decoded<EntityAppearance>("{\"fields\":null}").fields, "null");
}

TEST(ProtoDecode, SnapshotRecords) {
  auto s = decoded<ActorSnapshot>(
      "{\"entityId\":9,\"regionId\":25000,\"x\":1,\"y\":2,\"z\":3,\"heading\":0.5,"
      "\"mount\":{\"codeName\":\"HORSE\",\"asset\":{\"scale\":2}},"
      "\"hwan\":{},\"loot\":{\"ownerId\":4},\"statuses\":[{\"status\":\"burn\",\"level\":2}],"
      "\"eventZone\":{\"zoneId\":3,\"zoneName\":\"Z\",\"eventName\":\"E\",\"state\":\"open\"}}");
  EXPECT_EQ(s.regionId, 25000);
  ASSERT_TRUE(s.mount);
  EXPECT_EQ(s.mount->codeName, "HORSE");
  ASSERT_TRUE(s.mount->asset);
  EXPECT_EQ(s.mount->asset->assetId, "");
  EXPECT_EQ(s.mount->asset->scale, 2);
  EXPECT_FALSE(s.mount->flight);
  ASSERT_TRUE(s.hwan);
  EXPECT_FALSE(s.hwan->active);
  EXPECT_FALSE(s.hwan->gauge);
  ASSERT_TRUE(s.loot);
  EXPECT_EQ(s.loot->ownerId, 4);
  EXPECT_EQ(s.loot->quantity, 0);
  ASSERT_EQ(s.statuses->size(), 1u);
  EXPECT_EQ((*s.statuses)[0].level, 2);
  EXPECT_EQ(s.eventZone->state, "open");
  EXPECT_FALSE(decoded<ActorSnapshot>("{\"loot\":null}").loot);
}

TEST(ProtoDecode, EntityStream) {
  expectRows<EntitySpawn>({{"{\"serverTick\":5,\"entity\":{\"entityId\":1}}", true},
                           {"{\"entity\":null}", false},
                           {"{\"entity\":[]}", false},
                           {"{\"entity\":{\"x\":null}}", false}});
  expectRows<EntityMove>({{"{\"entityId\":1,\"move\":null}", false}, {"{\"entityId\":1}", true}});
  expectRows<MoveAccepted>({{"{\"route\":null}", false}, {"{\"route\":[5]}", false}});

  auto group = decoded<EntityGroupData>("{\"groupId\":3}");
  EXPECT_EQ(group.groupId, 3);
  EXPECT_FALSE(group.entities);
  EXPECT_FALSE(group.ids);
  EXPECT_EQ(decoded<EntityGroupEnd>("{\"groupId\":3}").groupId, 3);
  EXPECT_FALSE(ok<EntityGroupData>("{\"groupId\":3,\"entities\":[{\"entityId\":1},{\"entityId\":\"2\"}]}"));

  auto accepted = decoded<MoveAccepted>(
      "{\"requestSequence\":17,\"accepted\":true,\"route\":[{\"regionId\":1,\"x\":2,\"z\":3}]}");
  EXPECT_EQ(accepted.requestSequence, 17);
  EXPECT_TRUE(accepted.accepted);
  ASSERT_EQ(accepted.route.size(), 1u);
  EXPECT_EQ(accepted.route[0].z, 3);
  EXPECT_FALSE(accepted.partial);
  EXPECT_FALSE(accepted.deferredUntilTick);

  auto vitals = decoded<EntityVitals>("{\"entityId\":2,\"hp\":null,\"maxHp\":10}");
  EXPECT_FALSE(vitals.hp);
  EXPECT_EQ(vitals.maxHp, 10);
  EXPECT_EQ(vitals.cause, "");
}

TEST(ProtoDecode, PackedMoveTextDecodesAsEntityMove) {
  std::string p("\x01\x80\x01", 3);
  for (uint32_t v : {5u, 2u, 100u, 150u, 0u, uint32_t(-250), 550u})
    for (int i = 0; i < 4; ++i) p += char(uint8_t(v >> (8 * i)));
  auto text = decodePackedMove(p);
  ASSERT_TRUE(text);
  auto move = decoded<EntityMove>(*text);
  EXPECT_EQ(move.entityId, 5);
  EXPECT_EQ(move.move.seq, 2);
  EXPECT_EQ(move.move.fromZ, -2.5);
  EXPECT_EQ(move.move.speed, 5.5);
  EXPECT_FALSE(move.move.destination);
  EXPECT_EQ(move.move.movement, "run");
  EXPECT_FALSE(move.movement);
}

TEST(ProtoWorldEntered, EmptyObjectAndClimate) {
  auto w = decoded<WorldEntered>("{}");
  EXPECT_EQ(w.level, 0);
  EXPECT_EQ(w.exp, "");
  EXPECT_EQ(w.gold, "");
  EXPECT_FALSE(w.climate.climateId);
  EXPECT_EQ(w.climate.amount, 0);
  EXPECT_FALSE(w.gameVersion);
  EXPECT_FALSE(w.inventory);
  EXPECT_FALSE(w.charName);

  expectRows<WorldEntered>({
      {"{\"climate\":null}", false},
      {"{\"climate\":{}}", true},
      {"{\"climate\":{\"climateId\":null,\"weatherType\":2}}", true},
      {"{\"gold\":1000}", false},
      {"{\"gold\":\"123456789012345678901\"}", true},
      {"{\"exp\":5}", false},
      {"{\"hp\":null}", false},
      {"{\"guild\":{\"members\":[]}}", true},
      {"{\"guild\":{\"members\":null}}", false},
      {"{\"guild\":{\"members\":[{\"online\":1}]}}", false},
      {"{\"pickupPet\":{\"itemSlots\":[1,2]}}", false},
      {"{\"trijob\":{\"exp\":\"5\"}}", false},
      {"{\"storage\":{\"size\":10,\"items\":null}}", false},
      {"{\"inventory\":[{\"itemId\":12}]}", false},
      {"{\"inventory\":[{\"slot\":null}]}", false},
      {"{\"inventory\":[{\"magicOptions\":[3]}]}", false},
      {"{\"inventory\":[{\"gachaAward\":{\"win\":\"yes\"}}]}", false},
      {"{\"gameVersion\":{\"npcServices\":null}}", true},
  });
}

TEST(ProtoWorldEntered, FullRecord) {
  const char* text = R"({
    "gameVersion": {"id": "v1", "maximumCharacterLevel": 110, "npcServices": {"a": [1, 2]}},
    "tickRate": 20, "resumed": false,
    "climate": {"climateId": 4, "weatherType": 1, "amount": 0.5},
    "level": 42, "exp": "98765432109876543210", "gold": "9007199254740993",
    "hp": 500, "maxHp": 600, "mp": 10, "maxMp": 20,
    "inventory": [],
    "storage": {"size": 150},
    "learnedSkillIds": [1, 2, 3],
    "masteries": [ {"id": 1} ],
    "passives": {"maxHp": 600, "reflectSkillGroup": null},
    "quests": [{"questId": 7, "status": "active"}],
    "pickupPet": {"items": [], "itemSlots": {"from": 3}},
    "guild": {"guildId": 9, "name": "G", "gold": "1", "members": [{"characterId": 1, "online": true}]},
    "trijob": {"exp": 12, "jobLevels": {"1": 2}},
    "skillCooldowns": [{"skillId": 11, "remainingMs": 400}],
    "eventGuideMask": {"maskLow": 1, "maskHigh": 2},
    "entityId": 77, "charName": "Hero", "regionId": 25000, "x": 1, "z": 2,
    "buffs": [{"skillCode": "B"}]
  })";
  auto w = decoded<WorldEntered>(text);
  ASSERT_TRUE(w.gameVersion);
  EXPECT_EQ(w.gameVersion->maximumCharacterLevel, 110);
  EXPECT_EQ(w.gameVersion->npcServices, "{\"a\":[1,2]}");
  EXPECT_EQ(*w.tickRate, 20);
  EXPECT_EQ(w.resumed, false);
  EXPECT_EQ(*w.climate.climateId, 4);
  EXPECT_EQ(w.climate.amount, 0.5);
  EXPECT_EQ(w.exp, "98765432109876543210");
  EXPECT_EQ(w.gold, "9007199254740993");
  EXPECT_EQ(w.hp, 500);
  EXPECT_EQ(w.maxHp, 600);
  ASSERT_TRUE(w.inventory);
  EXPECT_TRUE(w.inventory->empty());
  EXPECT_EQ(w.storage->size, 150);
  EXPECT_TRUE(w.storage->items.empty());
  EXPECT_EQ(*w.learnedSkillIds, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(*w.masteries, "[{\"id\":1}]");
  EXPECT_FALSE(w.passives->reflectSkillGroup);
  EXPECT_EQ(w.quests->at(0).questId, 7);
  EXPECT_EQ(w.pickupPet->itemSlots->from, 3);
  EXPECT_EQ(w.pickupPet->itemSlots->to, 0);
  EXPECT_TRUE(w.guild->members.at(0).online);
  EXPECT_EQ(w.trijob->exp, 12);
  EXPECT_EQ(*w.trijob->jobLevels, "{\"1\":2}");
  ASSERT_EQ(w.skillCooldowns->size(), 1u);
  EXPECT_EQ(w.skillCooldowns->at(0).skillGroup, "");
  EXPECT_EQ(w.skillCooldowns->at(0).remainingMs, 400);
  EXPECT_EQ(w.eventGuideMask->maskHigh, 2);
  EXPECT_EQ(w.entityId, 77);
  EXPECT_EQ(*w.charName, "Hero");
  EXPECT_EQ(w.buffs->at(0).skillCode, "B");

  // The same payload as the own character's snapshot: hp and maxHp are optional there.
  auto own = decoded<ActorSnapshot>(text);
  EXPECT_EQ(own.entityId, 77);
  EXPECT_EQ(*own.hp, 500);
  EXPECT_EQ(*own.maxHp, 600);
}

}  // namespace
}  // namespace vantrel::net::proto
