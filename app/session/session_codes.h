// Message codes the game session sends or reads itself (the realtime message
// code table's values). Internal to app/session.
#pragma once

#include <cstdint>

namespace vantrel_app::session_code {

// Client intents.
inline constexpr uint16_t EnterWorld = 0x0010;
inline constexpr uint16_t AttackIntent = 0x0030;
inline constexpr uint16_t MoveIntent = 0x0020;
inline constexpr uint16_t ResurrectIntent = 0x0032;
inline constexpr uint16_t InventoryMoveIntent = 0x0033;
inline constexpr uint16_t BuyItemIntent = 0x0038;
inline constexpr uint16_t SkillIntent = 0x003B;
inline constexpr uint16_t SpecialtySellIntent = 0x0070;
inline constexpr uint16_t NpcTalkIntent = 0x0079;
inline constexpr uint16_t BattleArenaIntent = 0x008A;
inline constexpr uint16_t FriendIntent = 0x0097;
inline constexpr uint16_t AdminCommandIntent = 0x008C;
inline constexpr uint16_t FlagWorldIntent = 0x00AC;
inline constexpr uint16_t TeleportReadyIntent = 0x00BA;
inline constexpr uint16_t ChannelSwitchIntent = 0x00C0;
inline constexpr uint16_t SurvivalArenaIntent = 0x00C2;
inline constexpr uint16_t TargetSelectIntent = 0x00C4;
inline constexpr uint16_t Ping = 0x00F0;

// Server messages.
inline constexpr uint16_t ServerHello = 0x8001;
inline constexpr uint16_t WorldEntered = 0x8010;
inline constexpr uint16_t WorldSnapshot = 0x8021;
inline constexpr uint16_t PlayerTransformSnapshot = 0x8022;
inline constexpr uint16_t EntityViewSynced = 0x8028;
inline constexpr uint16_t CombatEvents = 0x8030;
inline constexpr uint16_t InventoryChanged = 0x8031;
inline constexpr uint16_t TeleportAccepted = 0x8037;
inline constexpr uint16_t QuestChanged = 0x803C;
inline constexpr uint16_t Notice = 0x8050;
inline constexpr uint16_t NpcTalkChanged = 0x8079;
inline constexpr uint16_t CommunityChanged = 0x8099;
inline constexpr uint16_t SessionEvictionState = 0x80B6;
inline constexpr uint16_t ChannelSwitchState = 0x80C0;
inline constexpr uint16_t PrisonState = 0x80C1;
inline constexpr uint16_t Pong = 0x80F0;
inline constexpr uint16_t Error = 0xFFFF;

}  // namespace vantrel_app::session_code
