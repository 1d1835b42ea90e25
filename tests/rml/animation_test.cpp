// Transitions and keyframe animations driven by a fake clock: interpolated
// computed values at chosen times, iteration counts (finite, infinite,
// alternate), retargeting, and that finished motions stop being re-styled.
#include <cmath>

#include "rml/style/animation.h"
#include "rml/style/stylesheet.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

class FakeClock : public SystemInterface {
public:
  double GetElapsedTime() override { return now; }
  bool LogMessage(LogType type, const std::string& message) override {
    if (type == LogType::Warning) warnings.push_back(message);
    return true;
  }
  double now = 10;
  std::vector<std::string> warnings;
};

class AnimationTest : public RmlTest {
protected:
  void SetUp() override {
    SetSystemInterface(&clock);
    RmlTest::SetUp();
  }
  void TearDown() override {
    RmlTest::TearDown();
    SetSystemInterface(nullptr);
  }
  void at(double seconds) {
    clock.now = seconds;
    context->Update();
  }
  FakeClock clock;
};

TEST(TweenTest, CurvesAndDirections) {
  struct Case {
    const char* name;
    float t;
    float expected;
  } cases[] = {
      {"linear-in-out", 0.25f, 0.25f},
      {"linear", 0.7f, 0.7f},
      {"sine-in-out", 0.25f, (1 - std::cos(3.14159265f / 4)) / 2},
      {"sine-in-out", 0.5f, 0.5f},
      {"sine-out", 0.5f, std::sin(3.14159265f / 4)},
      {"sine-in", 0.5f, 1 - std::cos(3.14159265f / 4)},
      {"cubic-in-out", 0.25f, 0.0625f},
      {"cubic-in-out", 0.75f, 0.9375f},
      {"cubic-in", 0.5f, 0.125f},
      {"Cubic-Out", 0.5f, 0.875f},
      {"cubic-in-out", 1.5f, 1.f},  // clamped
  };
  for (const Case& c : cases) {
    auto tween = parseTween(c.name);
    ASSERT_TRUE(tween) << c.name;
    EXPECT_NEAR(tween->apply(c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
  }
  for (const char* bad : {"cubic", "sine-sideways", "bounce-out", ""}) EXPECT_FALSE(parseTween(bad)) << bad;
}

TEST(AnimationParseTest, ShorthandsAndKeyframeBlocks) {
  auto animations = parseAnimationList("0.55s sine-in-out infinite alternate wguide-bob, 1s 250ms 3 glow");
  ASSERT_EQ(animations.size(), 2u);
  EXPECT_EQ(animations[0].name, "wguide-bob");
  EXPECT_FLOAT_EQ(animations[0].duration, 0.55f);
  EXPECT_LT(animations[0].iterations, 0);
  EXPECT_TRUE(animations[0].alternate);
  EXPECT_EQ(animations[0].tween, (Tween{Tween::Curve::Sine, Tween::Direction::InOut}));
  EXPECT_EQ(animations[1].name, "glow");
  EXPECT_FLOAT_EQ(animations[1].delay, 0.25f);
  EXPECT_FLOAT_EQ(animations[1].iterations, 3);
  EXPECT_FALSE(animations[1].alternate);
  EXPECT_TRUE(parseAnimationList("none").empty());
  EXPECT_TRUE(parseAnimationList("sine-in-out glow").empty());  // no duration

  auto transitions = parseTransitionList("opacity 0.25s cubic-in-out, width 0.4s linear-in-out");
  ASSERT_EQ(transitions.size(), 2u);
  EXPECT_EQ(transitions[0].property, PropertyId::Opacity);
  EXPECT_FLOAT_EQ(transitions[0].duration, 0.25f);
  EXPECT_EQ(transitions[1].property, PropertyId::Width);
  EXPECT_EQ(transitions[1].tween.curve, Tween::Curve::Linear);
  EXPECT_TRUE(parseTransitionList("all 1s")[0].all);
  EXPECT_TRUE(parseTransitionList("none").empty());
  EXPECT_TRUE(parseTransitionList("opacty 1s").empty());  // misspelt property

  StyleSheet sheet;
  sheet.parse(R"(
    @keyframes pulse { to { opacity: 1; } 50%, 25% { opacity: 0.2; } from { opacity: 0; } 150% { opacity: 9; } }
    @keyframes { from { opacity: 0; } }
    .after { width: 3px; }
  )", "t.rcss");
  ASSERT_EQ(sheet.keyframes().count("pulse"), 1u);
  const auto& keys = sheet.keyframes().at("pulse").keys;
  ASSERT_EQ(keys.size(), 4u);  // 150% dropped
  float offsets[] = {0, 0.25f, 0.5f, 1};
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(keys[i].at, offsets[i]);
  EXPECT_EQ(sheet.keyframes().size(), 1u);  // the nameless block is skipped
  EXPECT_EQ(sheet.rules().size(), 1u);      // and rules after the blocks still load
}

TEST(AnimationParseTest, InterpolationOfComputedValues) {
  using Ops = std::vector<TransformOp>;
  TransformOp rotate{TransformOp::Kind::Rotate};
  rotate.radians = 1;
  TransformOp scale{TransformOp::Kind::Scale};
  scale.sx = scale.sy = 3;
  TransformOp shift{TransformOp::Kind::Translate};
  shift.x = Length::percent(-50);
  TransformOp shiftPx{TransformOp::Kind::Translate};
  shiftPx.x = Length::px(10);

  EXPECT_FLOAT_EQ(std::get<float>(interpolate(0.f, 1.f, 0.3f)), 0.3f);
  EXPECT_EQ(std::get<Colour>(interpolate(Colour{0, 0, 0, 0}, Colour{200, 100, 50, 255}, 0.5f)),
            (Colour{100, 50, 25, 128}));
  EXPECT_EQ(std::get<Length>(interpolate(Length::px(-6), Length::px(6), 0.25f)), Length::px(-3));
  EXPECT_EQ(std::get<Length>(interpolate(Length::percent(0), Length::percent(70), 0.5f)), Length::percent(35));
  // Auto against a length, or pixels against a percentage, switch halfway.
  EXPECT_TRUE(std::get<Length>(interpolate(Length{}, Length::px(6), 0.4f)).isAuto());
  EXPECT_EQ(std::get<Length>(interpolate(Length{}, Length::px(6), 0.6f)), Length::px(6));
  EXPECT_EQ(std::get<Length>(interpolate(Length::px(1), Length::percent(5), 0.4f)), Length::px(1));

  // none to a list moves from the list's identity.
  Ops half = std::get<Ops>(interpolate(Ops{}, Ops{scale, rotate}, 0.5f));
  ASSERT_EQ(half.size(), 2u);
  EXPECT_FLOAT_EQ(half[0].sx, 2);
  EXPECT_FLOAT_EQ(half[1].radians, 0.5f);
  Ops moved = std::get<Ops>(interpolate(Ops{shift}, Ops{}, 0.5f));
  EXPECT_EQ(moved[0].x, Length::percent(-25));
  // Unlike lists switch halfway.
  EXPECT_EQ(std::get<Ops>(interpolate(Ops{rotate}, Ops{scale}, 0.4f))[0].kind, TransformOp::Kind::Rotate);
  EXPECT_EQ(std::get<Ops>(interpolate(Ops{shift}, Ops{shiftPx}, 0.6f))[0].x, Length::px(10));
}

const char* kBob = R"(<rml><head><style>
  @keyframes bob { from { top: -3dp; } to { top: 3dp; } }
  .bob { position: absolute; left: 0; top: 0; width: 20dp; height: 15dp;
         animation: 0.55s sine-in-out infinite alternate bob; }
</style></head><body><div id="b" class="bob"></div></body></rml>)";

TEST_F(AnimationTest, InfiniteAlternateAnimationMovesTheBoxBackAndForth) {
  context->SetDensityIndependentPixelRatio(2);
  clock.now = 10;
  Document* doc = load(kBob);
  Element* bob = doc->GetElementById("b");
  const double d = 0.55;
  float quarter = (1 - std::cos(3.14159265f / 4)) / 2;  // sine-in-out at 1/4
  struct Sample {
    double t;
    float top;
  } samples[] = {
      {0, -6},
      {d / 4, -6 + 12 * quarter},
      {d / 2, 0},
      {d, 6},                            // the second cycle runs backwards
      {d * 1.25, 6 - 12 * quarter},
      {d * 2, -6},
      {d * 201 + d / 2, 0},              // still running long after
  };
  for (const Sample& s : samples) {
    at(10 + s.t);
    ASSERT_EQ(bob->style().box.top.kind, Length::Kind::Px) << s.t;
    EXPECT_NEAR(bob->style().box.top.value, s.top, 1e-3f) << "at " << s.t;
    EXPECT_NEAR(bob->GetAbsoluteOffset().y, s.top, 1e-3f) << "laid out at " << s.t;
  }
  EXPECT_EQ(doc->movingElementCount(), 1u);
  // Removing the animation ends it: the rule's own value comes back.
  bob->SetProperty("animation", "none");
  at(500);
  EXPECT_EQ(bob->style().box.top, Length::px(0));
  at(501);
  EXPECT_EQ(doc->movingElementCount(), 0u);
}

const char* kGlow = R"(<rml><head><style>
  @keyframes glow {
    from { background-color: #000000; opacity: 0; width: 10px; transform: rotate(0deg); }
    50% { opacity: 1; }
    to { background-color: #ff0000; width: 30px; transform: rotate(90deg); }
  }
  div { display: block; width: 50px; height: 5px; opacity: 0.6; background: #00ff00; }
  .on { animation: 1s linear-in-out 2 glow; }
</style></head><body><div id="g"></div><div id="other"></div></body></rml>)";

TEST_F(AnimationTest, FiniteAnimationInterpolatesKeysThenStopsCosting) {
  clock.now = 10;
  Document* doc = load(kGlow);
  Element* g = doc->GetElementById("g");
  g->SetClass("on", true);
  at(10);  // starts now
  struct Sample {
    double t;
    float opacity;
    uint8_t red;
    float width;
    float radians;
  } samples[] = {
      {0.25, 0.5f, 64, 15, 0.3927f},
      {0.75, 0.8f, 191, 25, 1.1781f},  // opacity from the 50% key towards its own 0.6
      {1.25, 0.5f, 64, 15, 0.3927f},   // the second iteration starts over
  };
  for (const Sample& s : samples) {
    at(10 + s.t);
    const ComputedStyle& st = g->style();
    EXPECT_NEAR(st.paint.opacity, s.opacity, 1e-4f) << s.t;
    EXPECT_EQ(st.paint.backgroundColor, (Colour{s.red, 0, 0, 255})) << s.t;
    EXPECT_EQ(st.box.width, Length::px(s.width)) << s.t;
    ASSERT_EQ(st.paint.transform.size(), 1u);
    EXPECT_NEAR(st.paint.transform[0].radians, s.radians, 1e-4f) << s.t;
    EXPECT_FLOAT_EQ(g->GetOffsetWidth(), s.width) << s.t;
  }
  // After two iterations the cascade's values are back.
  at(12);
  EXPECT_FLOAT_EQ(g->style().paint.opacity, 0.6f);
  EXPECT_EQ(g->style().paint.backgroundColor, (Colour{0, 255, 0, 255}));
  EXPECT_FLOAT_EQ(g->GetOffsetWidth(), 50);
  EXPECT_TRUE(g->style().paint.transform.empty());

  at(12.1);
  EXPECT_EQ(doc->movingElementCount(), 0u);
  uint64_t styled = doc->stats().stylesComputed, laid = doc->stats().boxesLaidOut;
  for (int i = 0; i < 5; ++i) at(13 + i);
  EXPECT_EQ(doc->stats().stylesComputed, styled);
  EXPECT_EQ(doc->stats().boxesLaidOut, laid);
  EXPECT_FLOAT_EQ(g->style().paint.opacity, 0.6f);  // and it does not start again

  // Another element taking the class runs it from its own start.
  doc->GetElementById("other")->SetClass("on", true);
  at(20);
  at(20.25);
  EXPECT_NEAR(doc->GetElementById("other")->style().paint.opacity, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(g->style().paint.opacity, 0.6f);
}

const char* kVeil = R"(<rml><head><style>
  .efade { display: none; position: absolute; left: 0; top: 0; right: 0; bottom: 0; background: #000;
           opacity: 0; transition: opacity 0.2s cubic-in-out; }
  .efade.show { display: block; }
  .bar { display: block; width: 0%; height: 6px; transition: width 0.4s linear-in-out; }
</style></head><body><div id="v" class="efade"></div><div id="w" class="bar"></div></body></rml>)";

TEST_F(AnimationTest, TransitionsMoveChangedValuesAndRetarget) {
  clock.now = 5;
  Document* doc = load(kVeil);
  Element* veil = doc->GetElementById("v");
  // Shown in the same step as its opacity is set: nothing to move from.
  veil->SetClass("show", true);
  veil->SetProperty("opacity", "0");
  at(5);
  EXPECT_EQ(doc->movingElementCount(), 0u);

  veil->SetProperty("opacity", "1");
  struct Sample {
    double t;
    float opacity;
  } rising[] = {{5, 0}, {5.05, 0.0625f}, {5.1, 0.5f}};
  for (const Sample& s : rising) {
    at(s.t);
    EXPECT_NEAR(veil->style().paint.opacity, s.opacity, 1e-4f) << s.t;
  }
  // Retargeted halfway: back down from the shown 0.5.
  veil->SetProperty("opacity", "0");
  at(5.1);
  EXPECT_NEAR(veil->style().paint.opacity, 0.5f, 1e-4f);
  at(5.2);
  EXPECT_NEAR(veil->style().paint.opacity, 0.25f, 1e-4f);
  at(5.3);
  EXPECT_FLOAT_EQ(veil->style().paint.opacity, 0);
  at(5.31);
  EXPECT_EQ(doc->movingElementCount(), 0u);

  // "transition: none" jumps; a transition set together with a new value
  // moves from what was shown.
  veil->SetProperty("transition", "none");
  veil->SetProperty("opacity", "1");
  at(6);
  EXPECT_FLOAT_EQ(veil->style().paint.opacity, 1);
  veil->SetProperty("transition", "opacity 0.33s cubic-in-out");
  veil->SetProperty("opacity", "0");
  at(7);
  EXPECT_FLOAT_EQ(veil->style().paint.opacity, 1);
  at(7 + 0.165);
  EXPECT_NEAR(veil->style().paint.opacity, 0.5f, 1e-4f);

  // Percent widths move through layout.
  Element* bar = doc->GetElementById("w");
  bar->SetProperty("width", "70%");
  at(8);
  at(8.2);
  EXPECT_EQ(bar->style().box.width, Length::percent(35));
  EXPECT_FLOAT_EQ(bar->GetOffsetWidth(), 800 * 0.35f);
}

TEST_F(AnimationTest, UnknownKeyframesAreReportedAndNothingRuns) {
  Document* doc = load(R"(<rml><head><style>
    div { animation: 1s linear-in-out nosuch; }
  </style></head><body><div id="d"></div></body></rml>)");
  at(11);
  EXPECT_EQ(doc->movingElementCount(), 0u);
  bool reported = false;
  for (const auto& w : clock.warnings) reported |= w.find("nosuch") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace vantrel::rml::test
