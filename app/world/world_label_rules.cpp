#include "app/world/world_label_rules.h"

#include <algorithm>

namespace vantrel_app {

namespace {

bool isNameEntry(const vantrel::ui::WorldLabel& label) {
  return label.kind == 0 || label.kind == 1;
}

std::string trimBubbleText(const std::string& text) {
  const char* space = " \t\r\n";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace

int flattenLabelGroups(std::vector<LabelGroup>& groups, int cap, std::vector<vantrel::ui::WorldLabel>& out) {
  std::stable_sort(groups.begin(), groups.end(),
                   [](const LabelGroup& a, const LabelGroup& b) { return a.priority < b.priority; });
  int taken = 0;
  for (LabelGroup& group : groups) {
    bool firstName = true;
    for (vantrel::ui::WorldLabel& label : group.labels) {
      if (!isNameEntry(label)) {
        out.push_back(std::move(label));
        continue;
      }
      const bool needsTwo = group.priority == 2 && firstName;
      firstName = false;
      if (taken >= cap) continue;
      if (needsTwo && taken + 1 >= cap) continue;
      out.push_back(std::move(label));
      ++taken;
    }
  }
  return taken;
}

void walkGroundItems(const std::vector<GroundItemCandidate>& drops, const GroundItemRules& rules, int& taken,
                     const std::function<bool(const GroundItemCandidate&)>& place) {
  const int64_t highlighted = rules.touchLayout ? rules.highlightedId : 0;
  const bool nearOnly = rules.touchLayout && !rules.showDropNames;
  struct Keyed {
    double key;
    const GroundItemCandidate* drop;
  };
  std::vector<Keyed> candidates;
  for (const GroundItemCandidate& drop : drops) {
    const bool isHighlighted = highlighted != 0 && drop.id == highlighted;
    bool take = rules.showDropNames;
    if (!rules.showDropNames) {
      take = rules.touchLayout ? (drop.distanceSquared <= kNearDropSquared || isHighlighted)
                               : (rules.pointerDropId != 0 && drop.id == rules.pointerDropId);
    }
    if (take) candidates.push_back({isHighlighted ? -1.0 : drop.distanceSquared, &drop});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  const double viewSquared = rules.viewDistance * rules.viewDistance;
  int near = 0;
  for (const Keyed& candidate : candidates) {
    const GroundItemCandidate& drop = *candidate.drop;
    const bool isHighlighted = highlighted != 0 && drop.id == highlighted;
    if (taken >= rules.cap) break;
    if (nearOnly && near >= kMaxNearDropLabels && !isHighlighted) break;
    const bool underPointer = drop.id == rules.pointerEntityId || drop.id == rules.pointerDropId;
    if (drop.distanceSquared > viewSquared && !underPointer) continue;
    if (!place(drop)) continue;
    ++taken;
    if (!(isHighlighted && drop.distanceSquared > kNearDropSquared)) ++near;
  }
}

void scanChatBubbles(const vantrel::game::ChatModel& chat, uint64_t& mark, double now,
                     const ChatBubbleSources& sources, std::unordered_map<uint32_t, ChatBubble>& bubbles) {
  const uint64_t arrived = chat.arrivedLines;
  if (arrived <= mark) {
    mark = arrived;
    return;
  }
  const uint64_t fresh = std::min<uint64_t>(arrived - mark, chat.history.size());
  mark = arrived;
  for (size_t i = chat.history.size() - size_t(fresh); i < chat.history.size(); ++i) {
    const vantrel::game::ChatLine& line = chat.history[i];
    const bool global = line.channel == "global";
    if (!global && line.channel != "local") continue;
    uint32_t speaker = line.senderEntityId;
    std::string speakerName;
    if (speaker == 0) {
      if (line.senderName != sources.ownName || sources.ownName.empty()) continue;
      speaker = sources.ownId;
      speakerName = sources.ownName;
    } else if (speaker == sources.ownId) {
      speakerName = sources.ownName;
    } else if (!sources.entityName || !sources.entityName(speaker, speakerName)) {
      continue;
    }
    if (global && !line.senderName.empty() && line.senderName != speakerName) continue;
    std::string text = trimBubbleText(sources.decode ? sources.decode(line) : line.text);
    if (text.empty()) continue;
    bubbles[speaker] = ChatBubble{std::move(text), now + 10.0, global ? 0xFFFF00u : 0xFFFFFFu};
  }
}

bool projectToScreen(const float view[16], const float projection[16], float width, float height, float x,
                     float y, float z, float& screenX, float& screenY) {
  float eye[4];
  for (int r = 0; r < 4; ++r) eye[r] = view[r] * x + view[4 + r] * y + view[8 + r] * z + view[12 + r];
  float clip[4];
  for (int r = 0; r < 4; ++r)
    clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
              projection[12 + r] * eye[3];
  if (clip[3] <= 0.0001f) return false;
  screenX = (clip[0] / clip[3] * 0.5f + 0.5f) * width;
  screenY = (1.0f - (clip[1] / clip[3] * 0.5f + 0.5f)) * height;
  return true;
}

uint32_t ownNameColour(const std::string& name, int fortressColour, int pvpState, bool inParty) {
  if (name.rfind("[GM]", 0) == 0) return 0xFFD87A;
  if (fortressColour >= 0) return uint32_t(fortressColour);
  if (pvpState == 1) return 0xFF58FE;
  if (pvpState == 2) return 0xFF6262;
  if (inParty) return 0x62F5B1;
  return 0xFFFFFF;
}

}  // namespace vantrel_app
