// The world label pass's rules: the name cap with the priority-2 rule, the
// ground items, the chat bubbles, the projection and the own name colour.
#include "app/world/world_label_rules.h"

#include <gtest/gtest.h>

using namespace vantrel_app;
using vantrel::ui::WorldLabel;

namespace {

WorldLabel labelNamed(const std::string& text, uint8_t kind = 0) {
  WorldLabel label;
  label.kind = kind;
  label.text = text;
  return label;
}

LabelGroup labelGroupOf(int priority, std::vector<WorldLabel> labels) {
  LabelGroup group;
  group.priority = priority;
  group.labels = std::move(labels);
  return group;
}

std::vector<std::string> labelTexts(const std::vector<WorldLabel>& labels) {
  std::vector<std::string> out;
  for (const WorldLabel& label : labels) out.push_back(label.text);
  return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(WorldLabelRules, GroupsSortStablyAndStopAtTheCap) {
  std::vector<LabelGroup> groups;
  groups.push_back(labelGroupOf(3, {labelNamed("mob1"), labelNamed("bar1", 7)}));
  groups.push_back(labelGroupOf(1, {labelNamed("playerA"), labelNamed("guildA", 1)}));
  groups.push_back(labelGroupOf(0, {labelNamed("me")}));
  groups.push_back(labelGroupOf(1, {labelNamed("playerB")}));
  groups.push_back(labelGroupOf(3, {labelNamed("mob2"), labelNamed("mark2", 3)}));
  std::vector<WorldLabel> out;
  EXPECT_EQ(flattenLabelGroups(groups, 4, out), 4);
  // Over the cap only name entries are dropped: bars and quest marks stay.
  EXPECT_EQ(labelTexts(out), (Texts{"me", "playerA", "guildA", "playerB", "bar1", "mark2"}));
}

TEST(WorldLabelRules, APetNeedsTwoFreeSlotsForItsName) {
  std::vector<LabelGroup> groups;
  groups.push_back(labelGroupOf(1, {labelNamed("p1")}));
  groups.push_back(labelGroupOf(2, {labelNamed("pet"), labelNamed("owner", 1)}));
  groups.push_back(labelGroupOf(3, {labelNamed("npc")}));
  std::vector<WorldLabel> out;
  // Cap 2: after p1 only one slot is left; the pet's name needs two, its
  // second line is no first name, so "owner" and the NPC compete for the slot.
  EXPECT_EQ(flattenLabelGroups(groups, 2, out), 2);
  EXPECT_EQ(labelTexts(out), (Texts{"p1", "owner"}));

  auto petAndNpc = [] {
    std::vector<LabelGroup> groups;
    groups.push_back(labelGroupOf(1, {labelNamed("p1")}));
    groups.push_back(labelGroupOf(2, {labelNamed("pet")}));
    groups.push_back(labelGroupOf(3, {labelNamed("npc")}));
    return groups;
  };
  out.clear();
  auto two = petAndNpc();
  EXPECT_EQ(flattenLabelGroups(two, 2, out), 2);
  EXPECT_EQ(labelTexts(out), (Texts{"p1", "npc"}));  // the NPC takes the last slot
  out.clear();
  auto three = petAndNpc();
  EXPECT_EQ(flattenLabelGroups(three, 3, out), 3);
  EXPECT_EQ(labelTexts(out), (Texts{"p1", "pet", "npc"}));
}

TEST(WorldLabelRules, GroundItems) {
  auto walk = [](const std::vector<GroundItemCandidate>& drops, const GroundItemRules& rules, int taken) {
    std::vector<int64_t> placed;
    walkGroundItems(drops, rules, taken, [&](const GroundItemCandidate& d) {
      placed.push_back(d.id);
      return d.id != 666;  // 666 has no label point
    });
    return placed;
  };
  using Ids = std::vector<int64_t>;
  const std::vector<GroundItemCandidate> near = {{1, 900},  {2, 100},  {3, 400},  {4, 1600}, {5, 2500},
                                                 {6, 3600}, {7, 4900}, {8, 8100}, {9, 90000}};
  GroundItemRules touch;
  touch.touchLayout = true;
  // Within 80 only, nearest first, at most 5.
  EXPECT_EQ(walk(near, touch, 0), (Ids{2, 3, 1, 4, 5}));
  // The cap already reached by names: none at all.
  EXPECT_EQ(walk(near, touch, 60), Ids{});
  // The highlighted drop beyond 80 comes first and does not use a near slot.
  GroundItemRules highlighted = touch;
  highlighted.highlightedId = 8;
  EXPECT_EQ(walk(near, highlighted, 0), (Ids{8, 2, 3, 1, 4, 5}));
  // ...but beyond the view distance it is skipped.
  highlighted.highlightedId = 9;
  EXPECT_EQ(walk(near, highlighted, 0), (Ids{2, 3, 1, 4, 5}));
  // A drop without a label point takes no slot.
  EXPECT_EQ(walk({{666, 1}, {2, 4}}, touch, 0), (Ids{666, 2}));
  // Desktop: only the drop under the pointer, even beyond the view distance;
  // the highlighted drop means nothing there.
  GroundItemRules desktop;
  desktop.pointerDropId = 9;
  desktop.highlightedId = 8;
  EXPECT_EQ(walk(near, desktop, 0), (Ids{9}));
  desktop.pointerDropId = 0;
  EXPECT_EQ(walk(near, desktop, 0), Ids{});
  // Names shown: every drop within the view distance, up to the cap.
  GroundItemRules all = touch;
  all.showDropNames = true;
  all.cap = 7;
  EXPECT_EQ(walk(near, all, 0), (Ids{2, 3, 1, 4, 5, 6, 7}));
}

namespace {

vantrel::game::ChatLine bubbleLine(const std::string& channel, uint32_t sender, const std::string& name,
                                   const std::string& text, double serverTime) {
  vantrel::game::ChatLine line;
  line.channel = channel;
  line.senderEntityId = sender;
  line.senderName = name;
  line.text = text;
  line.serverTime = serverTime;
  return line;
}

// Appends as the chat model files a line.
void arrive(vantrel::game::ChatModel& chat, vantrel::game::ChatLine line) {
  chat.history.push_back(std::move(line));
  ++chat.arrivedLines;
}

ChatBubbleSources bubbleSources() {
  ChatBubbleSources sources;
  sources.ownId = 7;
  sources.ownName = "Me";
  sources.entityName = [](uint32_t id, std::string& name) {
    if (id == 20)
      name = "Ann";
    else if (id == 21)
      name = "Bob";
    else
      return false;
    return true;
  };
  return sources;
}

}  // namespace

TEST(WorldLabelRules, ChatBubbles) {
  vantrel::game::ChatModel chat;
  std::unordered_map<uint32_t, ChatBubble> bubbles;
  uint64_t mark = 0;
  const ChatBubbleSources sources = bubbleSources();
  arrive(chat, bubbleLine("local", 20, "Ann", "first", 100));
  arrive(chat, bubbleLine("local", 20, "Ann", "  second\n", 100));  // same server time: still a bubble
  arrive(chat, bubbleLine("global", 21, "Bobby", "renamed", 101));  // sender name differs: dropped
  arrive(chat, bubbleLine("party", 21, "Bob", "party chat", 102));  // other channel
  arrive(chat, bubbleLine("local", 99, "Ghost", "unknown", 103));   // not listed
  arrive(chat, bubbleLine("global", 0, "Me", "hello", 104));        // own line without an id
  arrive(chat, bubbleLine("local", 21, "Bob", " \t ", 105));        // empty after trimming
  scanChatBubbles(chat, mark, 50.0, sources, bubbles);
  EXPECT_EQ(mark, 7u);
  ASSERT_EQ(bubbles.size(), 2u);
  EXPECT_EQ(bubbles[20].text, "second");
  EXPECT_EQ(bubbles[20].colour, 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(bubbles[20].expiry, 60.0);
  EXPECT_EQ(bubbles[7].text, "hello");
  EXPECT_EQ(bubbles[7].colour, 0xFFFF00u);

  // Nothing new: nothing changes. A line whose server time lies behind (a
  // server after a reconnect) is still new by arrival.
  bubbles.clear();
  scanChatBubbles(chat, mark, 51.0, sources, bubbles);
  EXPECT_TRUE(bubbles.empty());
  arrive(chat, bubbleLine("local", 21, "Bob", "after reconnect", 3));
  scanChatBubbles(chat, mark, 52.0, sources, bubbles);
  EXPECT_EQ(bubbles[21].text, "after reconnect");

  // A reset model keeps counting, so the mark stays meaningful.
  chat.reset();
  EXPECT_EQ(chat.arrivedLines, 8u);
}

TEST(WorldLabelRules, ProjectionAndBehindTheCamera) {
  // Identity view, a projection that copies z into w.
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  float x = 0, y = 0;
  ASSERT_TRUE(projectToScreen(view, projection, 800, 600, 0.5f, 0.5f, 1.0f, x, y));
  EXPECT_FLOAT_EQ(x, 600.0f);
  EXPECT_FLOAT_EQ(y, 150.0f);  // up is towards the top of the surface
  EXPECT_FALSE(projectToScreen(view, projection, 800, 600, 0, 0, 0.0001f, x, y));
  EXPECT_FALSE(projectToScreen(view, projection, 800, 600, 0, 0, -5.0f, x, y));
}

TEST(WorldLabelRules, OwnNameColourFirstMatchWins) {
  EXPECT_EQ(ownNameColour("[GM]Ann", 0x123456, 1, true), 0xFFD87Au);
  EXPECT_EQ(ownNameColour("Ann", 0x123456, 1, true), 0x123456u);
  EXPECT_EQ(ownNameColour("Ann", -1, 1, true), 0xFF58FEu);
  EXPECT_EQ(ownNameColour("Ann", -1, 2, true), 0xFF6262u);
  EXPECT_EQ(ownNameColour("Ann", -1, 0, true), 0x62F5B1u);
  EXPECT_EQ(ownNameColour("Ann", -1, 0, false), 0xFFFFFFu);
}
