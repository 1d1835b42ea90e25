// The item info context, the item tooltip's markup and sections, the blue
// line changes and the skill tooltip.
#include "ui/src/hud/item_tooltip.h"

#include <climits>

#include "game/features/companion_items.h"
#include "game/items/item_model.h"
#include "game/model/character/skill_tree.h"
#include "game/text/formatting.h"
#include "hud_tooltip_fixture.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/hud/item_info_context.h"
#include "ui/src/hud/skill_tooltip.h"

namespace vantrel::ui::test {
namespace {

game::ItemModelLine modelLine(const std::string& text, bool noSign = false, const std::string& colour = "") {
  game::ItemModelLine line;
  line.key = "k";
  line.spans.push_back({text, colour, false});
  line.noSign = noSign;
  return line;
}

game::ItemInfo itemOf(uint32_t id, std::string_view code, std::array<uint8_t, 4> typeIds) {
  game::ItemInfo item;
  item.id = id;
  item.codeName = code;
  item.typeIds = typeIds;
  return item;
}

const std::string kSignRml =
    "<span class=\"tsign\"><skin class=\"sk\" mode=\"stretch\" "
    "src=\"interface/ifcommon/com_itemsign\"/></span>";

std::string wTip(const std::string& inner) {
  return "<div class=\"w-tip\">" + inner + "</div>";
}
std::string plainSpan(const std::string& text) {
  return "<span>" + text + "</span>";
}
const std::string kSpacerRml = "<div class=\"w-tip\">&nbsp;</div>";

class ItemTooltipTest : public TooltipHostTest {
 protected:
  void SetUp() override {
    TooltipHostTest::SetUp();
    game::itemModelStandIn() = {};
  }
  void TearDown() override {
    game::itemModelStandIn() = {};
    TooltipHostTest::TearDown();
  }
};

TEST_F(ItemTooltipTest, SectionsFlattenAndTheFirstSignableLineGetsTheSign) {
  const game::ItemInfo item = itemOf(7, "ITEM_X", {3, 1, 1, 1});
  struct Case {
    const char* name;
    std::vector<game::ItemTipSection> sections;
    std::string expected;
  } cases[] = {
      {"repair line first",
       {{modelLine("Repair 50", true), modelLine("Name"), modelLine("Plain")}},
       wTip(plainSpan("Repair 50")) + wTip(kSignRml + plainSpan("Name")) + wTip(plainSpan("Plain"))},
      {"all empty", {{}, {}}, ""},
      {"one spacer between sections",
       {{}, {modelLine("A")}, {}, {modelLine("B")}, {}},
       wTip(kSignRml + plainSpan("A")) + kSpacerRml + wTip(plainSpan("B"))},
      {"a spacer line is never signed",
       {{game::ItemModelLine{}, modelLine("A")}},
       kSpacerRml + wTip(kSignRml + plainSpan("A"))},
  };
  for (const Case& c : cases) {
    game::itemModelStandIn().sections = c.sections;
    EXPECT_EQ(itemTooltip(host, item, nullptr, {}), c.expected) << c.name;
  }
}

TEST_F(ItemTooltipTest, SpanStylesAndTheColourFilter) {
  auto span = [](const std::string& colour, bool bold) {
    return TipLine{{TipSpan{"t<", colour, bold}}, false};
  };
  struct Case {
    std::string colour;
    bool bold;
    std::string expected;
  } cases[] = {
      {"", false, "<span>t&lt;</span>"},
      {"", true, "<span style=\" font-weight: bold;\">t&lt;</span>"},
      {"#efdaa4", true, "<span style=\"color: #efdaa4; font-weight: bold;\">t&lt;</span>"},
      {"#abc", false, "<span style=\"color: #abc;\">t&lt;</span>"},
      {"#AbCd", false, "<span style=\"color: #AbCd;\">t&lt;</span>"},
      {"#11223344", false, "<span style=\"color: #11223344;\">t&lt;</span>"},
      {"red", false, "<span style=\"color: red;\">t&lt;</span>"},
      {"rgb(1, 2, 3)", false, "<span style=\"color: rgb(1, 2, 3);\">t&lt;</span>"},
      {"rgba(1,2,3,0.5)", false, "<span style=\"color: rgba(1,2,3,0.5);\">t&lt;</span>"},
      {"red\" onclick=\"x", false, "<span>t&lt;</span>"},
      {"red\" onclick=\"x", true, "<span style=\" font-weight: bold;\">t&lt;</span>"},
      {"#12345", false, "<span>t&lt;</span>"},
      {"#ggg", false, "<span>t&lt;</span>"},
      {"rgb(1;2)", false, "<span>t&lt;</span>"},
      {"rgb(1,2", false, "<span>t&lt;</span>"},
      {"url(x)", false, "<span>t&lt;</span>"},
      {"red;x", false, "<span>t&lt;</span>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(itemTooltipMarkup({span(c.colour, c.bold)}), wTip(c.expected)) << c.colour;
}

TEST_F(ItemTooltipTest, RepairCostRules) {
  std::optional<int64_t> seenCost;
  game::itemModelStandIn().onSections = [&](const game::ItemInfo&, const HostItemInfo& context) {
    seenCost = context.repairCost;
  };
  game::ItemStack stack;
  stack.codeName = "ITEM_SWORD";
  ItemTipOptions options;
  options.showRepairCost = true;
  struct Case {
    const char* name;
    std::array<uint8_t, 4> typeIds;
    bool withStack;
    bool showRepair;
    game::RepairQuote quote;
    bool asked;
    std::optional<int64_t> cost;
  } cases[] = {
      {"sword", {3, 1, 6, 1}, true, true, {false, false, 0, 250}, true, 250},
      {"not asked", {3, 1, 6, 1}, true, false, {false, false, 0, 250}, false, std::nullopt},
      {"no stack", {3, 1, 6, 1}, false, true, {false, false, 0, 250}, false, std::nullopt},
      {"3-1-5", {3, 1, 5, 1}, true, true, {false, false, 0, 250}, false, std::nullopt},
      {"3-1-12", {3, 1, 12, 1}, true, true, {false, false, 0, 250}, false, std::nullopt},
      {"3-3-x", {3, 3, 1, 1}, true, true, {false, false, 0, 250}, false, std::nullopt},
      {"nrep", {3, 1, 6, 1}, true, true, {true, false, 0, 250}, true, std::nullopt},
      {"rep 1", {3, 1, 6, 1}, true, true, {false, true, 1, 250}, true, std::nullopt},
      {"rep 2", {3, 1, 6, 1}, true, true, {false, true, 2, 250}, true, 250},
  };
  for (const Case& c : cases) {
    game::itemModelStandIn().calls.clear();
    game::itemModelStandIn().quote = c.quote;
    options.showRepairCost = c.showRepair;
    itemTooltip(host, itemOf(1, "ITEM_SWORD", c.typeIds), c.withStack ? &stack : nullptr, options);
    const std::vector<std::string>& calls = game::itemModelStandIn().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "makeRepairQuote ITEM_SWORD"), c.asked ? 1 : 0)
        << c.name;
    EXPECT_EQ(seenCost, c.cost) << c.name;
  }
}

TEST_F(ItemTooltipTest, OptionsAndMagicTextReachTheContext) {
  dataDir.write("magic_opcodes.txt", std::string("10\tMATTR_STR\tstr\t2\n"));
  host.dataDir = dataDir.path().string();
  const HostItemInfo* seen = nullptr;
  std::optional<game::MagicTextOptions> magic;
  ItemTipOptions options;
  game::itemModelStandIn().onSections = [&](const game::ItemInfo&, const HostItemInfo& context) {
    seen = &context;
    magic = context.magicTextOptions;
    EXPECT_EQ(context.quantity, 3);
    EXPECT_TRUE(context.showPrice);
    EXPECT_EQ(context.price, 1200);
    EXPECT_EQ(context.priceColor, "#ff0000");
    EXPECT_EQ(context.extraLines, (std::vector<std::string>{"", "x"}));
    EXPECT_EQ(context.buyBackPrice, 9);
  };
  EXPECT_STREQ(options.priceLabelKey, "shop.price");
  const std::string magicText = "<M:STR,2,15><O:15>";
  options.magicText = &magicText;
  options.quantity = 3;
  options.showPrice = true;
  options.price = 1200;
  options.priceColor = "#ff0000";
  options.extraLines = {"", "x"};
  options.buyBackPrice = 9;
  itemTooltip(host, itemOf(1, "ITEM_SWORD", {3, 1, 6, 1}), nullptr, options);
  ASSERT_NE(seen, nullptr);
  ASSERT_TRUE(magic.has_value());
  EXPECT_EQ(magic->plusLevel, 12);
  ASSERT_EQ(magic->options.size(), 1u);
  EXPECT_EQ(magic->options[0].paramName, "MATTR_STR");
  EXPECT_EQ(magic->options[0].value, 15);
  // Not equipment: nothing decoded.
  itemTooltip(host, itemOf(2, "ITEM_POTION", {3, 3, 1, 1}), nullptr, options);
  EXPECT_FALSE(magic.has_value());
}

TEST_F(ItemTooltipTest, FixedDescriptionsAndTheCharacter) {
  struct Case {
    const char* code;
    std::string description;
  } cases[] = {
      {"ITEM_PLAIN", ""},
      {"ITEM_GM_EVENT_PREMIUM_GOLDTIME", ""},  // needs tip data
      {"ITEM_CUSTOM_VESK_CARD_250",
       "Right click to add 250 Vesk to your Vesk wallet. Can be exchanged, sold in stalls and stored in the "
       "warehouse."},
      {"ITEM_CUSTOM_UNLIMITED_MP_POTION", "Restores MP like the strongest MP potion and is never used up."},
      {"ITEM_CUSTOM_DIMENSION_HOLE_RESET",
       "Right click to end the Dimension Hole waiting time at once, so you can enter again without waiting. "
       "Can be "
       "exchanged, sold in stalls and stored in the warehouse."},
  };
  for (const Case& c : cases) {
    HostItemInfo context;
    fillItemInfoContext(host, itemOf(1, c.code, {3, 3, 1, 1}), nullptr, context);
    EXPECT_EQ(context.description, c.description) << c.code;
    EXPECT_FALSE(context.hasCharacter);
    EXPECT_EQ(context.characterLevel, 1);
    EXPECT_EQ(context.cooldownLeftSeconds, -1.0);
    EXPECT_EQ(context.tip, nullptr);
  }
  useStrings({{"veskcard.desc", "Karte {n} / {n}"}, {"unlimited.pill.desc", "Pille"}});
  {
    HostItemInfo context;
    fillItemInfoContext(host, itemOf(1, "ITEM_CUSTOM_VESK_CARD_1000", {3, 3, 1, 1}), nullptr, context);
    EXPECT_EQ(context.description, "Karte 1,000 / 1,000");
    EXPECT_EQ(context.text("unlimited.pill.desc", "x"), "Pille");
  }
  CharacterOverride record{40};
  host.characterOverride = &record;
  useGame();
  game.character.level = 0;
  game.level = 12;
  game.character.race = 1;
  game.character.modelId = 14890;
  game.skills.masteries = {{257, 30}};
  HostSources sources{nullptr, [] { return 1; }};
  host.sources = &sources;
  HostItemInfo context;
  fillItemInfoContext(host, itemOf(1, "ITEM_PLAIN", {3, 3, 1, 1}), nullptr, context);
  EXPECT_TRUE(context.hasCharacter);
  EXPECT_EQ(context.characterLevel, 40);
  EXPECT_EQ(context.characterRace, 1);
  EXPECT_EQ(context.genderCode, 119);
  EXPECT_TRUE(context.requirementWaiver);
  EXPECT_EQ(context.masteryLevel(257), 30);
  EXPECT_EQ(context.masteryLevel(258), 0);
  host.characterOverride = nullptr;
  HostItemInfo fallback;
  fillItemInfoContext(host, itemOf(1, "ITEM_PLAIN", {3, 3, 1, 1}), nullptr, fallback);
  EXPECT_EQ(fallback.characterLevel, 12);  // the character level is below 1
}

TEST_F(ItemTooltipTest, GenderFromTheBodyModel) {
  useGame();
  struct Case {
    int model;
    uint8_t gender;
  } cases[] = {{1907, 109}, {1919, 109},  {14875, 109}, {14887, 109}, {1920, 119},
               {1932, 119}, {14888, 119}, {14900, 119}, {1906, 0},    {1933, 0}};
  for (const Case& c : cases) {
    game.character.modelId = c.model;
    EXPECT_EQ(equipContext(host).genderCode, c.gender) << c.model;
  }
}

TEST_F(ItemTooltipTest, EquipmentAlchemyPetAndTransformParts) {
  const std::string dataDir = host.dataDir;
  host.dataDir = "/nonexistent/vantrel-skill-tree";  // a load that finds no tree
  game::ItemStack plus;
  plus.codeName = "ITEM_BLADE";
  plus.optLevel = 5;
  {
    HostItemInfo a, b;
    fillItemInfoContext(host, itemOf(1, "ITEM_BLADE", {3, 1, 6, 2}), nullptr, a);
    fillItemInfoContext(host, itemOf(1, "ITEM_BLADE", {3, 1, 6, 2}), nullptr, b);
    // The load started once; waiting for it shows it found no tree.
    EXPECT_TRUE(host.skillTreeLoadStarted);
    EXPECT_FALSE(skillTreeReady(host, true));
    EXPECT_FALSE(host.skillTreeJob);
  }
  host.dataDir = dataDir;
  auto tree = std::make_shared<game::SkillTree>();
  tree->chains["SKILL_X"] = {game::SkillRank{}};
  tree->bonuses[{"ITEM_BLADE", 0}] = {{"Bonus at 0", 3, 1.5}};
  tree->bonuses[{"ITEM_BLADE", 5}] = {{"Bonus at 5", 4, 2.5}};
  host.skillTree = tree;
  const game::ItemStack* withPlus = &plus;
  for (const game::ItemStack* stack : {static_cast<const game::ItemStack*>(nullptr), withPlus}) {
    HostItemInfo context;
    fillItemInfoContext(host, itemOf(1, "ITEM_BLADE", {3, 1, 6, 2}), stack, context);
    ASSERT_EQ(context.skillBonusLines.size(), 1u);
    EXPECT_EQ(context.skillBonusLines[0].text, stack ? "Bonus at 5" : "Bonus at 0");
    EXPECT_EQ(context.skillBonusLines[0].kind, 0);
  }

  AlchemyHolder holder;
  int alchemyLoads = 0;
  holder.load = [&] {
    ++alchemyLoads;
    auto tables = std::make_shared<game::AlchemyTables>();
    tables->setParameters(9, {{1.5, "a"}, {2, "b"}});
    holder.tables = tables;
  };
  host.alchemy = &holder;
  HostItemInfo stone;
  fillItemInfoContext(host, itemOf(9, "ITEM_STONE", {3, 3, 11, 1}), nullptr, stone);
  EXPECT_EQ(alchemyLoads, 1);
  ASSERT_EQ(stone.alchemyParams.size(), 5u);
  EXPECT_EQ(stone.alchemyParams[1].number, 2);
  EXPECT_EQ(stone.alchemyParams[1].text, "b");
  EXPECT_EQ(stone.alchemyParams[4].number, 0);
  EXPECT_EQ(stone.alchemyParams[4].text, "xxx");

  std::vector<int> asked;
  host.creatureLookup = [&](int id, std::string& name, int& level) {
    asked.push_back(id);
    name = id == 77 ? "Tiger" : "";
    level = 31;
    return true;
  };
  game::ItemStack form;
  form.codeName = "ITEM_FORM";
  for (double data : {77.9, 1e12, 0.5}) {
    form.data = data;
    HostItemInfo context;
    fillItemInfoContext(host, itemOf(3, "ITEM_FORM", {3, 2, 2, 0}), &form, context);
    EXPECT_EQ(context.transformName, data == 77.9 ? "Tiger" : "");
    EXPECT_EQ(context.transformLevel, data == 77.9 ? 31 : 0);
  }
  EXPECT_EQ(asked, (std::vector<int>{77, INT_MAX}));  // 0.5 is below 1: not asked

  useGame();
  game::ItemStack summon;
  summon.codeName = "ITEM_PET";
  summon.data = 501;
  game::CompanionInfo pickup;
  pickup.codeName = "ITEM_PET";
  pickup.cosId = 501;
  pickup.name = "Pickup";
  game::CompanionInfo growth = pickup;
  growth.name = "Growth";
  growth.level = 9;
  game.companions.pickupPet = pickup;
  HostItemInfo one;
  fillItemInfoContext(host, itemOf(4, "ITEM_PET", {3, 2, 1, 1}), &summon, one);
  ASSERT_NE(one.companion, nullptr);
  EXPECT_EQ(one.companion, &one.companionStorage);
  EXPECT_EQ(one.companion->name, "Pickup");
  game.companions.growthPet = growth;
  HostItemInfo both;
  fillItemInfoContext(host, itemOf(4, "ITEM_PET", {3, 2, 1, 1}), &summon, both);
  EXPECT_EQ(both.companion->name, "Growth");
  summon.data = 502;
  HostItemInfo other;
  fillItemInfoContext(host, itemOf(4, "ITEM_PET", {3, 2, 1, 1}), &summon, other);
  EXPECT_EQ(other.companion, nullptr);
}

TEST_F(ItemTooltipTest, BlueLineChanges) {
  using Lines = std::vector<game::ItemInfoLine>;
  const Lines before = {{"str", "Str 5"}, {"int", "Int 3"}, {"hp", "HP 10"}};
  EXPECT_TRUE(blueLineDiff(before, before).empty());
  EXPECT_EQ(blueLineDiff(before, {{"hp", "HP 12"}, {"new", "Luck 2"}, {"str", "Str 5"}}),
            (std::vector<std::string>{"HP 10  \xE2\x96\xBA  HP 12", "+ Luck 2", "- Int 3"}));
  EXPECT_EQ(blueLineDiff({}, {{"a", "A"}}), (std::vector<std::string>{"+ A"}));
  game::itemModelStandIn().blue = {{"a", "A"}};
  EXPECT_EQ(itemBlueLines(host, itemOf(5, "ITEM_X", {3, 1, 1, 1}), nullptr).size(), 1u);
  EXPECT_EQ(game::itemModelStandIn().calls.back(), "blueLines 5");
}

TEST_F(ItemTooltipTest, DevilSpiritLines) {
  struct Case {
    const char* name;
    const char* awakenedAt;
    std::string rentEndsAt;
    double period;
    std::string expected;
  } cases[] = {
      {"sleeping with a period", "", "", 3600, "1h"},
      {"sleeping without", "", "", -1, "This devil's spirit is not awaken."},
      {"awake without an end or period", "2026-01-01T00:00:00Z", "", -1, "Awaken period is over."},
      {"awake by period", "2026-01-01T00:00:00Z", "", 90, "1m 30s"},
      {"awake, ended", "2026-01-01T00:00:00Z", "2000-01-01T00:00:00Z", 90, "Awaken period is over."},
  };
  for (const Case& c : cases) {
    game::ItemStack spirit;
    spirit.awakenedAt = c.awakenedAt;
    spirit.rentEndsAt = c.rentEndsAt;
    HostItemInfo context;
    context.nowMs = game::systemNowMs();
    const std::vector<game::ItemModelLine> lines = game::diroduAwakenLines(context, &spirit, c.period);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].spans[0].text, "Awaken period.");
    EXPECT_EQ(lines[0].spans[0].color, "#efdaa4");
    EXPECT_EQ(lines[1].spans[0].text, c.expected) << c.name;
    EXPECT_EQ(lines[1].key, "dirodu");
  }
}

// The skill tests: a chain of three ranks, the second needing a mastery, the
// third strength and a skill of another chain.
class SkillTooltipTest : public ItemTooltipTest {
 protected:
  void SetUp() override {
    ItemTooltipTest::SetUp();
    tree = std::make_shared<game::SkillTree>();
    game::SkillRank r1;
    r1.id = 101;
    r1.level = 1;
    r1.active = 1;
    r1.reuseMs = 3000;
    r1.mpCost = 12;
    r1.weaponTypes = {2, 99, 13};
    r1.displayName = "Slash";
    r1.chainCode = "SKILL_SLASH";
    game::SkillRank r2 = r1;
    r2.id = 102;
    r2.level = 2;
    r2.masteryRequirements = {{257, 10}};
    r2.requiredSkillPoints = 1500;
    game::SkillRank r3 = r1;
    r3.id = 103;
    r3.level = 3;
    r3.requiredStrength = 50;
    r3.requiredSkills = {{201, 0}};
    game::SkillRank other;
    other.id = 201;
    other.level = 1;
    other.displayName = "Guard";
    other.chainCode = "SKILL_GUARD";
    tree->chains["SKILL_SLASH"] = {r1, r2, r3};
    tree->chains["SKILL_GUARD"] = {other};
    tree->masteries[257] = {"MASTERY_SWORD"};
    tree->texts[101] = {"", {"PARAM_KEY_A"}, {std::string("\x01") + "PARAM_DURA" + "\x02 30s 2.5m xs"}};
  }
  game::SkillEntry entry(uint32_t id, uint8_t level, uint32_t reuseMs) {
    game::SkillEntry e;
    e.id = id;
    e.group = "SKILL_SLASH";
    e.level = level;
    e.active = true;
    e.value32 = int32_t(reuseMs);
    return e;
  }
  void learn(uint8_t level) {
    useGame();
    game.skills.skillsStale = false;
    game.skills.skills = {entry(100 + level, level, 0)};
  }
  std::shared_ptr<game::SkillTree> tree;
};

std::string colouredLine(const std::string& text, const std::string& colour) {
  return wTip("<span style=\"color: " + colour + ";\">" + text + "</span>");
}

TEST_F(SkillTooltipTest, ShortFormWithoutTheTree) {
  struct Case {
    uint32_t reuse;
    std::string number;
  } cases[] = {{1500, "1.5"}, {12000, "12"}, {3000, "3"}};
  for (const Case& c : cases) {
    game::SkillEntry skill = entry(101, 3, c.reuse);
    skill.value16 = 20;
    skill.extraA = 55;
    EXPECT_EQ(
        skillTooltip(host, skill, 0),
        "<div class=\"t-name tipname\">SKILL_SLASH</div><div class=\"tipline t-small\">Active skill</div>"
        "<div class=\"tipsep\"></div><div class=\"tipline t-body\">Level 3</div>"
        "<div class=\"tipline t-body\">MP 20</div><div class=\"tipline t-body\">Cooldown: " +
            c.number + " s</div><div class=\"tipline t-body\">Attack distance 5.5 m</div>")
        << c.reuse;
  }
  game::SkillEntry passive = entry(101, 1, 0);
  passive.active = false;
  EXPECT_EQ(
      skillTooltip(host, passive, 2500),
      "<div class=\"t-name tipname\">SKILL_SLASH</div><div class=\"tipline t-small\">Passive skill</div>"
      "<div class=\"tipsep\"></div><div class=\"tipline t-body\">Level 1</div>"
      "<div class=\"tipline t-body c-bad\">Remaining: 3</div>");
  // A tree without ranks counts as not loaded.
  host.skillTree = std::make_shared<game::SkillTree>();
  EXPECT_EQ(skillTooltip(host, passive, 0).substr(0, 25), "<div class=\"t-name tipnam");
}

TEST_F(SkillTooltipTest, FullFormRanksConditionsAndTexts) {
  host.skillTree = tree;
  useStrings({{"ui.PARAM_DURA", "Duration"},
              {"ui.MASTERY_SWORD", "Sword"},
              {"dur.second", "Sek"},
              {"dur.minute", "Min"},
              {"dur.gap", " "}});
  const std::string title1 =
      wTip(kSignRml + "<span style=\"color: #ffffff; font-weight: bold;\">Slash Lv 1</span>");
  const std::string head1 = title1 + kSpacerRml + colouredLine("Active", "#efdaa4") +
                            colouredLine("Consumed MP: 12", "#efdaa4") +
                            colouredLine("Used weapon: Sword, Dagger", "#efdaa4") + kSpacerRml +
                            colouredLine("Duration 30 Sek 2.5 Min xs", "#efdaa4");
  const std::string sign = "src=\"interface/ifcommon/com_itemsign_skill\"";
  auto swapSign = [](std::string rml) {
    const std::string from = "src=\"interface/ifcommon/com_itemsign\"";
    rml.replace(rml.find(from), from.size(), "src=\"interface/ifcommon/com_itemsign_skill\"");
    return rml;
  };

  // Learned rank 1: the next rank's conditions (mastery missing, SP short).
  learn(1);
  game.character.skillPoints = 2000;
  EXPECT_EQ(skillTooltip(host, entry(101, 1, 3000), 0),
            swapSign(head1 + kSpacerRml + colouredLine("Next level condition", "#efdaa4") +
                     colouredLine("Mastery level : Sword Lv 10", "#ff4a4a") +
                     colouredLine("Required skillpoint : 1,500", "#efdaa4")));

  // Learned rank 2: rank 3 needs strength and the other chain.
  learn(2);
  game.character.strength = 50;
  const std::string title2 =
      wTip(kSignRml + "<span style=\"color: #ffffff; font-weight: bold;\">Slash Lv 2</span>");
  EXPECT_EQ(skillTooltip(host, entry(102, 2, 3000), 0),
            swapSign(title2 + kSpacerRml + colouredLine("Active", "#efdaa4") +
                     colouredLine("Consumed MP: 12", "#efdaa4") +
                     colouredLine("Used weapon: Sword, Dagger", "#efdaa4") + kSpacerRml +
                     colouredLine("Next level condition", "#efdaa4") + colouredLine("Str : 50", "#efdaa4") +
                     colouredLine("Required skill1 : Guard Lv 1", "#ff4a4a")));

  // The last rank: no conditions; a learned skill has no reuse line.
  learn(3);
  const std::string last = skillTooltip(host, entry(103, 3, 3000), 0);
  EXPECT_EQ(last.find("condition"), std::string::npos);
  EXPECT_EQ(last.find("Reuse time"), std::string::npos);
  EXPECT_NE(last.find(sign), std::string::npos);
  EXPECT_EQ(last.find("com_itemsign\""), std::string::npos);

  // Not learned: rank 1 with the learn conditions (none: rank 1 needs nothing).
  useGame();
  game.skills.skillsStale = false;
  game.skills.skills.clear();
  EXPECT_EQ(skillTooltip(host, entry(101, 1, 3000), 0), swapSign(head1));
}

TEST_F(SkillTooltipTest, SpiritSkillsShowTheirReuseAndTheSpiritLines) {
  game::SkillRank spirit;
  spirit.id = 301;
  spirit.level = 1;
  spirit.active = 1;
  spirit.reuseMs = 90000;
  spirit.displayName = "Spirit Bolt";
  spirit.chainCode = "SKILL_SPIRIT";
  tree->chains["SKILL_SPIRIT"] = {spirit};
  tree->groups["SKILL_SPIRIT"].specials = {{301, "SKILL_SPIRIT", 0, 90000, ""}};
  host.skillTree = tree;
  useGame();
  game.skills.skillsStale = false;
  game::ItemStack devil;
  devil.codeName = "ITEM_DEVIL";
  game.inventory.avatars[4] = devil;
  game::SkillEntry skill = entry(301, 1, 0);
  skill.group = "SKILL_SPIRIT";
  const std::string title =
      wTip(kSignRml + "<span style=\"color: #ffffff; font-weight: bold;\">Spirit Bolt Lv 1</span>") +
      kSpacerRml + colouredLine("Active", "#efdaa4");
  const std::string spiritLines = kSpacerRml + colouredLine("Awaken period.", "#efdaa4") +
                                  wTip(plainSpan("This devil's spirit is not awaken."));
  auto withSkillSign = [](std::string rml) {
    const std::string from = "src=\"interface/ifcommon/com_itemsign\"";
    rml.replace(rml.find(from), from.size(), "src=\"interface/ifcommon/com_itemsign_skill\"");
    return rml;
  };
  EXPECT_EQ(skillTooltip(host, skill, 0),
            withSkillSign(title + kSpacerRml + colouredLine("Reuse time 1m 30s", "#efdaa4") + spiritLines));
  HostSources sources{[](const std::string& code) { return code == "SKILL_SPIRIT" ? 4.2 : 0.0; }, nullptr};
  host.sources = &sources;
  EXPECT_EQ(skillTooltip(host, skill, 0),
            withSkillSign(title + kSpacerRml + colouredLine("Reuse time 5s", "#ff4a4a") + spiritLines));
}

TEST_F(SkillTooltipTest, ParameterTemplates) {
  useStrings({{"ui.PARAM_DURA", "Dauer"},
              {"ui.KEY_A", "Angriff"},
              {"dur.second", "Sek"},
              {"dur.minute", "Min"},
              {"dur.gap", "_"}});
  struct Case {
    std::string tmpl;
    std::string expected;
  } cases[] = {
      {"plain", "plain"},
      {"x \x01KEY_A\x02 y", "x Angriff y"},
      {"x \x01KEY_A", ""},
      {"\x01MISSING\x02", ""},
      {"\x01PARAM_DURA\x02  30s   2.5m xs 5 .s s", "Dauer 30_Sek 2.5_Min xs 5 ._Sek s"},
      {"\x01PARAM_DURA\x02", "Dauer"},
      {"a \x01PARAM_DURA\x02 30s", "a Dauer 30s"},
  };
  for (const Case& c : cases) EXPECT_EQ(expandSkillParam(host, c.tmpl), c.expected) << c.tmpl;
  EXPECT_EQ(replaceFirstPercentD("a %d b %d", "7"), "a 7 b %d");
  EXPECT_EQ(replaceFirstPercentD("none", "7"), "none");
  EXPECT_EQ(tipLineDiv("a<b", "t-body"), "<div class=\"tipline t-body\">a&lt;b</div>");
  EXPECT_EQ(masteryLevelOf({{1, 5}}, 1), 5);
  EXPECT_EQ(masteryLevelOf({{1, 5}}, 2), 0);

  // A template whose key has no text falls back to the game text of its key.
  host.skillTree = tree;
  tree->texts[101] = {"", {"PARAM_KEY_A"}, {"\x01MISSING\x02"}};
  useGame();
  game.skills.skillsStale = false;
  const std::string rml = skillTooltip(host, entry(101, 1, 0), 0);
  EXPECT_NE(rml.find(colouredLine("PARAM_KEY_A", "#efdaa4")), std::string::npos) << rml;
}

// The strings the tooltips must reproduce, computed apart from the code.
TEST_F(SkillTooltipTest, TooltipStringsOfTheAcceptanceList) {
  writeBuffTexts("{\"DURA2\": {\"n\": \"Buff\", \"p\": [" + std::to_string(tipCode("dura")) +
                 ", 172800000]}}");
  useGame();
  HudBuff wall;
  wall.code = "WALL";
  wall.wallActive = true;
  wall.wallHp = 12500;
  wall.wallMax = 50000;
  EXPECT_NE(buffTooltip(host, wall)
                .find(tipL("Wall HP: 12,500 / 50,000 (25%)") +
                      "<div style=\"height: 4dp; margin-top: 2dp; background-color: #330000; "
                      "border: 1dp #000000;\"><div style=\"height: 100%; width: 25%; "
                      "background-color: #dd3333;\"></div></div>"),
            std::string::npos);
  HudStatusEffect impotent;
  impotent.name = "impotent";
  impotent.value2 = 20;
  EXPECT_EQ(stateTooltip(host, impotent), tipL("CURSE_STR") + tipL("PARAM_WEAKLY Abnormal status") +
                                              kTipGapRml + tipL("Damage 20% Reduce"));
  game.character.pvp.state = 2;
  const std::string pkLines =
      tipL("UIIT_TOOLTIP_PK_PENALTY_TIME") + tipL("UIIT_TOOLTIP_PK_DAY") + tipL("UIIT_TOOLTIP_PK_TOTAL");
  EXPECT_EQ(pkTooltip(host).substr(0, pkLines.size()), pkLines);
  EXPECT_EQ(buffParamLines(host, "DURA2", -1, false),
            (std::vector<std::string>{"Buff", "", "Continuous hours 2Day"}));
  game::TimeService service;
  service.itemCodeName = "ITEM_MONTH";
  service.activatedAt = 0;
  service.expiresAt = 30 * 86400000.0;
  game.character.timeServices = {service};
  EXPECT_EQ(timeServiceLines(host, "TIME_SERVICE:ITEM_MONTH", 90000.0),
            (std::vector<std::string>{"Left service period: 29Day", "(29Day 23Hour 58Minute)"}));
  EXPECT_EQ(game::formatCooldown(59.5), "1:00");
  EXPECT_NE(skillTooltip(host, entry(101, 1, 1500), 0).find("Cooldown: 1.5 s"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::ui::test
