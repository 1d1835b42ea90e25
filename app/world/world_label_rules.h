// The rules of the world label pass that need no scene state: the cut of the
// label groups at the name cap, the choice and order of ground-item labels,
// the chat bubbles, the projection onto the surface and the own name colour.
#pragma once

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

}  // namespace vantrel_app
