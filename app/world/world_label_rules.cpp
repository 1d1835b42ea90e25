#include "app/world/world_label_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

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

namespace vantrel_app {

namespace {

std::string decimal(long value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

long barLength(double value, double max) {
  const double share = std::clamp(value / max, 0.0, 1.0);
  return std::lround(share * 70.0);
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::string barsText(double hp, double maxHp, double mp, double maxMp) {
  if (!(maxHp > 0.0)) return {};
  const long first = std::isnan(hp) ? 0 : barLength(hp, maxHp);
  const long second = maxMp > 0.0 ? (std::isnan(mp) ? 0 : barLength(mp, maxMp)) : -1;
  return decimal(first) + "," + decimal(second);
}

uint32_t guildNameColour(const std::string& guildName, const GuildColourContext& context) {
  if (guildName.empty()) return 0x66B9FF;
  if (guildName == context.ownGuild) return 0xFEAD2E;
  if (std::find(context.unionGuilds.begin(), context.unionGuilds.end(), guildName) !=
      context.unionGuilds.end())
    return 0xA0FE68;
  if (context.atWar && guildName == context.warOpponent) return 0xFF0000;
  return 0x66B9FF;
}

uint32_t playerNameColour(const PlayerColourInputs& in) {
  if (in.name.size() > 3 && startsWith(in.name, "[GM]")) return 0xFFD87A;
  if (in.matchRelation == 2) return 0xFF6262;
  if (in.matchRelation == 1) return 0x62F5B1;
  if (!in.inParty) {
    const bool bothFree = in.ownFreePvp >= 1 && in.ownFreePvp <= 5 && in.freePvp >= 1 && in.freePvp <= 5;
    const bool freeHostile =
        bothFree && (in.ownFreePvp != in.freePvp || in.ownFreePvp == 5 || in.freePvp == 5);
    const bool capeHostile = (in.jobType == 2 && (in.ownJobType == 1 || in.ownJobType == 3)) ||
                             (in.ownJobType == 2 && (in.jobType == 1 || in.jobType == 3)) ||
                             (in.marked && in.ownJobType == 3);
    if (freeHostile || capeHostile) return 0xFF6262;
  }
  if (in.fortressColour >= 0) return uint32_t(in.fortressColour);
  const bool sameFreeTeam = in.ownFreePvp > 0 && in.ownFreePvp != 5 && in.ownFreePvp == in.freePvp;
  if (!sameFreeTeam) {
    if (in.pkState == 1) return in.ownJobType != 0 ? 0xFF6262 : 0xFF58FE;
    if (in.pkState == 2) return 0xFF6262;
  }
  if (!in.inParty && !in.guildName.empty() && in.ownGuildAtWar && in.guildName == in.warOpponent)
    return 0xFF0000;
  return in.inParty ? 0x62F5B1 : 0xFFFFFF;
}

float characterScaleFactor(int scale) {
  static constexpr float kFactors[5] = {0.94f, 0.97f, 1.0f, 1.03f, 1.06f};
  int index = 2;
  if (scale >= 0 && scale != 255) {
    index = scale & 0xF;
    if (index > 4) index = 0;
  }
  return kFactors[index];
}

LabelGroup composeEntityLabel(const EntityLabelArgs& args, float sx, float sy, const LabelLayout& layout,
                              const ChatBubble* bubble) {
  LabelGroup group;
  group.distance = args.distance;
  group.priority = args.labelKind;
  const float s = layout.scale;
  auto line = [&](uint8_t kind, float y, uint32_t colour, std::string text) {
    vantrel::ui::WorldLabel label;
    label.kind = kind;
    label.x = sx;
    label.y = y;
    label.color = colour;
    label.steady = args.smoothed;
    label.text = std::move(text);
    group.labels.push_back(std::move(label));
    return &group.labels.back();
  };
  float cursor = sy - 2.5f * s;
  if (args.nameShown && !args.name.empty() && !args.occluded) {
    vantrel::ui::WorldLabel* name = line(0, cursor, args.nameColour, args.name);
    name->bold = args.highlight;
    name->wanted = args.hostile;
    name->jobIcon = uint8_t(args.jobType);
    name->partyMember = args.marked;
    if (!args.sideText.empty()) {
      name->secondCrest = args.sideText;
      name->titleOffset = (layout.showGuildNames ? 64 : 44) | (args.bars.empty() ? 0 : 16);
    }
    if (!args.fortressText.empty()) name->crest = args.fortressText;
  }
  cursor -= 20.0f * s;
  if (!args.ownerName.empty()) {
    line(1, cursor, args.ownerColour, "*" + args.ownerName);
    cursor -= 20.0f * s;
  }
  if (args.labelKind == 1 && !args.occluded && !args.name.empty() && layout.showGuildNames &&
      !args.guildName.empty()) {
    line(1, cursor, args.guildColour, "[" + args.guildName + "]");
    cursor -= 20.0f * s;
  }
  if (layout.emblemAnchor) cursor = layout.emblemAnchor(cursor);
  if (!args.bars.empty() && !args.occluded) {
    const float barHeight = args.bars.find(",-1") != std::string::npos ? 6.0f : 12.0f;
    const float top = cursor - 14.5f * s;
    vantrel::ui::WorldLabel* bars = line(7, top + barHeight * s, 0xFFFFFF, args.bars);
    bars->height = barHeight * s;
    cursor = top - 9.0f * s;
  } else {
    cursor += 1.5f * s;
  }
  if (!args.title.empty()) {
    line(2, cursor, 0xFEB5FF, args.title);
  } else if (layout.showChatBubbles && bubble != nullptr) {
    line(2, cursor, bubble->colour, bubble->text);
  }
  return group;
}

void addRingLabel(std::vector<vantrel::ui::WorldLabel>& out, float sx, float sy, float depth, float p11,
                  float viewportHeight, float dpScale, const std::string& caption, double fraction,
                  uint32_t colour) {
  const float k = std::fabs(p11) * viewportHeight * 0.5f / std::max(std::fabs(depth), 1.0f);
  const float t = std::max(dpScale, 0.01f);
  vantrel::ui::WorldLabel text;
  text.kind = 5;
  text.height = std::max(k * 2.0625f / t, 1.0f);
  text.x = sx;
  text.y = sy - k * 1.56f + t * text.height * 0.6f;
  text.color = 0xFFF4D0;
  text.text = caption;
  vantrel::ui::WorldLabel ring;
  ring.kind = 6;
  ring.width = std::max(k * 21.12f / t, 1.0f);
  ring.height = std::max(k * 1.8f / t, 1.0f);
  ring.x = sx;
  ring.y = sy + k * 1.26f + t * ring.height * 0.5f;
  ring.color = colour;
  ring.text = decimal(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0));
  out.push_back(std::move(text));
  out.push_back(std::move(ring));
}

std::string countdownCaption(const std::string& text, int seconds) {
  return text + " " + decimal(seconds) + "s";
}

const char* questMarkEffect(int kind) {
  switch (kind) {
    case 100:
      return "system/system_questmonster_mark";
    case 3:
      return "system/system_questmark_end";
    case 1:
      return "system/system_questmark_going";
    default:
      return "system/system_questmark_start";
  }
}

void syncQuestMarkTable(std::unordered_map<int64_t, QuestMarkEntry>& table,
                        const std::vector<QuestMarkRequest>& requests, const QuestMarkEffects& effects) {
  std::unordered_set<int64_t> seen;
  for (const QuestMarkRequest& request : requests) {
    seen.insert(request.entityId);
    QuestMarkEntry& entry = table[request.entityId];
    if (entry.kind != request.kind) {
      if (entry.effect != 0) effects.stop(entry.effect);
      entry.effect = 0;
      entry.kind = request.kind;
    }
    const float scale = request.kind == 100 ? 1.5f : 1.0f;
    std::array<float, 16> transform{};
    transform[0] = transform[5] = transform[10] = scale;
    transform[12] = request.x;
    transform[13] = request.y;
    transform[14] = request.z;
    transform[15] = 1.0f;
    if (entry.effect != 0 && effects.alive(entry.effect)) {
      effects.move(entry.effect, transform);
    } else {
      entry.effect = effects.play(questMarkEffect(request.kind), transform);
    }
  }
  for (auto it = table.begin(); it != table.end();) {
    if (seen.count(it->first) != 0) {
      ++it;
      continue;
    }
    if (it->second.effect != 0) effects.stop(it->second.effect);
    it = table.erase(it);
  }
}

bool battleRoyaleDropShowsAsLoot(bool enabled, const std::string& code, const std::string& destinationCode) {
  if (!enabled) return false;
  return code == "ITEM_ETC_HP_POTION_01" || destinationCode == "INS_BATTLE_ROYALE";
}

std::string groundItemLabel(const GroundItemText& item, const std::string& goldWord,
                            const std::string& lootWord) {
  if (item.code == "GOLD" || startsWith(item.code, "ITEM_ETC_GOLD_")) {
    const long amount = item.amount < 1.0 ? 0 : long(std::floor(std::min(item.amount, 9.0e15)));
    return decimal(amount) + " " + goldWord;
  }
  if (item.showsAsLoot) return lootWord;
  std::string text = item.displayName;
  if (!item.refName.empty()) text += " [" + item.refName + "]";
  if (!item.note.empty()) {
    text += "(*" + item.note + ")";
  } else if (!item.secondNote.empty()) {
    text += "(" + item.secondNote + ")";
  }
  return text;
}

}  // namespace vantrel_app
