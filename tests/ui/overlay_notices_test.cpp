// The notice feed: how texts become lines, and how the three bands show,
// queue, repeat, fade and drop them.
#include "overlay_fixture.h"

namespace vantrel::ui::test {
namespace {

std::string repeatText(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

size_t codePoints(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(OverlayNoticeSplit, CutsLinesAtSentenceEndsThenSpaces) {
  const std::string sixty = repeatText("w", 59) + ".";  // a sentence end at code point 60
  const std::string early = repeatText("w", 39) + ".";  // a sentence end at 40: too early
  const std::string words = repeatText("abcd ", 11) + "ab " + repeatText("x", 60);  // spaces up to 57
  struct Case {
    const char* name;
    std::string text;
    std::vector<size_t> lengths;  // code points per line
    std::string first;            // the first line, when it matters
  } cases[] = {
      {"only spaces", " \t\r\n  \n", {}, ""},
      {"folded", "a\n\n  b", {3}, "a b"},
      {"no spaces", repeatText("x", 200), {90, 90, 20}, ""},
      {"multi-byte", repeatText("\xC3\xA9", 200), {90, 90, 20}, ""},
      {"sentence end wins", sixty + " " + repeatText("y", 20) + " " + repeatText("z", 38), {60, 59}, sixty},
      {"early end ignored", early + " " + repeatText("y", 40) + " " + repeatText("z", 30), {81, 30}, ""},
      {"last space", words, {57, 60}, ""},
      {"stray bytes", "\xFF\x80" + repeatText("q", 10), {11}, "\xFF\x80qqqqqqqqqq"},  // 12 tokens
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = splitNoticeLines(c.text);
    ASSERT_EQ(lines.size(), c.lengths.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(codePoints(lines[i]), c.lengths[i]) << c.name << " " << i;
    if (!c.first.empty()) EXPECT_EQ(lines[0], c.first) << c.name;
  }
  // A lead byte at the end never reads past the text.
  EXPECT_EQ(splitNoticeLines("ab\xE3"), std::vector<std::string>{"ab\xE3"});
}

TEST_F(OverlayTest, FourNoticesShowThreeAndTheFourthAfterTheFirstFades) {
  frameAt(1000);
  for (const char* text : {"one", "two", "three", "four"}) overlay->systemNotice(text);
  EXPECT_EQ(bandRows(1), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(hidden("nb1"));
  EXPECT_TRUE(hidden("nb0"));
  EXPECT_TRUE(hidden("nb2"));

  frameAt(1000 + 7300);  // halfway through the fade
  rml::Element* first = byId("nb1-t")->GetChild(0);
  EXPECT_EQ(*first->findAttribute("data-op"), "0.500000");
  frameAt(1000 + 7599);
  EXPECT_EQ(bandRows(1).size(), 3u);
  frameAt(1000 + 7600);
  // The three were shown together and fade together; the fourth takes the
  // first free place and runs its own 7 s from the moment it came free.
  EXPECT_EQ(bandRows(1), std::vector<std::string>{"four"});
  ASSERT_EQ(overlay->bands[1].shown.size(), 1u);
  EXPECT_EQ(overlay->bands[1].shown[0].time, 1000 + 7600 + 7000);
  frameAt(1000 + 7600 + 7600);
  EXPECT_EQ(bandRows(1), std::vector<std::string>{});
  EXPECT_TRUE(hidden("nb1"));
}

TEST_F(OverlayTest, RepeatedNoticeExtendsItsLineAndKindsPickBands) {
  frameAt(0);
  overlay->systemNotice("same");
  frameAt(5000);
  overlay->systemNotice("same");
  EXPECT_EQ(bandRows(1), std::vector<std::string>{"same"});
  EXPECT_EQ(overlay->bands[1].shown[0].time, 12000);
  // A two-line text is queued again even when its lines are shown.
  const std::string twoLines = repeatText("x", 100);
  overlay->systemNotice(twoLines);
  overlay->systemNotice(twoLines);
  EXPECT_EQ(overlay->bands[1].shown.size() + overlay->bands[1].pending.size(), 5u);

  overlay->notice("red", "announce");
  overlay->notice("green", "quest");
  overlay->notice("blue", "Announce");  // kinds compare by bytes
  EXPECT_EQ(bandRows(0), std::vector<std::string>{"red"});
  EXPECT_EQ(bandRows(2), std::vector<std::string>{"green"});
  EXPECT_EQ(overlay->bands[1].pending.back().text, "blue");
}

TEST_F(OverlayTest, ArabicRowsStartWithTheRightToLeftMark) {
  host.language = "ar";
  overlay->notice("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "quest");
  ASSERT_EQ(bandRows(2).size(), 1u);
  EXPECT_EQ(bandRows(2)[0].rfind("\xE2\x80\x8F", 0), 0u);
  EXPECT_TRUE(isArabicLanguage("ar"));
  EXPECT_FALSE(isArabicLanguage("ar-SA"));
}

TEST_F(OverlayTest, AHugeAnnouncementKeepsFiftyPendingLinesAndDropsTheOldest) {
  frameAt(0);
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line" + std::to_string(100 + i) + repeatText(" w", 30) + ". ";
  overlay->notice(text, "announce");
  const NoticeBand& band = overlay->bands[0];
  ASSERT_EQ(band.shown.size(), 3u);
  EXPECT_EQ(band.pending.size(), kNoticePendingLimit);
  EXPECT_EQ(band.shown[0].text.rfind("line100", 0), 0u);         // shown lines stay
  EXPECT_EQ(band.pending.front().text.rfind("line110", 0), 0u);  // 103 to 109 dropped
  EXPECT_EQ(band.pending.back().text.rfind("line159", 0), 0u);
  // One more line: the oldest waiting one goes, never a shown one.
  const std::string oldest = band.pending.front().text;
  overlay->notice("late", "announce");
  EXPECT_EQ(band.pending.size(), kNoticePendingLimit);
  EXPECT_NE(band.pending.front().text, oldest);
  EXPECT_EQ(band.pending.back().text, "late");
  EXPECT_EQ(band.shown[0].text.rfind("line100", 0), 0u);
}

TEST_F(OverlayTest, NoticeColumnFollowsTheLayout) {
  struct Case {
    bool desktop;
    float width;
    float anchorTop, anchorCentre;
    float top, left, columnWidth;  // dp
  } cases[] = {
      {true, 1000, 0, -1, 94, 160, 680},
      {false, 800, 30, 300, 34, 4, 680},  // left of the screen: raised to 4
      {false, 800, 30, -1, 30, 60, 680},  // no anchor: centred on the HUD
      {false, 300, 10, 290, 14, 4, 292},  // narrow: the width shrinks
      {false, 800, 30, 790, 34, 116, 680},
  };
  for (const Case& c : cases) {
    host.metrics.desktop = c.desktop;
    host.metrics.width = c.width;
    host.hudLayoutWidth = c.width;
    host.noticeAnchorTop = c.anchorTop;
    host.noticeAnchorCentreX = c.anchorCentre;
    frameAt(host.nowMs + 16);
    rml::Element* stack = byId("nstack");
    EXPECT_EQ(stack->GetLocalProperty("top")->number, c.top) << c.width << " " << c.anchorCentre;
    EXPECT_EQ(stack->GetLocalProperty("left")->number, c.left) << c.width << " " << c.anchorCentre;
    EXPECT_EQ(stack->GetLocalProperty("width")->number, c.columnWidth) << c.width << " " << c.anchorCentre;
    EXPECT_EQ(stack->GetAbsoluteOffset().x, c.left);
  }
}

}  // namespace
}  // namespace vantrel::ui::test
