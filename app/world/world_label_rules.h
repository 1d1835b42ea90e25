// The rules of the world label pass that need no scene state: the cut of the
// label groups at the name cap, the choice and order of ground-item labels,
// the chat bubbles, the projection onto the surface and the own name colour.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/social/chat_model.h"
#include "ui/src/system/world_label.h"

namespace vantrel_app {

// The labels of one entity: 0 the own character, 1 players, 2 pets and
// transports, 3 NPCs and monsters.
struct LabelGroup {
  double distance = 0.0;
  int priority = 0;
  std::vector<vantrel::ui::WorldLabel> labels;
};

// Sorts the groups by priority (stable) and appends their labels to `out`:
// name entries (kinds 0 and 1) only while fewer than `cap` were taken, the
// first name entry of a priority-2 group only with two free slots; other
// kinds always. Returns the name entries taken.
int flattenLabelGroups(std::vector<LabelGroup>& groups, int cap, std::vector<vantrel::ui::WorldLabel>& out);

// A ground drop as the item-label step sees it.
struct GroundItemCandidate {
  int64_t id = 0;
  double distanceSquared = 0.0;  // ground plane, from the own character
};

struct GroundItemRules {
  bool touchLayout = false;
  bool showDropNames = false;
  int64_t highlightedId = 0;  // touch layout only: the active pickup target
  int64_t pointerDropId = 0;  // the drop under the pointer
  int64_t pointerEntityId = 0;
  double viewDistance = 250.0;
  int cap = 60;
};

inline constexpr double kNearDropSquared = 6400.0;  // 80 units
inline constexpr int kMaxNearDropLabels = 5;

// Walks the drops in label order and calls `place` for each one that may get
// a label; `place` answers whether it did (a drop without a label point, or
// behind the camera, or behind cave walls gives false). `taken` is the
// name count so far and grows with every placed label.
void walkGroundItems(const std::vector<GroundItemCandidate>& drops, const GroundItemRules& rules, int& taken,
                     const std::function<bool(const GroundItemCandidate&)>& place);

// A bubble over a speaker's head.
struct ChatBubble {
  std::string text;
  double expiry = 0.0;
  uint32_t colour = 0xFFFFFF;
};

// What the bubble scan needs of the world.
struct ChatBubbleSources {
  uint32_t ownId = 0;
  std::string ownName;
  // The name of a listed remote entity; false when it is not listed.
  std::function<bool(uint32_t id, std::string& name)> entityName;
  // The text of a line with its links decoded.
  std::function<std::string(const vantrel::game::ChatLine& line)> decode;
};

// Turns the lines that arrived after `mark` (the model's arrival count when
// the scan last ran) into bubbles that expire 10 s after `now`; `mark` moves
// to the model's count. Lines of the "local" and "global" channels only.
void scanChatBubbles(const vantrel::game::ChatModel& chat, uint64_t& mark, double now,
                     const ChatBubbleSources& sources, std::unordered_map<uint32_t, ChatBubble>& bubbles);

// Projects a world point: false behind the camera (clip w at most 0.0001).
// `view` and `projection` are column-major 4 x 4.
bool projectToScreen(const float view[16], const float projection[16], float width, float height, float x,
                     float y, float z, float& screenX, float& screenY);

// The own name colour, first match wins: "[GM]" names, a fortress-war colour
// (not negative), PvP state 1 and 2, a party, else white.
uint32_t ownNameColour(const std::string& name, int fortressColour, int pvpState, bool inParty);

// ---- The per-entity label ----

// The bars line of a label: two bar lengths out of 70 joined by "," (the
// second -1 without mana); empty when the maximum HP is not above 0.
std::string barsText(double hp, double maxHp, double mp, double maxMp);

// What the guild line's colour depends on.
struct GuildColourContext {
  std::string ownGuild;
  std::vector<std::string> unionGuilds;
  bool atWar = false;
  std::string warOpponent;
};
uint32_t guildNameColour(const std::string& guildName, const GuildColourContext& context);

// What a player's name colour depends on (own values as the combat
// controller keeps them). `fortressColour` is the fortress war's colour for
// the player's guild, negative when none applies.
struct PlayerColourInputs {
  std::string name;
  bool inParty = false;
  int matchRelation = 0;  // 1 same team, 2 other team, 0 none
  int freePvp = 0;
  int ownFreePvp = 0;
  int jobType = 0;
  int ownJobType = 0;
  bool marked = false;
  int fortressColour = -1;
  int pkState = 0;
  std::string guildName;
  bool ownGuildAtWar = false;
  std::string warOpponent;
};
uint32_t playerNameColour(const PlayerColourInputs& in);

// The factor a character scale gives the nameplate height: 0.94 to 1.06 for
// scales 0 to 4; negative or 255 count as 2, other values by their low four
// bits (above 4 as 0).
float characterScaleFactor(int scale);

// One entity's label as the label push composes it, in dp-scaled screen
// pixels from the projected anchor (sx, sy).
struct EntityLabelArgs {
  int64_t id = 0;
  int labelKind = 3;  // 1 player, 2 pet or transport, 3 others
  double distance = 0.0;
  std::string name;
  uint32_t nameColour = 0xFFFFFF;
  bool nameShown = true;
  bool highlight = false;
  bool hostile = false;
  int jobType = 0;
  bool marked = false;
  std::string guildName;
  uint32_t guildColour = 0x66B9FF;
  std::string ownerName;
  uint32_t ownerColour = 0xFFFFFF;
  std::string title;
  std::string bars;
  std::string sideText;      // fortress war side, may be empty
  std::string fortressText;  // fortress mark, may be empty
  bool occluded = false;     // behind cave walls (players only get here so)
  bool smoothed = false;
};
struct LabelLayout {
  float scale = 1.0f;  // pixels per dp
  bool showGuildNames = true;
  bool showChatBubbles = true;
  // With a PvP emblem over the entity: places it at the line cursor above the
  // guild line and gives the cursor for the lines above it.
  std::function<float(float cursor)> emblemAnchor;
};
// The lines from the bottom up: name, owner, guild, bars (kind 7), then the
// title or the chat bubble (kind 2). An empty group when no line results.
LabelGroup composeEntityLabel(const EntityLabelArgs& args, float sx, float sy, const LabelLayout& layout,
                              const ChatBubble* bubble);

// A caption (kind 5) and a ring (kind 6, the share as a percentage) drawn
// at a projected point `depth` (clip w) away, appended to `out`. `p11` is the
// projection's y scale; `dpScale` the UI scale (0: from the surface).
void addRingLabel(std::vector<vantrel::ui::WorldLabel>& out, float sx, float sy, float depth, float p11,
                  float viewportHeight, float dpScale, const std::string& caption, double fraction,
                  uint32_t colour);

// A countdown caption: text + " " + whole seconds + "s".
std::string countdownCaption(const std::string& text, int seconds);

// ---- Quest marks ----
struct QuestMarkRequest {
  int64_t entityId = 0;
  int kind = 0;  // 100 quest monster, 1 going, 3 ready to hand in, else available
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
// The effect a mark of a kind plays.
const char* questMarkEffect(int kind);
struct QuestMarkEntry {
  int kind = 0;
  uint32_t effect = 0;
};
// What the mark table needs of the effect system.
struct QuestMarkEffects {
  std::function<uint32_t(const std::string& name, const std::array<float, 16>& transform)> play;
  std::function<void(uint32_t handle, const std::array<float, 16>& transform)> move;
  std::function<bool(uint32_t handle)> alive;
  std::function<void(uint32_t handle)> stop;
};
// Brings the mark table in line with this frame's requests: new marks play,
// a changed kind restarts, moved marks follow, unrequested marks stop.
void syncQuestMarkTable(std::unordered_map<int64_t, QuestMarkEntry>& table,
                        const std::vector<QuestMarkRequest>& requests, const QuestMarkEffects& effects);

// ---- Ground items ----
struct GroundItemText {
  std::string code;
  double amount = 0.0;
  std::string displayName;  // of the item code
  std::string refName;      // the name of the drop's reference id, may be empty
  std::string note;         // first annotation
  std::string secondNote;   // second annotation
  bool showsAsLoot = false;
};
// A battle royale shows a drop as loot: the battle royale is on and the code
// is the hp potion, or the own character is inside the battle royale instance.
bool battleRoyaleDropShowsAsLoot(bool enabled, const std::string& code, const std::string& destinationCode);
// "<amount> <gold word>" for gold, the loot word for battle royale loot, else
// the display name with " [ref]" and "(*note)" or "(second)".
std::string groundItemLabel(const GroundItemText& item, const std::string& goldWord,
                            const std::string& lootWord);

}  // namespace vantrel_app
