// The layout table: controls read from the layout document and looked up by
// file, section and control id.
#include "ui/src/hud/layout_table.h"

#include <gtest/gtest.h>

#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

constexpr const char* kLayoutDoc = R"({
  "ginterface.txt": {
    "Create": {
      "GDR_B": {"c": "CIFButton", "r": [1, 2], "d": "tex.ddj", "t": "UIIT_OK", "ha": 1.9, "va": "1",
                "fi": 3, "st": -7.9, "fc": [255, 254, 216, 160], "uv": [0.25, 0.5, 0.75, 1, 9],
                "cr": [1, 2, 3, 4], "x": true},
      "GDR_A": {"r": [5], "fc": [1, 2, 3], "uv": [1, 2, 3], "cr": [1, 2, 3]},
      "GDR_C": {"r": [1, 2, 3, 4, 5], "c": 5, "fc": [256, -1, 1.9, "x"], "ha": 1e300, "fi": -1e300},
      "GDR_B": {"c": "CIFStatic"},
      "NOT_A_CONTROL": 5
    },
    "Other": {"GDR_B": {"c": "Other"}},
    "Skipped": [1, 2]
  },
  "ifmessagebox.txt": {"Create": {"GDR_MSGBOX_BG": {"c": "CIFFrame"}}},
  "notes.txt": "skipped"
})";

TEST(LayoutTable, ControlsFollowTheKeyRules) {
  LayoutTable table;
  ASSERT_TRUE(table.loadText(kLayoutDoc));
  EXPECT_EQ(table.size(), 5u);

  // The repeated GDR_B replaced the first one entirely.
  const ClassicControl* b = table.find("ginterface.txt", "Create", "GDR_B");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->valid);
  EXPECT_EQ(b->className, "CIFStatic");
  EXPECT_TRUE(b->texture.empty());

  const ClassicControl* a = table.find("ginterface.txt", "Create", "GDR_A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rect, (std::array<float, 4>{0, 0, 0, 0}));  // one element: nothing
  EXPECT_FALSE(a->hasFontColor);
  EXPECT_EQ(a->fontColor, (std::array<uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_FALSE(a->hasUv);
  EXPECT_EQ(a->uv, (std::array<float, 4>{0, 0, 1, 1}));
  EXPECT_EQ(a->textInsets, (std::array<float, 4>{0, 0, 0, 0}));

  const ClassicControl* c = table.find("ginterface.txt", "Create", "GDR_C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rect, (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(c->className.empty());
  EXPECT_TRUE(c->hasFontColor);
  EXPECT_EQ(c->fontColor, (std::array<uint8_t, 4>{0, 255, 1, 0}));  // low 8 bits, truncated, not a number 0
  EXPECT_EQ(c->hAlign, INT32_MAX);
  EXPECT_EQ(c->fontIndex, INT32_MIN);

  const ClassicControl* other = table.find("ginterface.txt", "Other", "GDR_B");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->className, "Other");
  EXPECT_EQ(table.find("ginterface.txt", "create", "GDR_B"), nullptr);  // no case folding
  EXPECT_EQ(table.find("ginterface.txt", "Create", "NOT_A_CONTROL"), nullptr);
}

TEST(LayoutTable, EveryFieldOfOneControl) {
  LayoutTable table;
  ASSERT_TRUE(table.loadText(R"({"f.txt": {"Create": {"GDR_B": {"c": "CIFButton", "r": [1, 2], "d": "tex.ddj",
      "t": "UIIT_OK", "ha": 1.9, "va": "1", "fi": 3, "st": -7.9, "fc": [255, 254, 216, 160],
      "uv": [0.25, 0.5, 0.75, 1, 9], "cr": [1, 2, 3, 4], "x": true}}}})"));
  const ClassicControl& b = table.createEntry("f.txt", "GDR_B");
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b.className, "CIFButton");
  EXPECT_EQ(b.rect, (std::array<float, 4>{1, 2, 0, 0}));  // two elements: no width or height
  EXPECT_EQ(b.texture, "tex.ddj");
  EXPECT_EQ(b.textId, "UIIT_OK");
  EXPECT_EQ(b.hAlign, 1);
  EXPECT_EQ(b.vAlign, 0);  // a string is not a number
  EXPECT_EQ(b.fontIndex, 3);
  EXPECT_EQ(b.style, -7);
  EXPECT_TRUE(b.hasFontColor);
  EXPECT_EQ(b.fontColor, (std::array<uint8_t, 4>{255, 254, 216, 160}));
  EXPECT_TRUE(b.hasUv);
  EXPECT_EQ(b.uv, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(b.textInsets, (std::array<float, 4>{1, 2, 3, 4}));
}

TEST(LayoutTable, SectionsKeepFileOrderAndDefaultsFillGaps) {
  LayoutTable table;
  ASSERT_TRUE(table.loadText(kLayoutDoc));
  std::vector<std::string> ids;
  for (const auto& [id, control] : table.section("ginterface.txt", "Create")) {
    ids.push_back(id);
    EXPECT_EQ(control, table.find("ginterface.txt", "Create", id));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"GDR_B", "GDR_A", "GDR_C"}));
  EXPECT_TRUE(table.section("ginterface.txt", "Missing").empty());
  EXPECT_TRUE(table.section("ginterface.txt", "Skipped").empty());

  const ClassicControl& missing = table.createEntry("ifmessagebox.txt", "GDR_NOT_THERE");
  EXPECT_FALSE(missing.valid);
  EXPECT_EQ(missing.uv, (std::array<float, 4>{0, 0, 1, 1}));
  EXPECT_EQ(missing.fontColor, (std::array<uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(&missing, &table.createEntry("other.txt", "X"));  // one shared default
  EXPECT_TRUE(table.createEntry("ifmessagebox.txt", "GDR_MSGBOX_BG").valid);
}

TEST(LayoutTable, LoadsReplaceAndFailuresEmpty) {
  TempDir folder;
  folder.write("a.json", std::string(kLayoutDoc));
  folder.write("b.json", std::string(R"({"new.txt": {"Create": {"ONLY": {}}}})"));
  LayoutTable table;
  ASSERT_TRUE(table.load(folder.file("a.json")));
  ASSERT_TRUE(table.load(folder.file("b.json")));
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.find("ginterface.txt", "Create", "GDR_A"), nullptr);
  EXPECT_TRUE(table.section("ginterface.txt", "Create").empty());
  EXPECT_NE(table.find("new.txt", "Create", "ONLY"), nullptr);

  for (const char* text : {"[{\"f\": {}}]", "{\"f\": {\"Create\": {}}}", "{", ""}) {
    ASSERT_TRUE(table.load(folder.file("a.json")));
    EXPECT_FALSE(table.loadText(text)) << text;
    EXPECT_EQ(table.size(), 0u) << text;
  }
  ASSERT_TRUE(table.load(folder.file("a.json")));
  EXPECT_FALSE(table.load(folder.file("missing.json")));
  EXPECT_EQ(table.size(), 0u);
}

TEST(LayoutTable, TheCurrentSlotIsClearedByItsTable) {
  {
    LayoutTable table;
    currentLayoutTable = &table;
    { LayoutTable second; }
    EXPECT_EQ(currentLayoutTable, &table);  // another table's end leaves it
  }
  EXPECT_EQ(currentLayoutTable, nullptr);
}

}  // namespace
}  // namespace vantrel::ui::test
