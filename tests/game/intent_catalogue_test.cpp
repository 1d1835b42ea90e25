// Golden texts of the intent catalogue: one table per group of messages, one row
// per record form, checking the code, the key order and the left-out optionals.
#include <gtest/gtest.h>

#include <cmath>

#include "game/intents/messages.h"

namespace vantrel::game {
namespace {

namespace proto = net::proto;
using namespace intents;

struct Row {
  uint16_t code;
  Intent intent;
  const char* expected;
};

void expectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(row.intent.code, row.code) << row.expected;
    EXPECT_EQ(row.intent.json, row.expected);
  }
}

const proto::AutoPotionEntry kEntry{.enabled = true, .threshold = 40, .page = 1, .slot = 2};

TEST(IntentCatalogue, QuestsAlchemyAttackBugReportBuyingChatAndGold) {
  proto::AutoPotion potions{.hp = kEntry, .mp = {.page = 2, .slot = 3, .item = "ITEM_MP"}};
  proto::AutoPotion allPotions = potions;
  allPotions.vigor = allPotions.pill = allPotions.purification = allPotions.petHp = allPotions.mountHp =
      allPotions.petHgp = allPotions.petPill = kEntry;
  const char* e = R"({"enabled":true,"threshold":40,"page":1,"slot":2})";
  std::string allText = std::string("{\"hp\":") + e + R"(,"mp":{"enabled":false,"threshold":0,"page":2,"slot":3,"item":"ITEM_MP"})" +
                        ",\"vigor\":" + e + ",\"pill\":" + e + ",\"purification\":" + e + ",\"petHp\":" + e +
                        ",\"mountHp\":" + e + ",\"petHgp\":" + e + ",\"petPill\":" + e + "}";
  EXPECT_EQ(proto::toJsonText(allPotions), allText);
  EXPECT_EQ(proto::toJsonText(potions),
            std::string("{\"hp\":") + e + R"(,"mp":{"enabled":false,"threshold":0,"page":2,"slot":3,"item":"ITEM_MP"}})");

  expectRows({
      {0x006e, makeIntent<code::AbandonQuestIntent>({.operationId = "op", .questId = 5}),
       R"({"operationId":"op","questId":5})"},
      {0x003c, makeIntent<code::AcceptQuestIntent>({.operationId = "op", .questId = 5, .npcEntityId = 9}),
       R"({"operationId":"op","questId":5,"npcEntityId":9})"},
      {0x005c, makeIntent<code::AdvanceQuestIntent>({.operationId = "op", .questId = 6, .npcEntityId = 9}),
       R"({"operationId":"op","questId":6,"npcEntityId":9})"},
      {0x0066,
       makeIntent<code::AlchemyDisjointIntent>(
           {.operationId = "op", .rondoSlot = 14, .materialSlots = {15, 16}, .all = true, .count = 3}),
       R"({"operationId":"op","rondoSlot":14,"materialSlots":[15,16],"all":true,"count":3})"},
      {0x0080, makeIntent<code::AlchemyDismantleIntent>({.operationId = "op", .targetSlot = 20, .rondoSlot = 21}),
       R"({"operationId":"op","targetSlot":20,"rondoSlot":21})"},
      {0x0065, makeIntent<code::AlchemyManufactureIntent>({.operationId = "op", .tabletSlot = 30}),
       R"({"operationId":"op","tabletSlot":30,"ingredientSlots":[]})"},
      {0x007f, makeIntent<code::AlchemyReinforceIntent>({.operationId = "op", .targetSlot = 1, .elixirSlot = 2}),
       R"({"operationId":"op","targetSlot":1,"elixirSlot":2})"},
      {0x007f,
       makeIntent<code::AlchemyReinforceIntent>(
           {.operationId = "op", .targetSlot = 1, .elixirSlot = 2, .powderSlot = 3}),
       R"({"operationId":"op","targetSlot":1,"elixirSlot":2,"powderSlot":3})"},
      {0x0082, makeIntent<code::AlchemyStoneIntent>({.operationId = "op", .targetSlot = 1, .stoneSlot = 2}),
       R"({"operationId":"op","targetSlot":1,"stoneSlot":2})"},
      {0x003a, makeIntent<code::AssignStatIntent>({.kind = "strength"}), R"({"kind":"strength"})"},
      {0x0030, makeIntent<code::AttackIntent>({.targetEntityId = 77, .clientTick = 1200}),
       R"({"targetEntityId":77,"clientTick":1200})"},
      {0x0030, makeIntent<code::AttackIntent>({.targetEntityId = 77, .clientTick = 1200, .automation = true}),
       R"({"targetEntityId":77,"clientTick":1200,"automation":true})"},
      {0x00b4, makeIntent<code::AvatarAlchemyIntent>({.operationId = "op", .targetSlot = 4, .optionName = "STR"}),
       R"({"operationId":"op","targetSlot":4,"optionName":"STR"})"},
      {0x007a, makeIntent<code::AvatarTransferIntent>({.operationId = "op", .direction = "equip", .inventorySlot = 20}),
       R"({"operationId":"op","direction":"equip","inventorySlot":20})"},
      {0x00b6, makeIntent<code::BugReportIntent>({.operationId = "op", .note = "stuck"}),
       R"({"operationId":"op","note":"stuck"})"},
      {0x00b6,
       makeIntent<code::BugReportIntent>(
           {.operationId = "op",
            .agentNetwork = proto::AgentNetworkStats{
                .avgMs = 40.5, .samples = 9, .unanswered = 1, .sendStalls = 0, .bufferedBytes = 12, .probeIntervalMs = 5000}}),
       R"({"operationId":"op","agentNetwork":{"avgMs":40.5,"samples":9,"unanswered":1,"sendStalls":0,"bufferedBytes":12,"probeIntervalMs":5000}})"},
      {0x0038, makeIntent<code::BuyItemIntent>({.operationId = "op", .npcEntityId = 9, .packageCode = "PKG", .quantity = 2}),
       R"({"operationId":"op","npcEntityId":9,"packageCode":"PKG","quantity":2})"},
      {0x0038,
       makeIntent<code::BuyItemIntent>({.operationId = "op",
                                        .npcEntityId = 9,
                                        .packageCode = "PKG",
                                        .quantity = 1,
                                        .captcha = proto::CaptchaAnswer{.token = "t", .action = "buy"}}),
       R"({"operationId":"op","npcEntityId":9,"packageCode":"PKG","quantity":1,"captcha":{"token":"t","action":"buy"}})"},
      {0x00b9, makeIntent<code::BuybackIntent>({.operationId = "op", .npcEntityId = 9, .slot = 0}),
       R"({"operationId":"op","npcEntityId":9,"slot":0})"},
      {0x00aa, makeIntent<code::CancelBuffIntent>({.skillCode = "SKILL_X"}), R"({"skillCode":"SKILL_X"})"},
      {0x00c0, makeIntent<code::ChannelSwitchIntent>({.channelId = 16}), R"({"channelId":16})"},
      {0x0040,
       makeIntent<code::ChatIntent>({.channel = "whisper",
                                     .text = "hi",
                                     .targetName = "Bob",
                                     .itemSlot = 20,
                                     .operationId = "op",
                                     .links = std::vector<proto::ChatLink>{{.slot = 20}, {.slot = 3, .container = "pet"}}}),
       R"({"channel":"whisper","text":"hi","targetName":"Bob","itemSlot":20,"operationId":"op","links":[{"slot":20},{"slot":3,"container":"pet"}]})"},
      {0x003d, makeIntent<code::CompleteQuestIntent>({.operationId = "op", .questId = 1, .npcEntityId = 2}),
       R"({"operationId":"op","questId":1,"npcEntityId":2})"},
      {0x003d,
       makeIntent<code::CompleteQuestIntent>(
           {.operationId = "op", .questId = 1, .npcEntityId = 2, .rewardItemCodeName = "ITEM_A"}),
       R"({"operationId":"op","questId":1,"npcEntityId":2,"rewardItemCodeName":"ITEM_A"})"},
      {0x007d, makeIntent<code::DropGoldIntent>({.operationId = "op", .amount = "18446744073709551615"}),
       R"({"operationId":"op","amount":"18446744073709551615"})"},
  });
}

TEST(IntentCatalogue, MovementAndWorldActions) {
  expectRows({
      {0x0020,
       makeIntent<code::MoveIntent>(
           {.stopForSequence = 41, .regionId = 24857, .destinationX = 10.5, .destinationZ = 20, .clientTick = 900}),
       R"({"stopForSequence":41,"regionId":24857,"destinationX":10.5,"destinationZ":20,"clientTick":900})"},
      {0x0020,
       makeIntent<code::MoveIntent>({.regionId = 1,
                                     .destinationX = 2,
                                     .destinationY = 3,
                                     .destinationZ = 4,
                                     .clientTick = 5,
                                     .movement = "run",
                                     .pursuitTargetId = 6}),
       R"({"regionId":1,"destinationX":2,"destinationY":3,"destinationZ":4,"clientTick":5,"movement":"run","pursuitTargetId":6})"},
      {0x0020,
       makeIntent<code::MoveIntent>(
           {.regionId = 1, .destinationX = std::nan(""), .destinationZ = 4, .clientTick = 5, .movement = "walk", .direction = 16383}),
       R"({"regionId":1,"destinationX":null,"destinationZ":4,"clientTick":5,"movement":"walk","direction":16383})"},
      {0x003b, makeIntent<code::SkillIntent>({.targetEntityId = 7, .skillId = 100, .clientTick = 9}),
       R"({"targetEntityId":7,"skillId":100,"clientTick":9})"},
      {0x003b,
       makeIntent<code::SkillIntent>({.targetEntityId = 0,
                                      .skillId = 100,
                                      .clientTick = 9,
                                      .automation = true,
                                      .destination = proto::SkillDestination{.regionId = 3, .x = 1.25, .z = 2}}),
       R"({"targetEntityId":0,"skillId":100,"clientTick":9,"automation":true,"destination":{"regionId":3,"x":1.25,"z":2}})"},
      {0x0031, makeIntent<code::PickupIntent>({.lootEntityId = 5, .clientTick = 6}), R"({"lootEntityId":5,"clientTick":6})"},
      {0x0032, makeIntent<code::ResurrectIntent>({.choice = "point"}), R"({"choice":"point"})"},
      {0x0081, makeIntent<code::FlightIntent>({.action = "takeoff", .clientTick = 3}),
       R"({"action":"takeoff","clientTick":3})"},
      {0x0081,
       makeIntent<code::FlightIntent>(
           {.action = "steer", .command = proto::FlightCommand{.heading = 1, .throttle = 0.5, .lift = -1}, .clientTick = 3}),
       R"({"action":"steer","command":{"heading":1,"throttle":0.5,"lift":-1},"clientTick":3})"},
      {0x006a, makeIntent<code::MovementModeIntent>({.movement = "run"}), R"({"movement":"run"})"},
      {0x0074, makeIntent<code::RestStateIntent>({.resting = false}), R"({"resting":false})"},
      {0x00b8, makeIntent<code::EmoteIntent>({.animationType = 4}), R"({"animationType":4})"},
      {0x0078, makeIntent<code::HwanIntent>({.active = true}), R"({"active":true})"},
      {0x006b, makeIntent<code::MountCommandIntent>({.action = "dismount"}), R"({"action":"dismount"})"},
      {0x0091, makeIntent<code::FreePvpIntent>({.requestedTeam = 2}), R"({"requestedTeam":2})"},
      {0x0079, makeIntent<code::NpcTalkIntent>({.npcEntityId = 4294967295.0, .action = "open"}),
       R"({"npcEntityId":4294967295,"action":"open"})"},
      {0x0037, makeIntent<code::TeleportIntent>({.operationId = "op", .sourceId = "12", .destinationId = "40"}),
       R"({"operationId":"op","sourceId":"12","destinationId":"40"})"},
      {0x0037,
       makeIntent<code::TeleportIntent>({.operationId = "op", .sourceId = "12", .destinationId = "40", .rentJob = 2}),
       R"({"operationId":"op","sourceId":"12","destinationId":"40","rentJob":2})"},
      {0x00ba, makeIntent<code::TeleportReadyIntent>({.regionId = 4464}), R"({"regionId":4464})"},
      {0x008b,
       makeIntent<code::MapPointTeleportIntent>({.operationId = "op", .slot = 3, .regionId = 24857, .x = 960, .z = 480}),
       R"({"operationId":"op","slot":3,"regionId":24857,"x":960,"z":480})"},
  });
}

TEST(IntentCatalogue, ItemsAndStorage) {
  expectRows({
      {0x007c, makeIntent<code::DropItemIntent>({.operationId = "op", .slot = 20}), R"({"operationId":"op","slot":20})"},
      {0x0033, makeIntent<code::InventoryMoveIntent>({.operationId = "op", .fromSlot = 20, .toSlot = 8}),
       R"({"operationId":"op","fromSlot":20,"toSlot":8})"},
      {0x007b, makeIntent<code::SplitItemIntent>({.operationId = "op", .fromSlot = 20, .toSlot = 21, .quantity = 5}),
       R"({"operationId":"op","fromSlot":20,"toSlot":21,"quantity":5})"},
      {0x00c1, makeIntent<code::InventorySortIntent>({.operationId = "op"}), R"({"operationId":"op"})"},
      {0x0034, makeIntent<code::UseItemIntent>({.operationId = "op", .slot = 13}), R"({"operationId":"op","slot":13})"},
      {0x0034,
       makeIntent<code::UseItemIntent>({.operationId = "op",
                                        .slot = 13,
                                        .quantity = 2,
                                        .targetEntityId = 3,
                                        .targetSlot = 14,
                                        .skinRefCharId = 1907,
                                        .newName = "Neo",
                                        .targetPoint = proto::UseItemTargetPoint{.regionId = 1, .x = 2, .y = 3, .z = 4},
                                        .targetObject = proto::UseItemTargetObject{.fortressId = 5, .refEventStructId = 6}}),
       R"({"operationId":"op","slot":13,"quantity":2,"targetEntityId":3,"targetSlot":14,"skinRefCharId":1907,"newName":"Neo","targetPoint":{"regionId":1,"x":2,"y":3,"z":4},"targetObject":{"fortressId":5,"refEventStructId":6}})"},
      {0x0035, makeIntent<code::SellItemIntent>({.operationId = "op", .slot = 20, .npcEntityId = 9, .quantity = 1}),
       R"({"operationId":"op","slot":20,"npcEntityId":9,"quantity":1})"},
      {0x007e, makeIntent<code::RepairItemIntent>({.operationId = "op", .npcEntityId = 9}),
       R"({"operationId":"op","npcEntityId":9})"},
      {0x007e, makeIntent<code::RepairItemIntent>({.operationId = "op", .npcEntityId = 9, .slot = 4}),
       R"({"operationId":"op","npcEntityId":9,"slot":4})"},
      {0x0036,
       makeIntent<code::StorageTransferIntent>(
           {.operationId = "op", .direction = "withdraw", .inventorySlot = 20, .storageSlot = 3}),
       R"({"operationId":"op","direction":"withdraw","inventorySlot":20,"storageSlot":3})"},
      {0x0039,
       makeIntent<code::StorageGoldIntent>({.operationId = "op", .direction = "deposit", .amount = "9007199254740993"}),
       R"({"operationId":"op","direction":"deposit","amount":"9007199254740993"})"},
  });
}

TEST(IntentCatalogue, TradeAndCommerce) {
  const std::vector<proto::MallPurchaseLine> lines{{.packageCode = "PKG_A", .quantity = 2}};
  expectRows({
      {0x0044, makeIntent<code::ExchangeRequestIntent>({.targetEntityId = 12}), R"({"targetEntityId":12})"},
      {0x0045, makeIntent<code::ExchangeRespondIntent>({.requesterEntityId = 12, .accept = true}),
       R"({"requesterEntityId":12,"accept":true})"},
      {0x0046, makeIntent<code::ExchangeOfferIntent>({.gold = "0"}), R"({"slots":[],"gold":"0"})"},
      {0x0047, makeIntent<code::ExchangeConfirmIntent>({.revision = 3}), R"({"revision":3})"},
      {0x0047, makeIntent<code::ExchangeConfirmIntent>({.revision = 3, .approve = true}),
       R"({"revision":3,"approve":true})"},
      {0x0049, makeIntent<code::StallUpdateIntent>({.title = "T", .greeting = "G", .operating = false}),
       R"({"title":"T","greeting":"G","operating":false,"listings":[]})"},
      {0x0049,
       makeIntent<code::StallUpdateIntent>(
           {.expectedRevision = 2,
            .title = "T",
            .greeting = "G",
            .operating = true,
            .currency = "vesk",
            .listings = {{.stallSlot = 0, .inventorySlot = 20, .quantity = 1, .price = "18446744073709551615"}}}),
       R"({"expectedRevision":2,"title":"T","greeting":"G","operating":true,"currency":"vesk","listings":[{"stallSlot":0,"inventorySlot":20,"quantity":1,"price":"18446744073709551615"}]})"},
      {0x004a, makeIntent<code::StallBrowseIntent>({.ownerEntityId = 8}), R"({"ownerEntityId":8})"},
      {0x004a, makeIntent<code::StallBrowseIntent>({.ownerEntityId = 8, .leave = true}),
       R"({"ownerEntityId":8,"leave":true})"},
      {0x004b,
       makeIntent<code::StallBuyIntent>(
           {.operationId = "op", .ownerEntityId = 8, .stallSlot = 1, .revision = 0, .currency = "gold"}),
       R"({"operationId":"op","ownerEntityId":8,"stallSlot":1,"revision":0,"currency":"gold"})"},
      {0x004c, makeIntent<code::StallChatIntent>({.ownerEntityId = 8, .text = "hello"}),
       R"({"ownerEntityId":8,"text":"hello"})"},
      {0x006f, makeIntent<code::SpecialtyQuotationIntent>({.npcEntityId = 30}), R"({"npcEntityId":30})"},
      {0x00b5, makeIntent<code::TradeInfoIntent>({.npcEntityId = 30}), R"({"npcEntityId":30})"},
      {0x0070,
       makeIntent<code::SpecialtySellIntent>(
           {.operationId = "op", .npcEntityId = 30, .cosId = 2, .cosSlot = 1, .quantity = 5, .expectedGold = 1500}),
       R"({"operationId":"op","npcEntityId":30,"cosId":2,"cosSlot":1,"quantity":5,"expectedGold":1500})"},
      {0x006c,
       makeIntent<code::MagicZuvPlayIntent>({.operationId = "op", .npcEntityId = 30, .cardSlot = 2, .desiredRefItemId = 99}),
       R"({"operationId":"op","npcEntityId":30,"cardSlot":2,"desiredRefItemId":99})"},
      {0x006d, makeIntent<code::MagicZuvExchangeIntent>({.operationId = "op", .npcEntityId = 30}),
       R"({"operationId":"op","npcEntityId":30})"},
      {0x0064, makeIntent<code::MallPurchaseIntent>({.operationId = "op", .betaGoldTopup = true}),
       R"({"operationId":"op","lines":[],"betaGoldTopup":true})"},
      {0x0064, makeIntent<code::MallPurchaseIntent>({.operationId = "op", .lines = lines, .payWith = "gift"}),
       R"({"operationId":"op","lines":[{"packageCode":"PKG_A","quantity":2}],"payWith":"gift"})"},
      {0x0095, makeIntent<code::MallGiftIntent>({.recipientName = "Ann", .operationId = "op", .lines = lines}),
       R"({"recipientName":"Ann","operationId":"op","lines":[{"packageCode":"PKG_A","quantity":2}]})"},
      {0x0096, makeIntent<code::MallBookmarkIntent>({.operationId = "op", .packageCode = "PKG_A", .bookmarked = false}),
       R"({"operationId":"op","packageCode":"PKG_A","bookmarked":false})"},
  });
}

TEST(IntentCatalogue, PartyGuildAndSocial) {
  expectRows({
      {0x0041, makeIntent<code::PartyInviteIntent>({.targetEntityId = 5}), R"({"targetEntityId":5})"},
      {0x0041, makeIntent<code::PartyInviteIntent>({.targetEntityId = 5, .expMode = "share", .itemMode = "free"}),
       R"({"targetEntityId":5,"expMode":"share","itemMode":"free"})"},
      {0x0042, makeIntent<code::PartyRespondIntent>({.inviterEntityId = 5, .accept = false}),
       R"({"inviterEntityId":5,"accept":false})"},
      {0x0043, makeIntent<code::PartyLeaveIntent>({}), R"({})"},
      {0x0043, makeIntent<code::PartyLeaveIntent>({.targetEntityId = -1}), R"({"targetEntityId":-1})"},
      {0x0043, makeIntent<code::PartyLeaveIntent>({.appointLeaderEntityId = 6}), R"({"appointLeaderEntityId":6})"},
      {0x0069, makeIntent<code::PartySettingsIntent>({.expMode = "free", .itemMode = "share", .allowInvite = true}),
       R"({"expMode":"free","itemMode":"share","allowInvite":true})"},
      {0x0051, makeIntent<code::GuildCreateIntent>({.operationId = "op", .npcEntityId = 9, .name = "Wolves"}),
       R"({"operationId":"op","npcEntityId":9,"name":"Wolves"})"},
      {0x0052, makeIntent<code::GuildInviteIntent>({.targetEntityId = 12}), R"({"targetEntityId":12})"},
      {0x0053, makeIntent<code::GuildRespondIntent>({.operationId = "op", .inviterEntityId = 12, .accept = true}),
       R"({"operationId":"op","inviterEntityId":12,"accept":true})"},
      {0x0054, makeIntent<code::GuildLeaveIntent>({.operationId = "op"}), R"({"operationId":"op"})"},
      {0x0059, makeIntent<code::GuildDisbandIntent>({.operationId = "op"}), R"({"operationId":"op"})"},
      {0x0094, makeIntent<code::GuildLevelUpIntent>({.operationId = "op"}), R"({"operationId":"op"})"},
      {0x0055, makeIntent<code::GuildKickIntent>({.operationId = "op", .characterId = 4294967295.0}),
       R"({"operationId":"op","characterId":4294967295})"},
      {0x0058, makeIntent<code::GuildDelegateIntent>({.operationId = "op", .characterId = 3}),
       R"({"operationId":"op","characterId":3})"},
      {0x005b, makeIntent<code::GuildDonateIntent>({.operationId = "op", .amount = 100}),
       R"({"operationId":"op","amount":100})"},
      {0x005d, makeIntent<code::GuildStorageOpenIntent>({.npcEntityId = 9}), R"({"npcEntityId":9})"},
      {0x005e,
       makeIntent<code::GuildStorageTransferIntent>(
           {.operationId = "op", .direction = "deposit", .inventorySlot = 20, .guildSlot = 1, .expectedItemId = "777"}),
       R"({"operationId":"op","direction":"deposit","inventorySlot":20,"guildSlot":1,"expectedItemId":"777"})"},
      {0x0060, makeIntent<code::GuildNoticeIntent>({.operationId = "op", .title = "T", .comment = "C"}),
       R"({"operationId":"op","title":"T","comment":"C"})"},
      {0x009d, makeIntent<code::GuildRecallRespondIntent>({.operationId = "op", .recallId = "r1", .accept = false}),
       R"({"operationId":"op","recallId":"r1","accept":false})"},
      {0x00d8, makeIntent<code::GuildCrestIntent>({.operationId = "op", .action = "delete", .slot = 20, .itemId = "5"}),
       R"({"operationId":"op","action":"delete","slot":20,"itemId":"5"})"},
      {0x00d8,
       makeIntent<code::GuildCrestIntent>(
           {.operationId = "op", .scope = "union", .action = "register", .slot = 20, .itemId = "5", .pixels = "AAAA"}),
       R"({"operationId":"op","scope":"union","action":"register","slot":20,"itemId":"5","pixels":"AAAA"})"},
      {0x00d9, makeIntent<code::GuildCrestRequest>({.keys = {"g:1", "u:2"}}), R"({"keys":["g:1","u:2"]})"},
      {0x0097, makeIntent<code::FriendIntent>({.operationId = "op", .action = "sync"}),
       R"({"operationId":"op","action":"sync"})"},
      {0x0097, makeIntent<code::FriendIntent>({.operationId = "op", .action = "request", .targetName = "Bob"}),
       R"({"operationId":"op","action":"request","targetName":"Bob"})"},
      {0x0097,
       makeIntent<code::FriendIntent>(
           {.operationId = "op", .action = "respond", .requesterCharacterId = 3, .accept = true}),
       R"({"operationId":"op","action":"respond","requesterCharacterId":3,"accept":true})"},
      {0x0097, makeIntent<code::FriendIntent>({.operationId = "op", .action = "remove", .friendCharacterId = 4}),
       R"({"operationId":"op","action":"remove","friendCharacterId":4})"},
      {0x0098, makeIntent<code::WhisperBlockIntent>({.operationId = "op", .action = "add", .targetName = "Eve"}),
       R"({"operationId":"op","action":"add","targetName":"Eve"})"},
      {0x0099,
       makeIntent<code::MemoIntent>({.operationId = "op", .action = "send", .targetName = "Ann", .message = "hi"}),
       R"({"operationId":"op","action":"send","targetName":"Ann","message":"hi"})"},
      {0x0099, makeIntent<code::MemoIntent>({.operationId = "op", .action = "read", .memoId = 12}),
       R"({"operationId":"op","action":"read","memoId":12})"},
  });
}

TEST(IntentCatalogue, CompanionsJobsAndSkillTraining) {
  expectRows({
      {0x004d, makeIntent<code::PetCommandIntent>({.operationId = "op", .cosId = 2, .action = "summon"}),
       R"({"operationId":"op","cosId":2,"action":"summon"})"},
      {0x004d, makeIntent<code::PetCommandIntent>({.operationId = "op", .cosId = 2, .action = "rename", .name = "Rex"}),
       R"({"operationId":"op","cosId":2,"action":"rename","name":"Rex"})"},
      {0x004e, makeIntent<code::PetPickupIntent>({.cosId = 2, .lootEntityId = 50}), R"({"cosId":2,"lootEntityId":50})"},
      {0x004f, makeIntent<code::PetTransferIntent>({.operationId = "op", .cosId = 2, .direction = "sort"}),
       R"({"operationId":"op","cosId":2,"direction":"sort"})"},
      {0x004f,
       makeIntent<code::PetTransferIntent>({.operationId = "op", .cosId = 2, .direction = "deposit", .inventorySlot = 20}),
       R"({"operationId":"op","cosId":2,"direction":"deposit","inventorySlot":20})"},
      {0x004f,
       makeIntent<code::PetTransferIntent>(
           {.operationId = "op", .cosId = 2, .direction = "move", .petSlot = 1, .targetSlot = 4}),
       R"({"operationId":"op","cosId":2,"direction":"move","petSlot":1,"targetSlot":4})"},
      {0x0071, makeIntent<code::GrowthPetCommandIntent>({.operationId = "op", .cosId = 0, .action = "unsummon"}),
       R"({"operationId":"op","cosId":0,"action":"unsummon"})"},
      {0x0071,
       makeIntent<code::GrowthPetCommandIntent>({.operationId = "op", .cosId = 3, .action = "attack", .targetEntityId = 77}),
       R"({"operationId":"op","cosId":3,"action":"attack","targetEntityId":77})"},
      {0x0061,
       makeIntent<code::TransportTransferIntent>({.operationId = "op", .cosId = 4, .direction = "deposit", .sourceSlot = 20}),
       R"({"operationId":"op","cosId":4,"direction":"deposit","sourceSlot":20})"},
      {0x0061,
       makeIntent<code::TransportTransferIntent>(
           {.operationId = "op", .cosId = 4, .direction = "move", .sourceSlot = 1, .targetSlot = 0}),
       R"({"operationId":"op","cosId":4,"direction":"move","sourceSlot":1,"targetSlot":0})"},
      {0x0062, makeIntent<code::TransportCommandIntent>({.operationId = "op", .cosId = 4, .action = "mount"}),
       R"({"operationId":"op","cosId":4,"action":"mount"})"},
      {0x0056, makeIntent<code::TrijobJoinIntent>({.operationId = "op", .npcEntityId = 9, .jobType = 2}),
       R"({"operationId":"op","npcEntityId":9,"jobType":2})"},
      {0x0057, makeIntent<code::TrijobLeaveIntent>({.operationId = "op", .npcEntityId = 9}),
       R"({"operationId":"op","npcEntityId":9})"},
      {0x0090, makeIntent<code::TrijobRankingIntent>({.npcEntityId = 9, .rankType = 1}),
       R"({"npcEntityId":9,"rankType":1})"},
      {0x00bb, makeIntent<code::TrijobPenaltyIntent>({.npcEntityId = 9, .operationId = "op", .kind = "fine"}),
       R"({"npcEntityId":9,"operationId":"op","kind":"fine"})"},
      {0x003e, makeIntent<code::LearnSkillIntent>({.operationId = "op", .group = "SKILL_A"}),
       R"({"operationId":"op","group":"SKILL_A"})"},
      {0x003f, makeIntent<code::RaiseMasteryIntent>({.operationId = "op", .masteryId = 257}),
       R"({"operationId":"op","masteryId":257})"},
      {0x00a0,
       makeIntent<code::WithdrawSkillIntent>({.operationId = "op", .group = "SKILL_A", .targetLevel = 2, .mode = "mall"}),
       R"({"operationId":"op","group":"SKILL_A","targetLevel":2,"mode":"mall"})"},
      {0x00a1,
       makeIntent<code::WithdrawMasteryIntent>({.operationId = "op", .masteryId = 257, .targetLevel = 10, .mode = "mall"}),
       R"({"operationId":"op","masteryId":257,"targetLevel":10,"mode":"mall"})"},
  });
}

}  // namespace
}  // namespace vantrel::game
