// The records of the client's requests to the game server, one plain struct
// per record, members named after their JSON keys and declared in key order.
// Numbers are doubles (ids, slots and counts too; callers convert exactly);
// optional members are left out of the JSON when empty. Several messages share
// one record (see messages.h). encode.h writes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/intents/encode.h"

namespace vantrel::net::proto {


// ---- Shared parts ----

#define VANTREL_INTENT_CAPTCHAANSWER(F) \
  F(std::string, token) F(std::string, action) F(std::optional<double>, version)
VANTREL_INTENT_RECORD(CaptchaAnswer, VANTREL_INTENT_CAPTCHAANSWER)
#define VANTREL_INTENT_CHATLINK(F) F(double, slot) F(std::optional<std::string>, container)
VANTREL_INTENT_RECORD(ChatLink, VANTREL_INTENT_CHATLINK)
#define VANTREL_INTENT_AUTOPOTIONENTRY(F) \
  F(bool, enabled) F(double, threshold) F(double, page) F(double, slot) \
  F(std::optional<std::string>, item)
VANTREL_INTENT_RECORD(AutoPotionEntry, VANTREL_INTENT_AUTOPOTIONENTRY)
#define VANTREL_INTENT_AUTOPOTION(F) \
  F(AutoPotionEntry, hp) F(AutoPotionEntry, mp) F(std::optional<AutoPotionEntry>, vigor) \
  F(std::optional<AutoPotionEntry>, pill) \
  F(std::optional<AutoPotionEntry>, purification) \
  F(std::optional<AutoPotionEntry>, petHp) F(std::optional<AutoPotionEntry>, mountHp) \
  F(std::optional<AutoPotionEntry>, petHgp) F(std::optional<AutoPotionEntry>, petPill)
VANTREL_INTENT_RECORD(AutoPotion, VANTREL_INTENT_AUTOPOTION)
#define VANTREL_INTENT_AGENTNETWORKSTATS(F) \
  F(std::optional<double>, lastMs) F(std::optional<double>, avgMs) \
  F(std::optional<double>, minMs) F(std::optional<double>, maxMs) F(double, samples) \
  F(double, unanswered) F(double, sendStalls) F(double, bufferedBytes) \
  F(double, probeIntervalMs)
VANTREL_INTENT_RECORD(AgentNetworkStats, VANTREL_INTENT_AGENTNETWORKSTATS)
#define VANTREL_INTENT_SKILLDESTINATION(F) F(double, regionId) F(double, x) F(double, z)
VANTREL_INTENT_RECORD(SkillDestination, VANTREL_INTENT_SKILLDESTINATION)
#define VANTREL_INTENT_FLIGHTCOMMAND(F) F(double, heading) F(double, throttle) F(double, lift)
VANTREL_INTENT_RECORD(FlightCommand, VANTREL_INTENT_FLIGHTCOMMAND)
#define VANTREL_INTENT_USEITEMTARGETOBJECT(F) F(double, fortressId) F(double, refEventStructId)
VANTREL_INTENT_RECORD(UseItemTargetObject, VANTREL_INTENT_USEITEMTARGETOBJECT)
#define VANTREL_INTENT_USEITEMTARGETPOINT(F) \
  F(double, regionId) F(double, x) F(double, y) F(double, z)
VANTREL_INTENT_RECORD(UseItemTargetPoint, VANTREL_INTENT_USEITEMTARGETPOINT)
#define VANTREL_INTENT_STALLLISTING(F) \
  F(double, stallSlot) F(double, inventorySlot) F(double, quantity) \
  F(std::string, price)
VANTREL_INTENT_RECORD(StallListing, VANTREL_INTENT_STALLLISTING)
#define VANTREL_INTENT_MALLPURCHASELINE(F) F(std::string, packageCode) F(double, quantity)
VANTREL_INTENT_RECORD(MallPurchaseLine, VANTREL_INTENT_MALLPURCHASELINE)

// ---- Quests, alchemy, attack, bug report, buying, chat and dropped gold ----

#define VANTREL_INTENT_ABANDONQUESTINTENT(F) F(std::string, operationId) F(double, questId)
VANTREL_INTENT_RECORD(AbandonQuestIntent, VANTREL_INTENT_ABANDONQUESTINTENT)
#define VANTREL_INTENT_ACCEPTQUESTINTENT(F) \
  F(std::string, operationId) F(double, questId) F(double, npcEntityId)
VANTREL_INTENT_RECORD(AcceptQuestIntent, VANTREL_INTENT_ACCEPTQUESTINTENT)
#define VANTREL_INTENT_ALCHEMYDISJOINTINTENT(F) \
  F(std::string, operationId) F(double, rondoSlot) F(std::vector<double>, materialSlots) \
  F(bool, all) F(std::optional<double>, count)
VANTREL_INTENT_RECORD(AlchemyDisjointIntent, VANTREL_INTENT_ALCHEMYDISJOINTINTENT)
#define VANTREL_INTENT_ALCHEMYDISMANTLEINTENT(F) \
  F(std::string, operationId) F(double, targetSlot) F(double, rondoSlot)
VANTREL_INTENT_RECORD(AlchemyDismantleIntent, VANTREL_INTENT_ALCHEMYDISMANTLEINTENT)
#define VANTREL_INTENT_ALCHEMYMANUFACTUREINTENT(F) \
  F(std::string, operationId) F(double, tabletSlot) \
  F(std::vector<double>, ingredientSlots)
VANTREL_INTENT_RECORD(AlchemyManufactureIntent, VANTREL_INTENT_ALCHEMYMANUFACTUREINTENT)
#define VANTREL_INTENT_ALCHEMYREINFORCEINTENT(F) \
  F(std::string, operationId) F(double, targetSlot) F(double, elixirSlot) \
  F(std::optional<double>, powderSlot)
VANTREL_INTENT_RECORD(AlchemyReinforceIntent, VANTREL_INTENT_ALCHEMYREINFORCEINTENT)
#define VANTREL_INTENT_ALCHEMYSTONEINTENT(F) \
  F(std::string, operationId) F(double, targetSlot) F(double, stoneSlot)
VANTREL_INTENT_RECORD(AlchemyStoneIntent, VANTREL_INTENT_ALCHEMYSTONEINTENT)
#define VANTREL_INTENT_ASSIGNSTATINTENT(F) F(std::string, kind)
VANTREL_INTENT_RECORD(AssignStatIntent, VANTREL_INTENT_ASSIGNSTATINTENT)
#define VANTREL_INTENT_ATTACKINTENT(F) \
  F(double, targetEntityId) F(double, clientTick) F(std::optional<bool>, automation)
VANTREL_INTENT_RECORD(AttackIntent, VANTREL_INTENT_ATTACKINTENT)
#define VANTREL_INTENT_AVATARALCHEMYINTENT(F) \
  F(std::string, operationId) F(double, targetSlot) F(std::string, optionName)
VANTREL_INTENT_RECORD(AvatarAlchemyIntent, VANTREL_INTENT_AVATARALCHEMYINTENT)
#define VANTREL_INTENT_AVATARTRANSFERINTENT(F) \
  F(std::string, operationId) F(std::string, direction) F(double, inventorySlot) \
  F(std::optional<double>, avatarSlot)
VANTREL_INTENT_RECORD(AvatarTransferIntent, VANTREL_INTENT_AVATARTRANSFERINTENT)
#define VANTREL_INTENT_BUGREPORTINTENT(F) \
  F(std::string, operationId) F(std::optional<std::string>, note) \
  F(std::optional<AgentNetworkStats>, agentNetwork)
VANTREL_INTENT_RECORD(BugReportIntent, VANTREL_INTENT_BUGREPORTINTENT)
#define VANTREL_INTENT_BUYITEMINTENT(F) \
  F(std::string, operationId) F(double, npcEntityId) F(std::string, packageCode) \
  F(double, quantity) F(std::optional<CaptchaAnswer>, captcha)
VANTREL_INTENT_RECORD(BuyItemIntent, VANTREL_INTENT_BUYITEMINTENT)
#define VANTREL_INTENT_BUYBACKINTENT(F) \
  F(std::string, operationId) F(double, npcEntityId) F(double, slot)
VANTREL_INTENT_RECORD(BuybackIntent, VANTREL_INTENT_BUYBACKINTENT)
#define VANTREL_INTENT_CANCELBUFFINTENT(F) F(std::string, skillCode)
VANTREL_INTENT_RECORD(CancelBuffIntent, VANTREL_INTENT_CANCELBUFFINTENT)
#define VANTREL_INTENT_CHANNELSWITCHINTENT(F) F(double, channelId)
VANTREL_INTENT_RECORD(ChannelSwitchIntent, VANTREL_INTENT_CHANNELSWITCHINTENT)
#define VANTREL_INTENT_CHATINTENT(F) \
  F(std::string, channel) F(std::string, text) F(std::optional<std::string>, targetName) \
  F(std::optional<double>, itemSlot) F(std::optional<std::string>, operationId) \
  F(std::optional<std::vector<ChatLink>>, links)
VANTREL_INTENT_RECORD(ChatIntent, VANTREL_INTENT_CHATINTENT)
#define VANTREL_INTENT_COMPLETEQUESTINTENT(F) \
  F(std::string, operationId) F(double, questId) F(double, npcEntityId) \
  F(std::optional<std::string>, rewardItemCodeName)
VANTREL_INTENT_RECORD(CompleteQuestIntent, VANTREL_INTENT_COMPLETEQUESTINTENT)
#define VANTREL_INTENT_DROPGOLDINTENT(F) F(std::string, operationId) F(std::string, amount)
VANTREL_INTENT_RECORD(DropGoldIntent, VANTREL_INTENT_DROPGOLDINTENT)

// ---- Movement and world actions ----

#define VANTREL_INTENT_MOVEINTENT(F) \
  F(std::optional<double>, stopForSequence) F(double, regionId) F(double, destinationX) \
  F(std::optional<double>, destinationY) F(double, destinationZ) F(double, clientTick) \
  F(std::optional<std::string>, movement) F(std::optional<double>, pursuitTargetId) \
  F(std::optional<double>, direction)
VANTREL_INTENT_RECORD(MoveIntent, VANTREL_INTENT_MOVEINTENT)
#define VANTREL_INTENT_SKILLINTENT(F) \
  F(double, targetEntityId) F(double, skillId) F(double, clientTick) \
  F(std::optional<bool>, automation) F(std::optional<SkillDestination>, destination)
VANTREL_INTENT_RECORD(SkillIntent, VANTREL_INTENT_SKILLINTENT)
#define VANTREL_INTENT_PICKUPINTENT(F) F(double, lootEntityId) F(double, clientTick)
VANTREL_INTENT_RECORD(PickupIntent, VANTREL_INTENT_PICKUPINTENT)
#define VANTREL_INTENT_RESURRECTINTENT(F) F(std::string, choice)
VANTREL_INTENT_RECORD(ResurrectIntent, VANTREL_INTENT_RESURRECTINTENT)
#define VANTREL_INTENT_FLIGHTINTENT(F) \
  F(std::string, action) F(std::optional<FlightCommand>, command) F(double, clientTick)
VANTREL_INTENT_RECORD(FlightIntent, VANTREL_INTENT_FLIGHTINTENT)
#define VANTREL_INTENT_MOVEMENTMODEINTENT(F) F(std::string, movement)
VANTREL_INTENT_RECORD(MovementModeIntent, VANTREL_INTENT_MOVEMENTMODEINTENT)
#define VANTREL_INTENT_RESTSTATEINTENT(F) F(bool, resting)
VANTREL_INTENT_RECORD(RestStateIntent, VANTREL_INTENT_RESTSTATEINTENT)
#define VANTREL_INTENT_EMOTEINTENT(F) F(double, animationType)
VANTREL_INTENT_RECORD(EmoteIntent, VANTREL_INTENT_EMOTEINTENT)
#define VANTREL_INTENT_HWANINTENT(F) F(bool, active)
VANTREL_INTENT_RECORD(HwanIntent, VANTREL_INTENT_HWANINTENT)
#define VANTREL_INTENT_MOUNTCOMMANDINTENT(F) F(std::string, action)
VANTREL_INTENT_RECORD(MountCommandIntent, VANTREL_INTENT_MOUNTCOMMANDINTENT)
#define VANTREL_INTENT_FREEPVPINTENT(F) F(double, requestedTeam)
VANTREL_INTENT_RECORD(FreePvpIntent, VANTREL_INTENT_FREEPVPINTENT)
#define VANTREL_INTENT_NPCTALKINTENT(F) F(double, npcEntityId) F(std::string, action)
VANTREL_INTENT_RECORD(NpcTalkIntent, VANTREL_INTENT_NPCTALKINTENT)
#define VANTREL_INTENT_TELEPORTINTENT(F) \
  F(std::string, operationId) F(std::string, sourceId) F(std::string, destinationId) \
  F(std::optional<double>, rentJob)
VANTREL_INTENT_RECORD(TeleportIntent, VANTREL_INTENT_TELEPORTINTENT)
#define VANTREL_INTENT_TELEPORTREADYINTENT(F) F(double, regionId)
VANTREL_INTENT_RECORD(TeleportReadyIntent, VANTREL_INTENT_TELEPORTREADYINTENT)
#define VANTREL_INTENT_MAPPOINTTELEPORTINTENT(F) \
  F(std::string, operationId) F(double, slot) F(double, regionId) F(double, x) \
  F(double, z)
VANTREL_INTENT_RECORD(MapPointTeleportIntent, VANTREL_INTENT_MAPPOINTTELEPORTINTENT)

// ---- Items and storage ----

#define VANTREL_INTENT_DROPITEMINTENT(F) F(std::string, operationId) F(double, slot)
VANTREL_INTENT_RECORD(DropItemIntent, VANTREL_INTENT_DROPITEMINTENT)
#define VANTREL_INTENT_INVENTORYMOVEINTENT(F) \
  F(std::string, operationId) F(double, fromSlot) F(double, toSlot)
VANTREL_INTENT_RECORD(InventoryMoveIntent, VANTREL_INTENT_INVENTORYMOVEINTENT)
#define VANTREL_INTENT_SPLITITEMINTENT(F) \
  F(std::string, operationId) F(double, fromSlot) F(double, toSlot) F(double, quantity)
VANTREL_INTENT_RECORD(SplitItemIntent, VANTREL_INTENT_SPLITITEMINTENT)
#define VANTREL_INTENT_USEITEMINTENT(F) \
  F(std::string, operationId) F(double, slot) F(std::optional<double>, quantity) \
  F(std::optional<double>, targetEntityId) F(std::optional<double>, targetSlot) \
  F(std::optional<double>, skinRefCharId) F(std::optional<std::string>, newName) \
  F(std::optional<UseItemTargetPoint>, targetPoint) \
  F(std::optional<UseItemTargetObject>, targetObject)
VANTREL_INTENT_RECORD(UseItemIntent, VANTREL_INTENT_USEITEMINTENT)
#define VANTREL_INTENT_SELLITEMINTENT(F) \
  F(std::string, operationId) F(double, slot) F(double, npcEntityId) \
  F(std::optional<double>, quantity)
VANTREL_INTENT_RECORD(SellItemIntent, VANTREL_INTENT_SELLITEMINTENT)
#define VANTREL_INTENT_REPAIRITEMINTENT(F) \
  F(std::string, operationId) F(double, npcEntityId) F(std::optional<double>, slot)
VANTREL_INTENT_RECORD(RepairItemIntent, VANTREL_INTENT_REPAIRITEMINTENT)
#define VANTREL_INTENT_STORAGETRANSFERINTENT(F) \
  F(std::string, operationId) F(std::string, direction) F(double, inventorySlot) \
  F(std::optional<double>, storageSlot)
VANTREL_INTENT_RECORD(StorageTransferIntent, VANTREL_INTENT_STORAGETRANSFERINTENT)
#define VANTREL_INTENT_STORAGEGOLDINTENT(F) \
  F(std::string, operationId) F(std::string, direction) F(std::string, amount)
VANTREL_INTENT_RECORD(StorageGoldIntent, VANTREL_INTENT_STORAGEGOLDINTENT)

// ---- Trade and commerce ----

#define VANTREL_INTENT_EXCHANGEREQUESTINTENT(F) F(double, targetEntityId)
VANTREL_INTENT_RECORD(ExchangeRequestIntent, VANTREL_INTENT_EXCHANGEREQUESTINTENT)
#define VANTREL_INTENT_EXCHANGERESPONDINTENT(F) F(double, requesterEntityId) F(bool, accept)
VANTREL_INTENT_RECORD(ExchangeRespondIntent, VANTREL_INTENT_EXCHANGERESPONDINTENT)
#define VANTREL_INTENT_EXCHANGEOFFERINTENT(F) F(std::vector<double>, slots) F(std::string, gold)
VANTREL_INTENT_RECORD(ExchangeOfferIntent, VANTREL_INTENT_EXCHANGEOFFERINTENT)
#define VANTREL_INTENT_EXCHANGECONFIRMINTENT(F) F(double, revision) F(std::optional<bool>, approve)
VANTREL_INTENT_RECORD(ExchangeConfirmIntent, VANTREL_INTENT_EXCHANGECONFIRMINTENT)
#define VANTREL_INTENT_STALLUPDATEINTENT(F) \
  F(std::optional<double>, expectedRevision) F(std::string, title) \
  F(std::string, greeting) F(bool, operating) F(std::optional<std::string>, currency) \
  F(std::vector<StallListing>, listings)
VANTREL_INTENT_RECORD(StallUpdateIntent, VANTREL_INTENT_STALLUPDATEINTENT)
#define VANTREL_INTENT_STALLBROWSEINTENT(F) F(double, ownerEntityId) F(std::optional<bool>, leave)
VANTREL_INTENT_RECORD(StallBrowseIntent, VANTREL_INTENT_STALLBROWSEINTENT)
#define VANTREL_INTENT_STALLBUYINTENT(F) \
  F(std::string, operationId) F(double, ownerEntityId) F(double, stallSlot) \
  F(double, revision) F(std::optional<std::string>, currency)
VANTREL_INTENT_RECORD(StallBuyIntent, VANTREL_INTENT_STALLBUYINTENT)
#define VANTREL_INTENT_STALLCHATINTENT(F) F(double, ownerEntityId) F(std::string, text)
VANTREL_INTENT_RECORD(StallChatIntent, VANTREL_INTENT_STALLCHATINTENT)
#define VANTREL_INTENT_SPECIALTYSELLINTENT(F) \
  F(std::string, operationId) F(double, npcEntityId) F(double, cosId) F(double, cosSlot) \
  F(double, quantity) F(double, expectedGold) F(std::optional<CaptchaAnswer>, captcha)
VANTREL_INTENT_RECORD(SpecialtySellIntent, VANTREL_INTENT_SPECIALTYSELLINTENT)
#define VANTREL_INTENT_MAGICZUVPLAYINTENT(F) \
  F(std::string, operationId) F(double, npcEntityId) F(double, cardSlot) \
  F(double, desiredRefItemId)
VANTREL_INTENT_RECORD(MagicZuvPlayIntent, VANTREL_INTENT_MAGICZUVPLAYINTENT)
#define VANTREL_INTENT_MAGICZUVEXCHANGEINTENT(F) F(std::string, operationId) F(double, npcEntityId)
VANTREL_INTENT_RECORD(MagicZuvExchangeIntent, VANTREL_INTENT_MAGICZUVEXCHANGEINTENT)
#define VANTREL_INTENT_MALLPURCHASEINTENT(F) \
  F(std::string, operationId) F(std::vector<MallPurchaseLine>, lines) \
  F(std::optional<bool>, betaGoldTopup) F(std::optional<std::string>, payWith)
VANTREL_INTENT_RECORD(MallPurchaseIntent, VANTREL_INTENT_MALLPURCHASEINTENT)
#define VANTREL_INTENT_MALLGIFTINTENT(F) \
  F(std::string, recipientName) F(std::string, operationId) \
  F(std::vector<MallPurchaseLine>, lines) F(std::optional<bool>, betaGoldTopup) \
  F(std::optional<std::string>, payWith)
VANTREL_INTENT_RECORD(MallGiftIntent, VANTREL_INTENT_MALLGIFTINTENT)
#define VANTREL_INTENT_MALLBOOKMARKINTENT(F) \
  F(std::string, operationId) F(std::string, packageCode) F(bool, bookmarked)
VANTREL_INTENT_RECORD(MallBookmarkIntent, VANTREL_INTENT_MALLBOOKMARKINTENT)

// ---- Party, guild and social ----

#define VANTREL_INTENT_PARTYINVITEINTENT(F) \
  F(double, targetEntityId) F(std::optional<std::string>, expMode) \
  F(std::optional<std::string>, itemMode)
VANTREL_INTENT_RECORD(PartyInviteIntent, VANTREL_INTENT_PARTYINVITEINTENT)
#define VANTREL_INTENT_PARTYRESPONDINTENT(F) F(double, inviterEntityId) F(bool, accept)
VANTREL_INTENT_RECORD(PartyRespondIntent, VANTREL_INTENT_PARTYRESPONDINTENT)
#define VANTREL_INTENT_PARTYLEAVEINTENT(F) \
  F(std::optional<double>, targetEntityId) \
  F(std::optional<double>, appointLeaderEntityId)
VANTREL_INTENT_RECORD(PartyLeaveIntent, VANTREL_INTENT_PARTYLEAVEINTENT)
#define VANTREL_INTENT_PARTYSETTINGSINTENT(F) \
  F(std::string, expMode) F(std::string, itemMode) F(bool, allowInvite)
VANTREL_INTENT_RECORD(PartySettingsIntent, VANTREL_INTENT_PARTYSETTINGSINTENT)
#define VANTREL_INTENT_GUILDCREATEINTENT(F) \
  F(std::string, operationId) F(double, npcEntityId) F(std::string, name)
VANTREL_INTENT_RECORD(GuildCreateIntent, VANTREL_INTENT_GUILDCREATEINTENT)
#define VANTREL_INTENT_GUILDRESPONDINTENT(F) \
  F(std::string, operationId) F(double, inviterEntityId) F(bool, accept)
VANTREL_INTENT_RECORD(GuildRespondIntent, VANTREL_INTENT_GUILDRESPONDINTENT)
#define VANTREL_INTENT_GUILDDISBANDINTENT(F) F(std::string, operationId)
VANTREL_INTENT_RECORD(GuildDisbandIntent, VANTREL_INTENT_GUILDDISBANDINTENT)
#define VANTREL_INTENT_GUILDDELEGATEINTENT(F) F(std::string, operationId) F(double, characterId)
VANTREL_INTENT_RECORD(GuildDelegateIntent, VANTREL_INTENT_GUILDDELEGATEINTENT)
#define VANTREL_INTENT_GUILDDONATEINTENT(F) F(std::string, operationId) F(double, amount)
VANTREL_INTENT_RECORD(GuildDonateIntent, VANTREL_INTENT_GUILDDONATEINTENT)
#define VANTREL_INTENT_GUILDSTORAGEOPENINTENT(F) F(double, npcEntityId)
VANTREL_INTENT_RECORD(GuildStorageOpenIntent, VANTREL_INTENT_GUILDSTORAGEOPENINTENT)
#define VANTREL_INTENT_GUILDSTORAGETRANSFERINTENT(F) \
  F(std::string, operationId) F(std::string, direction) F(double, inventorySlot) \
  F(double, guildSlot) F(std::string, expectedItemId)
VANTREL_INTENT_RECORD(GuildStorageTransferIntent, VANTREL_INTENT_GUILDSTORAGETRANSFERINTENT)
#define VANTREL_INTENT_GUILDNOTICEINTENT(F) \
  F(std::string, operationId) F(std::string, title) F(std::string, comment)
VANTREL_INTENT_RECORD(GuildNoticeIntent, VANTREL_INTENT_GUILDNOTICEINTENT)
#define VANTREL_INTENT_GUILDRECALLRESPONDINTENT(F) \
  F(std::string, operationId) F(std::string, recallId) F(bool, accept)
VANTREL_INTENT_RECORD(GuildRecallRespondIntent, VANTREL_INTENT_GUILDRECALLRESPONDINTENT)
#define VANTREL_INTENT_GUILDCRESTINTENT(F) \
  F(std::string, operationId) F(std::optional<std::string>, scope) \
  F(std::string, action) F(double, slot) F(std::string, itemId) \
  F(std::optional<std::string>, pixels)
VANTREL_INTENT_RECORD(GuildCrestIntent, VANTREL_INTENT_GUILDCRESTINTENT)
#define VANTREL_INTENT_GUILDCRESTREQUEST(F) F(std::vector<std::string>, keys)
VANTREL_INTENT_RECORD(GuildCrestRequest, VANTREL_INTENT_GUILDCRESTREQUEST)
#define VANTREL_INTENT_FRIENDINTENT(F) \
  F(std::string, operationId) F(std::string, action) \
  F(std::optional<std::string>, targetName) \
  F(std::optional<double>, requesterCharacterId) F(std::optional<bool>, accept) \
  F(std::optional<double>, friendCharacterId)
VANTREL_INTENT_RECORD(FriendIntent, VANTREL_INTENT_FRIENDINTENT)
#define VANTREL_INTENT_WHISPERBLOCKINTENT(F) \
  F(std::string, operationId) F(std::string, action) F(std::string, targetName)
VANTREL_INTENT_RECORD(WhisperBlockIntent, VANTREL_INTENT_WHISPERBLOCKINTENT)
#define VANTREL_INTENT_MEMOINTENT(F) \
  F(std::string, operationId) F(std::string, action) \
  F(std::optional<std::string>, targetName) F(std::optional<std::string>, message) \
  F(std::optional<double>, memoId)
VANTREL_INTENT_RECORD(MemoIntent, VANTREL_INTENT_MEMOINTENT)

// ---- Companions, jobs and skill training ----

#define VANTREL_INTENT_PETCOMMANDINTENT(F) \
  F(std::string, operationId) F(double, cosId) F(std::string, action) \
  F(std::optional<std::string>, name)
VANTREL_INTENT_RECORD(PetCommandIntent, VANTREL_INTENT_PETCOMMANDINTENT)
#define VANTREL_INTENT_PETPICKUPINTENT(F) F(double, cosId) F(double, lootEntityId)
VANTREL_INTENT_RECORD(PetPickupIntent, VANTREL_INTENT_PETPICKUPINTENT)
#define VANTREL_INTENT_PETTRANSFERINTENT(F) \
  F(std::string, operationId) F(double, cosId) F(std::string, direction) \
  F(std::optional<double>, inventorySlot) F(std::optional<double>, petSlot) \
  F(std::optional<double>, targetSlot)
VANTREL_INTENT_RECORD(PetTransferIntent, VANTREL_INTENT_PETTRANSFERINTENT)
#define VANTREL_INTENT_GROWTHPETCOMMANDINTENT(F) \
  F(std::string, operationId) F(double, cosId) F(std::string, action) \
  F(std::optional<std::string>, name) F(std::optional<double>, targetEntityId)
VANTREL_INTENT_RECORD(GrowthPetCommandIntent, VANTREL_INTENT_GROWTHPETCOMMANDINTENT)
#define VANTREL_INTENT_TRANSPORTTRANSFERINTENT(F) \
  F(std::string, operationId) F(double, cosId) F(std::string, direction) \
  F(double, sourceSlot) F(std::optional<double>, targetSlot)
VANTREL_INTENT_RECORD(TransportTransferIntent, VANTREL_INTENT_TRANSPORTTRANSFERINTENT)
#define VANTREL_INTENT_TRANSPORTCOMMANDINTENT(F) \
  F(std::string, operationId) F(double, cosId) F(std::string, action)
VANTREL_INTENT_RECORD(TransportCommandIntent, VANTREL_INTENT_TRANSPORTCOMMANDINTENT)
#define VANTREL_INTENT_TRIJOBJOININTENT(F) \
  F(std::string, operationId) F(double, npcEntityId) F(double, jobType)
VANTREL_INTENT_RECORD(TrijobJoinIntent, VANTREL_INTENT_TRIJOBJOININTENT)
#define VANTREL_INTENT_TRIJOBRANKINGINTENT(F) F(double, npcEntityId) F(double, rankType)
VANTREL_INTENT_RECORD(TrijobRankingIntent, VANTREL_INTENT_TRIJOBRANKINGINTENT)
#define VANTREL_INTENT_TRIJOBPENALTYINTENT(F) \
  F(double, npcEntityId) F(std::string, operationId) F(std::string, kind)
VANTREL_INTENT_RECORD(TrijobPenaltyIntent, VANTREL_INTENT_TRIJOBPENALTYINTENT)
#define VANTREL_INTENT_LEARNSKILLINTENT(F) F(std::string, operationId) F(std::string, group)
VANTREL_INTENT_RECORD(LearnSkillIntent, VANTREL_INTENT_LEARNSKILLINTENT)
#define VANTREL_INTENT_RAISEMASTERYINTENT(F) F(std::string, operationId) F(double, masteryId)
VANTREL_INTENT_RECORD(RaiseMasteryIntent, VANTREL_INTENT_RAISEMASTERYINTENT)
#define VANTREL_INTENT_WITHDRAWSKILLINTENT(F) \
  F(std::string, operationId) F(std::string, group) F(double, targetLevel) \
  F(std::string, mode)
VANTREL_INTENT_RECORD(WithdrawSkillIntent, VANTREL_INTENT_WITHDRAWSKILLINTENT)
#define VANTREL_INTENT_WITHDRAWMASTERYINTENT(F) \
  F(std::string, operationId) F(double, masteryId) F(double, targetLevel) \
  F(std::string, mode)
VANTREL_INTENT_RECORD(WithdrawMasteryIntent, VANTREL_INTENT_WITHDRAWMASTERYINTENT)

}  // namespace vantrel::net::proto
