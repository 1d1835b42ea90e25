// The cascade: specificity and source order, inline style, inheritance, units,
// warnings for what the property table does not know, and re-styling of only
// the subtree a class change touches.
#include <algorithm>

#include "rml/style/property.h"
#include "rml/style/stylesheet.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

const char* kSheet = R"(<rml><head><style>
  body { font-size: 10px; color: #102030; }
  div { color: #111111; }
  .a { color: #222222; }
  div.a { color: #333333; }
  #x { color: #444444; }
  .a { color: #555555; }
  .outer .inner { width: 10px; }
  .outer > .inner { height: 7px; }
  [data-press].pressed { opacity: 0.5; }
  .lfvpc .a { color: #666666; }
</style></head><body>
  <div id="x" class="a">x</div>
  <div id="y" class="a">y</div>
  <div id="z" class="a" style="color: #777777">z</div>
  <span id="s">inherits</span>
  <div class="outer" id="o"><div id="mid"><div class="inner" id="deep"></div></div><div class="inner" id="kid"></div></div>
  <div id="p" data-press="1" class="pressed"></div>
  <div id="q" class="pressed"></div>
</body></rml>)";

TEST_F(RmlTest, SpecificityOrderAndInlineStyleDecideTheWinner) {
  Document* doc = load(kSheet);
  struct Case {
    const char* id;
    Colour colour;
  } cases[] = {
      {"x", {0x44, 0x44, 0x44, 255}},  // id beats tag+class
      {"y", {0x33, 0x33, 0x33, 255}},  // div.a beats the later .a
      {"z", {0x77, 0x77, 0x77, 255}},  // inline style beats everything
      {"s", {0x10, 0x20, 0x30, 255}},  // inherited from body
  };
  for (const Case& c : cases) EXPECT_EQ(doc->GetElementById(c.id)->style().inherited.color, c.colour) << c.id;
}

TEST_F(RmlTest, CombinatorsAndAttributeSelectorsMatch) {
  Document* doc = load(kSheet);
  Element* deep = doc->GetElementById("deep");
  Element* kid = doc->GetElementById("kid");
  EXPECT_EQ(deep->style().box.width, Length::px(10));
  EXPECT_TRUE(deep->style().box.height.isAuto());  // not a child of .outer
  EXPECT_EQ(kid->style().box.height, Length::px(7));
  EXPECT_EQ(doc->GetElementById("p")->style().paint.opacity, 0.5f);
  EXPECT_EQ(doc->GetElementById("q")->style().paint.opacity, 1.f);
}

TEST_F(RmlTest, ClassChangeRestylesOnlyTheTouchedSubtree) {
  Document* doc = load(kSheet);
  uint64_t before = doc->stats().stylesComputed;
  doc->GetElementById("o")->SetClass("lfvpc", true);  // o, mid, deep, kid and their text: 4 elements
  context->Update();
  EXPECT_EQ(doc->stats().stylesComputed - before, 4u);
  // Scoped rule now applies below the new class only.
  Element* y = doc->GetElementById("y");
  EXPECT_EQ(y->style().inherited.color, (Colour{0x33, 0x33, 0x33, 255}));
  doc->GetElementById("kid")->SetClass("a", true);
  context->Update();
  EXPECT_EQ(doc->GetElementById("kid")->style().inherited.color, (Colour{0x66, 0x66, 0x66, 255}));
  doc->GetElementById("o")->SetClass("lfvpc", false);
  context->Update();
  // Back to div.a, which beats the later .a.
  EXPECT_EQ(doc->GetElementById("kid")->style().inherited.color, (Colour{0x33, 0x33, 0x33, 255}));
}

TEST_F(RmlTest, UnitsResolveAgainstDensityRatioAndFontSizes) {
  context->SetDensityIndependentPixelRatio(2);
  Document* doc = load("<rml><head><style>body{font-size: 8dp;} #e{font-size: 2em; width: 3em; height: 2rem;"
                       " margin-left: 5dp; line-height: 1.5;}</style></head><body><div id='e'/></body></rml>");
  const ComputedStyle& s = doc->GetElementById("e")->style();
  EXPECT_EQ(doc->style().inherited.fontSize, 16);
  EXPECT_EQ(s.inherited.fontSize, 32);
  EXPECT_EQ(s.box.width, Length::px(96));
  EXPECT_EQ(s.box.height, Length::px(32));
  EXPECT_EQ(s.box.margin[3], Length::px(10));
  EXPECT_EQ(s.lineHeightPx(), 48);
  // A new ratio re-styles every document.
  context->SetDensityIndependentPixelRatio(1);
  context->Update();
  EXPECT_EQ(doc->GetElementById("e")->style().box.margin[3], Length::px(5));
}

TEST(RmlValues, ColoursParse) {
  struct Case {
    const char* text;
    std::optional<Colour> colour;
  } cases[] = {
      {"#fff", Colour{255, 255, 255, 255}},      {"#12345678", Colour{0x12, 0x34, 0x56, 0x78}},
      {"#a1b2c3", Colour{0xa1, 0xb2, 0xc3, 255}}, {"#f008", Colour{255, 0, 0, 0x88}},
      {"rgb(196,231,255)", Colour{196, 231, 255, 255}}, {"rgba(0, 0, 0, 0.5)", Colour{0, 0, 0, 128}},
      {"rgba(0,0,0,128)", Colour{0, 0, 0, 128}}, {"white", Colour{255, 255, 255, 255}},
      {"transparent", Colour{0, 0, 0, 0}},      {"#12", std::nullopt},
      {"#ggg", std::nullopt},                   {"rgb(1,2)", std::nullopt},
      {"blurple", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseColour(c.text), c.colour) << c.text;
}

TEST(RmlValues, ShorthandsExpandAndBadValuesAreRefused) {
  Declarations out;
  std::string error;
  ASSERT_TRUE(parseProperty("margin", "1px 2dp 3%", out, error));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1].value.unit, Unit::Dp);
  EXPECT_EQ(out[3].value.unit, Unit::Dp);  // left copies right
  EXPECT_EQ(out[2].value.unit, Unit::Percent);
  out.clear();
  ASSERT_TRUE(parseProperty("border", "2dp #ff000080", out, error));
  EXPECT_EQ(out.size(), 8u);
  out.clear();
  ASSERT_TRUE(parseProperty("flex", "1 1 0", out, error));
  EXPECT_EQ(out.size(), 3u);

  struct Bad {
    const char* name;
    const char* value;
  } bad[] = {{"widht", "10px"}, {"width", "red"}, {"width", "10"}, {"display", "table"},
             {"margin", "1px 2px 3px 4px 5px"}, {"color", "12px"}, {"opacity", "50%"}};
  for (const Bad& b : bad) {
    Declarations none;
    EXPECT_FALSE(parseProperty(b.name, b.value, none, error)) << b.name << ": " << b.value;
    EXPECT_TRUE(none.empty());
  }
}

// Logs through a system interface so warnings can be checked.
class CapturingSystem : public SystemInterface {
public:
  bool LogMessage(LogType type, const std::string& message) override {
    if (type == LogType::Warning) warnings.push_back(message);
    return true;
  }
  std::vector<std::string> warnings;
};

TEST(RmlSheets, BadRulesAreSkippedWithAWarningAndTheRestKept) {
  CapturingSystem system;
  SetSystemInterface(&system);
  StyleSheet sheet;
  sheet.parse("/* c */ .a { colr: red; width: 10px; word-spacing: 2px; }\n"
              ".b:checked { width: 1px; }\n"
              "} .c, .d:hover { height: 2px }\n"
              "@keyframes k { from { opacity: 0; } to { opacity: 1; } }\n"
              ".e { width: 3px", "t.rcss");
  SetSystemInterface(nullptr);
  ASSERT_EQ(sheet.rules().size(), 4u);  // .a, .c, .d:hover, .e
  EXPECT_EQ(sheet.rules()[0].declarations->size(), 1u);
  EXPECT_EQ(sheet.rules()[1].selector.parts[0].classes[0], "c");
  EXPECT_EQ(sheet.rules()[2].selector.parts[0].pseudo, kPseudoHover);
  EXPECT_EQ(sheet.rules()[3].declarations->size(), 1u);
  auto mentions = [&](const char* what) {
    return std::any_of(system.warnings.begin(), system.warnings.end(),
                       [&](const std::string& w) { return w.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("colr"));
  EXPECT_TRUE(mentions("word-spacing"));
  EXPECT_TRUE(mentions(":checked"));
  EXPECT_TRUE(mentions("unmatched '}'"));
}

TEST_F(RmlTest, SetPropertyWarnsAndRemovePropertyRestoresTheSheetValue) {
  Document* doc = load("<rml><head><style>#e{width: 20px;}</style></head><body><div id='e'/></body></rml>");
  Element* e = doc->GetElementById("e");
  EXPECT_FALSE(e->SetProperty("widht", "5px"));
  EXPECT_TRUE(e->SetProperty("width", "50px"));
  context->Update();
  EXPECT_EQ(e->GetOffsetWidth(), 50);
  ASSERT_NE(e->GetLocalProperty("width"), nullptr);
  e->RemoveProperty("width");
  context->Update();
  EXPECT_EQ(e->GetOffsetWidth(), 20);
  EXPECT_EQ(e->GetLocalProperty("width"), nullptr);
}

// Elements that match the same rules share one resolved style only under equal
// inherited values: em lengths and inherited colours follow each one's parent,
// and a text node follows its parent when that changes.
TEST_F(RmlTest, ElementsOfOneRuleSetResolveUnderTheirOwnParents) {
  Document* doc = load("<rml><head><style>body { font-family: Liberation Sans; }"
                       ".big { font-size: 20px; color: #200000; } .small { font-size: 10px; color: #100000; }"
                       ".c { padding-left: 2em; } .big .c { height: 1em; } .hot { color: #ff0000; }"
                       "</style></head><body>"
                       "<div class='small'><div class='c' id='s1'>a</div><div class='c' id='s2'>b</div></div>"
                       "<div class='big' id='bp'><div class='c' id='b1'>c</div><div class='c' id='b2'>d</div></div>"
                       "</body></rml>");
  struct Case {
    const char* id;
    float padding;
    float height;  // 0: auto
    uint8_t red;
  } cases[] = {{"s1", 20, 0, 0x10}, {"s2", 20, 0, 0x10}, {"b1", 40, 20, 0x20}, {"b2", 40, 20, 0x20}};
  for (const Case& c : cases) {
    const Element* e = doc->GetElementById(c.id);
    const ComputedStyle& s = e->style();
    EXPECT_EQ(s.box.padding[3], Length::px(c.padding)) << c.id;
    if (c.height > 0) {
      EXPECT_EQ(s.box.height, Length::px(c.height)) << c.id;
    } else {
      EXPECT_TRUE(s.box.height.isAuto()) << c.id;
    }
    EXPECT_EQ(s.inherited.color.r, c.red) << c.id;
    // The text node inside takes its parent's inherited values.
    EXPECT_EQ(e->GetFirstChild()->style().inherited.color.r, c.red) << c.id;
    EXPECT_EQ(e->GetFirstChild()->style().inherited.fontSize, s.inherited.fontSize) << c.id;
  }
  // Every pass restyles from scratch: a changed parent reaches the text nodes
  // of children whose own rules did not change.
  doc->GetElementById("bp")->SetClass("hot", true);
  context->Update();
  for (const char* id : {"b1", "b2"}) {
    const Element* e = doc->GetElementById(id);
    EXPECT_EQ(e->style().inherited.color, (Colour{0xff, 0, 0, 255})) << id;
    EXPECT_EQ(e->GetFirstChild()->style().inherited.color, (Colour{0xff, 0, 0, 255})) << id;
  }
  EXPECT_EQ(doc->GetElementById("s1")->GetFirstChild()->style().inherited.color.r, 0x10);
}

// A value that warns while it resolves warns for every element that has it,
// in every pass that styles them, as it did before styles were shared.
TEST_F(RmlTest, AValueThatWarnsWarnsForEveryElementStyled) {
  CapturingSystem system;
  SetSystemInterface(&system);
  Document* doc = load("<rml><head><style>.fx { font-effect: sparkle(2px #ff0000); }</style></head><body>"
                       "<div class='fx'/><div class='fx'/><div class='fx'/></body></rml>");
  auto count = [&] {
    return std::count_if(system.warnings.begin(), system.warnings.end(),
                         [](const std::string& w) { return w.find("sparkle") != std::string::npos; });
  };
  const auto first = count();
  EXPECT_EQ(first, 3);
  doc->markStyleDirty();
  context->Update();
  EXPECT_EQ(count(), 2 * first);
  SetSystemInterface(nullptr);
}

}  // namespace
}  // namespace vantrel::rml::test
