// Server message codes that the routing tests feed to the game state.
#pragma once

#include <cstdint>

namespace vantrel::game {

inline constexpr uint16_t kWorldEntered = 0x8010;
inline constexpr uint16_t kCombatEvents = 0x8030;
inline constexpr uint16_t kInventoryChanged = 0x8031;
inline constexpr uint16_t kCharacterChanged = 0x803a;
inline constexpr uint16_t kSkillProgressChanged = 0x803e;
inline constexpr uint16_t kChatMessage = 0x8040;
inline constexpr uint16_t kPartyInvite = 0x8041;
inline constexpr uint16_t kPartyChanged = 0x8042;
inline constexpr uint16_t kGuildChanged = 0x8052;
inline constexpr uint16_t kTrijobChanged = 0x8056;
inline constexpr uint16_t kPartyMatchChanged = 0x8067;
inline constexpr uint16_t kNpcTalkChanged = 0x8079;
inline constexpr uint16_t kFreePvpChanged = 0x8091;
inline constexpr uint16_t kCommunityChanged = 0x8099;
inline constexpr uint16_t kCommunityNotice = 0x809b;
inline constexpr uint16_t kQuickSlotsChanged = 0x80b8;
inline constexpr uint16_t kError = 0xffff;

}  // namespace vantrel::game
