// NPC names and the record of the NPC conversation in progress.
//
// NpcNameTable maps NPC reference ids to code names and display names, read
// from the UI data file "/npcs.json": one object whose member keys are the
// reference ids in decimal and whose values are arrays [code name, display
// name, ...]. The UI loads it on every attach and points the game state's talk
// record at it.
//
// NpcTalkTarget is that record, a member of the game state: which NPC the
// player talks to, the shop-tax facts of the opening, and two counters: the
// change counter moves on every change, the open counter on every opening only,
// so a window tells a new conversation from the same one.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantrel::game {

struct NpcNameEntry {
  uint32_t id = 0;
  std::string codeName;
  std::string displayName;  // may be empty
};

class NpcNameTable {
 public:
  // Reads the file whole and parses it; false when it cannot be opened (the
  // table is then left as it was).
  bool load(const std::string& path);
  // Replaces the table with the entries of the text; true when it then holds
  // at least one. Text that does not parse, or whose root is no object, leaves
  // it empty. Keys are read like strtoul (leading digits, 0 without, 4294967295
  // beyond 32 bits); a later member for the same id wins.
  bool parse(std::string_view text);
  // The entry of that code name (byte for byte); of several, the lowest id.
  const NpcNameEntry* findByCode(std::string_view codeName) const;
  // The entry of that id, inserted empty when absent.
  NpcNameEntry& entry(uint32_t id);
  const NpcNameEntry* find(uint32_t id) const;
  size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<uint32_t, NpcNameEntry> entries_;
};

struct NpcTalkTarget {
  const NpcNameTable* names = nullptr;  // set by the UI when "/npcs.json" loaded
  bool isOpen = false;                  // a conversation is open
  bool rolesCleared = false;            // as the server reported with the opening
  int32_t fortressId = 0;               // fortress whose tax applies; never negative
  int32_t taxRatio = 0;                 // 0 unless fortressId is positive
  int32_t entityId = 0;                 // world entity id of the NPC
  uint32_t npcRefId = 0;                // the NPC's reference id
  int32_t changeCounter = 0;
  int32_t openCounter = 0;

  // Opens a conversation (replacing any open one). A fortress id that is not
  // positive stores 0, and the tax ratio is kept only with a positive fortress
  // id and a positive ratio.
  void open(int32_t entityId, uint32_t npcRefId, bool rolesCleared, int32_t fortressId, int32_t taxRatio);
  // Closes the record (leaving the world): counts a change and clears the NPC;
  // rolesCleared, the fortress facts and openCounter stay.
  void reset();
  // The NPC's display name, else its code name; empty without names, when the
  // record is closed or when the NPC is unknown.
  std::string displayName() const;
};

// Ends an open conversation: counts a change and closes it. Nothing when closed.
void bumpIfDirty(NpcTalkTarget& talk);

// An NPC that repairs equipment: a smith or armourer of a town or of a fortress.
bool isRepairNpc(std::string_view codeName);
// A ferry route (a), or a flyship route where a and b are flyships and one of
// them is a "_RM_FLYSHIP".
bool isTransportRoute(std::string_view a, std::string_view b);

}  // namespace vantrel::game
