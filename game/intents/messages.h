// The client's requests: each message's name, its code in the realtime message
// code table and the record its payload is written from. Several messages share
// one record. makeIntent<code>() only accepts the record of that message.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/intents/intent.h"
#include "game/intents/records.h"

#define VANTREL_INTENT_MESSAGES(M) \
  M(AbandonQuestIntent, 0x006E, AbandonQuestIntent) \
  M(AcceptQuestIntent, 0x003C, AcceptQuestIntent) \
  M(AdvanceQuestIntent, 0x005C, AcceptQuestIntent) \
  M(AlchemyDisjointIntent, 0x0066, AlchemyDisjointIntent) \
  M(AlchemyDismantleIntent, 0x0080, AlchemyDismantleIntent) \
  M(AlchemyManufactureIntent, 0x0065, AlchemyManufactureIntent) \
  M(AlchemyReinforceIntent, 0x007F, AlchemyReinforceIntent) \
  M(AlchemyStoneIntent, 0x0082, AlchemyStoneIntent) \
  M(AssignStatIntent, 0x003A, AssignStatIntent) \
  M(AttackIntent, 0x0030, AttackIntent) \
  M(AvatarAlchemyIntent, 0x00B4, AvatarAlchemyIntent) \
  M(AvatarTransferIntent, 0x007A, AvatarTransferIntent) \
  M(BugReportIntent, 0x00B6, BugReportIntent) \
  M(BuyItemIntent, 0x0038, BuyItemIntent) \
  M(BuybackIntent, 0x00B9, BuybackIntent) \
  M(CancelBuffIntent, 0x00AA, CancelBuffIntent) \
  M(ChannelSwitchIntent, 0x00C0, ChannelSwitchIntent) \
  M(ChatIntent, 0x0040, ChatIntent) \
  M(CompleteQuestIntent, 0x003D, CompleteQuestIntent) \
  M(DropGoldIntent, 0x007D, DropGoldIntent) \
  M(MoveIntent, 0x0020, MoveIntent) \
  M(SkillIntent, 0x003B, SkillIntent) \
  M(PickupIntent, 0x0031, PickupIntent) \
  M(ResurrectIntent, 0x0032, ResurrectIntent) \
  M(FlightIntent, 0x0081, FlightIntent) \
  M(MovementModeIntent, 0x006A, MovementModeIntent) \
  M(RestStateIntent, 0x0074, RestStateIntent) \
  M(EmoteIntent, 0x00B8, EmoteIntent) \
  M(HwanIntent, 0x0078, HwanIntent) \
  M(MountCommandIntent, 0x006B, MountCommandIntent) \
  M(FreePvpIntent, 0x0091, FreePvpIntent) \
  M(NpcTalkIntent, 0x0079, NpcTalkIntent) \
  M(TeleportIntent, 0x0037, TeleportIntent) \
  M(TeleportReadyIntent, 0x00BA, TeleportReadyIntent) \
  M(MapPointTeleportIntent, 0x008B, MapPointTeleportIntent) \
  M(DropItemIntent, 0x007C, DropItemIntent) \
  M(InventoryMoveIntent, 0x0033, InventoryMoveIntent) \
  M(SplitItemIntent, 0x007B, SplitItemIntent) \
  M(InventorySortIntent, 0x00C1, GuildDisbandIntent) \
  M(UseItemIntent, 0x0034, UseItemIntent) \
  M(SellItemIntent, 0x0035, SellItemIntent) \
  M(RepairItemIntent, 0x007E, RepairItemIntent) \
  M(StorageTransferIntent, 0x0036, StorageTransferIntent) \
  M(StorageGoldIntent, 0x0039, StorageGoldIntent) \
  M(ExchangeRequestIntent, 0x0044, ExchangeRequestIntent) \
  M(ExchangeRespondIntent, 0x0045, ExchangeRespondIntent) \
  M(ExchangeOfferIntent, 0x0046, ExchangeOfferIntent) \
  M(ExchangeConfirmIntent, 0x0047, ExchangeConfirmIntent) \
  M(StallUpdateIntent, 0x0049, StallUpdateIntent) \
  M(StallBrowseIntent, 0x004A, StallBrowseIntent) \
  M(StallBuyIntent, 0x004B, StallBuyIntent) \
  M(StallChatIntent, 0x004C, StallChatIntent) \
  M(MallPurchaseIntent, 0x0064, MallPurchaseIntent) \
  M(MagicZuvPlayIntent, 0x006C, MagicZuvPlayIntent) \
  M(MagicZuvExchangeIntent, 0x006D, MagicZuvExchangeIntent) \
  M(SpecialtyQuotationIntent, 0x006F, GuildStorageOpenIntent) \
  M(SpecialtySellIntent, 0x0070, SpecialtySellIntent) \
  M(MallGiftIntent, 0x0095, MallGiftIntent) \
  M(MallBookmarkIntent, 0x0096, MallBookmarkIntent) \
  M(TradeInfoIntent, 0x00B5, GuildStorageOpenIntent) \
  M(PartyInviteIntent, 0x0041, PartyInviteIntent) \
  M(PartyRespondIntent, 0x0042, PartyRespondIntent) \
  M(PartyLeaveIntent, 0x0043, PartyLeaveIntent) \
  M(PartySettingsIntent, 0x0069, PartySettingsIntent) \
  M(GuildCreateIntent, 0x0051, GuildCreateIntent) \
  M(GuildInviteIntent, 0x0052, ExchangeRequestIntent) \
  M(GuildRespondIntent, 0x0053, GuildRespondIntent) \
  M(GuildLeaveIntent, 0x0054, GuildDisbandIntent) \
  M(GuildKickIntent, 0x0055, GuildDelegateIntent) \
  M(GuildDelegateIntent, 0x0058, GuildDelegateIntent) \
  M(GuildDisbandIntent, 0x0059, GuildDisbandIntent) \
  M(GuildDonateIntent, 0x005B, GuildDonateIntent) \
  M(GuildStorageOpenIntent, 0x005D, GuildStorageOpenIntent) \
  M(GuildStorageTransferIntent, 0x005E, GuildStorageTransferIntent) \
  M(GuildNoticeIntent, 0x0060, GuildNoticeIntent) \
  M(GuildLevelUpIntent, 0x0094, GuildDisbandIntent) \
  M(FriendIntent, 0x0097, FriendIntent) \
  M(WhisperBlockIntent, 0x0098, WhisperBlockIntent) \
  M(MemoIntent, 0x0099, MemoIntent) \
  M(GuildRecallRespondIntent, 0x009D, GuildRecallRespondIntent) \
  M(GuildCrestIntent, 0x00D8, GuildCrestIntent) \
  M(GuildCrestRequest, 0x00D9, GuildCrestRequest) \
  M(PetCommandIntent, 0x004D, PetCommandIntent) \
  M(PetPickupIntent, 0x004E, PetPickupIntent) \
  M(PetTransferIntent, 0x004F, PetTransferIntent) \
  M(GrowthPetCommandIntent, 0x0071, GrowthPetCommandIntent) \
  M(TransportTransferIntent, 0x0061, TransportTransferIntent) \
  M(TransportCommandIntent, 0x0062, TransportCommandIntent) \
  M(TrijobJoinIntent, 0x0056, TrijobJoinIntent) \
  M(TrijobLeaveIntent, 0x0057, MagicZuvExchangeIntent) \
  M(TrijobRankingIntent, 0x0090, TrijobRankingIntent) \
  M(TrijobPenaltyIntent, 0x00BB, TrijobPenaltyIntent) \
  M(LearnSkillIntent, 0x003E, LearnSkillIntent) \
  M(RaiseMasteryIntent, 0x003F, RaiseMasteryIntent) \
  M(WithdrawSkillIntent, 0x00A0, WithdrawSkillIntent) \
  M(WithdrawMasteryIntent, 0x00A1, WithdrawMasteryIntent)

namespace vantrel::game::intents {

namespace code {
#define VANTREL_INTENT_CODE(Name, Code, Record) inline constexpr uint16_t Name = Code;
VANTREL_INTENT_MESSAGES(VANTREL_INTENT_CODE)
#undef VANTREL_INTENT_CODE
// Assembled as free-form JSON by intents::quickSlotUpdate; it has no record.
inline constexpr uint16_t QuickSlotUpdateIntent = 0x00B7;
// Its payload is always the empty object "{}"; it has no record.
inline constexpr uint16_t ReturnCastCancelIntent = 0x0063;
// The running exchange is cancelled; its payload is always "{}" (no record).
inline constexpr uint16_t ExchangeCancelIntent = 0x0048;
// Free-form {"action": ...}; intents::dailyLoginStatus builds the status request.
inline constexpr uint16_t DailyLoginIntent = 0x00F1;
}  // namespace code

template <uint16_t Code>
struct MessageRecord;
#define VANTREL_INTENT_RECORD_OF(Name, Code, Record) \
  template <>                                        \
  struct MessageRecord<Code> {                       \
    using type = net::proto::Record;                 \
  };
VANTREL_INTENT_MESSAGES(VANTREL_INTENT_RECORD_OF)
#undef VANTREL_INTENT_RECORD_OF

template <uint16_t Code>
using RecordOf = typename MessageRecord<Code>::type;

// The intent of message `Code` with `record` as its payload.
template <uint16_t Code>
Intent makeIntent(const RecordOf<Code>& record) {
  return Intent{Code, net::proto::toJsonText(record)};
}

struct MessageEntry {
  uint16_t code;
  std::string_view name;
};

// Every request message, in catalogue order.
std::span<const MessageEntry> messageTable();

}  // namespace vantrel::game::intents
