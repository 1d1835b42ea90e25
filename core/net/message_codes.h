// The realtime protocol's message codes: 16-bit numbers carried in every frame
// header. Client codes lie below 0x8000; server codes have the top bit set.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vantrel::net {

// Codes the realtime client itself acts on.
namespace opcode {
inline constexpr uint16_t ClientHello = 0x0001;
inline constexpr uint16_t EnterWorld = 0x0010;
inline constexpr uint16_t MoveIntent = 0x0020;
inline constexpr uint16_t AttackIntent = 0x0030;
inline constexpr uint16_t PickupIntent = 0x0031;
inline constexpr uint16_t InventoryMoveIntent = 0x0033;
inline constexpr uint16_t UseItemIntent = 0x0034;
inline constexpr uint16_t SkillIntent = 0x003B;
inline constexpr uint16_t ChatIntent = 0x0040;
inline constexpr uint16_t PetPickupIntent = 0x004E;
inline constexpr uint16_t MovementModeIntent = 0x006A;
inline constexpr uint16_t WorldMapSubscribeIntent = 0x0073;
inline constexpr uint16_t RestStateIntent = 0x0074;
inline constexpr uint16_t NpcTalkIntent = 0x0079;
inline constexpr uint16_t QuickSlotUpdateIntent = 0x00B7;
inline constexpr uint16_t EmoteIntent = 0x00B8;
inline constexpr uint16_t InventorySortIntent = 0x00C1;
inline constexpr uint16_t Ping = 0x00F0;
inline constexpr uint16_t EventGuideUpdateIntent = 0x70EA;

inline constexpr uint16_t ServerHello = 0x8001;
inline constexpr uint16_t WorldEntered = 0x8010;
inline constexpr uint16_t EntitySpawn = 0x8015;
inline constexpr uint16_t EntityDespawn = 0x8016;
inline constexpr uint16_t EntityGroupBegin = 0x8017;
inline constexpr uint16_t EntityGroupEnd = 0x8018;
inline constexpr uint16_t EntityGroupData = 0x8019;
inline constexpr uint16_t MoveAccepted = 0x8020;
inline constexpr uint16_t EntityMove = 0x8023;
inline constexpr uint16_t EntityHeading = 0x8024;
inline constexpr uint16_t EntityState = 0x8025;
inline constexpr uint16_t EntityVitals = 0x8026;
inline constexpr uint16_t EntityAppearance = 0x8027;
inline constexpr uint16_t EntityViewSynced = 0x8028;
inline constexpr uint16_t Pong = 0x80F0;
inline constexpr uint16_t Error = 0xFFFF;
}  // namespace opcode

struct OpcodeEntry {
  uint16_t code;
  const char* name;
};

// The whole table, in ascending order of code.
std::span<const OpcodeEntry> opcodeTable();

// The code's name, or an empty view when the code is not in the table.
std::string_view opcodeName(uint16_t code);

}  // namespace vantrel::net
