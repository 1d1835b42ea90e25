#include "app/desktop/text_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vantrel::ui;

constexpr uint32_t kBack = 0x08, kTab = 0x09, kEnter = 0x0D, kEsc = 0x1B, kEnd = 0x23, kHome = 0x24, kLeft = 0x25,
                   kRight = 0x27, kInsert = 0x2D, kDelete = 0x2E, kA = 0x41, kC = 0x43, kV = 0x56, kX = 0x58;

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTextInputForTesting();
    setClipboardHooks({[this] { return clip_; }, [this](const std::string& t) { clip_ = t; }});
  }
  void TearDown() override {
    setClipboardHooks({});
    resetTextInputForTesting();
  }
  // Opens a session and drops its first event.
  void open(const std::string& text, int type = kInputText, int maxLength = 0) {
    input_.setKind(type);
    input_.setMaxLength(maxLength, false);
    input_.show(text, "hint");
    drain();
  }
  std::vector<TextInputEvent> drain() {
    std::vector<TextInputEvent> out;
    TextInputEvent e;
    while (input_.poll(e)) out.push_back(e);
    return out;
  }
  TextInputEvent last() {
    auto events = drain();
    EXPECT_FALSE(events.empty());
    return events.empty() ? TextInputEvent{} : events.back();
  }
  void key(uint32_t vk, bool ctrl = false, bool shift = false) { textInputKey(vk, ctrl, shift, false); }
  void type(const std::u32string& text) {
    for (char32_t c : text) textInputChar(c);
  }

  AndroidTextInput input_;
  std::string clip_;
};

TEST(Utf8, DecodesWellFormedText) {
  EXPECT_EQ(utf8ToU32String("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
  EXPECT_EQ(utf8ToU32String(""), U"");
  for (char32_t c : {0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu})
    EXPECT_EQ(utf8ToU32String(u32ToUtf8(std::u32string(1, c))), std::u32string(1, c)) << uint32_t(c);
}

TEST(Utf8, IllFormedInputBecomesReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::u32string want;
  } cases[] = {
      {"\xC3", U"\uFFFD"},                          // cut short
      {"\x80z", U"\uFFFDz"},                        // stray continuation
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                // overlong '/'
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},      // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},      // encoded surrogate D800
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF5\x80", U"\uFFFD\uFFFD"},
      {"\xFF", U"\uFFFD"},
      {"\xE2\x82x", U"\uFFFDx"},                    // maximal subpart then a new character
      {"\xF0\x9F\x98", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    const std::u32string got = utf8ToU32String(c.bytes);
    EXPECT_EQ(got, c.want) << c.bytes;
    for (char32_t cp : got) EXPECT_TRUE(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
  }
  // Values that are no scalar values never leave as such either.
  EXPECT_EQ(u32ToUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextFunctions, ClustersAndWords) {
  const std::u32string flags = {0x1F1E9, 0x1F1EA, 0x1F1EB, 0x1F1F7, 0x1F1EE};  // DE FR + one
  EXPECT_EQ(previousGraphemeBoundary(flags, 5), 4u);
  EXPECT_EQ(previousGraphemeBoundary(flags, 4), 2u);
  EXPECT_EQ(nextGraphemeBoundary(flags, 0), 2u);
  EXPECT_EQ(graphemeBoundaryBefore(flags, 3), 2u);
  const std::u32string family = {0x1F468, 0x200D, 0x1F469, 0x1F3FB, U'e', 0x0301};
  EXPECT_EQ(nextGraphemeBoundary(family, 0), 4u);
  EXPECT_EQ(previousGraphemeBoundary(family, 6), 4u);
  EXPECT_TRUE(joinsPrevious(family, 5));
  EXPECT_FALSE(joinsPrevious(family, 0));
  EXPECT_FALSE(joinsPrevious(family, 99));

  const std::u32string hello = U"hello, world";
  std::vector<size_t> right, left;
  for (size_t p = 0; p < hello.size();) right.push_back(p = nextWordStart(hello, p));
  for (size_t p = hello.size(); p > 0;) left.push_back(p = previousWordStart(hello, p));
  EXPECT_EQ(right, (std::vector<size_t>{5, 7, 12}));
  EXPECT_EQ(left, (std::vector<size_t>{7, 5, 0}));
  EXPECT_EQ(wordClass(U'_'), 1);
  EXPECT_EQ(wordClass(0x3000), 0);
  EXPECT_EQ(wordClass(0x2014), 2);
  EXPECT_EQ(wordClass(0x4E2D), 1);
}

TEST(TextFunctions, PasteCleaning) {
  EXPECT_EQ(cleanPastedText(U"a\r\n\r\nb  ", false), U"a b");
  EXPECT_EQ(cleanPastedText(U"\n12\tx3", true), U"123");
  EXPECT_EQ(cleanPastedText(U"\ta  b\x85", false), U"a  b");
}

TEST_F(TextInputTest, ShowCutsToMaxLengthAndQueuesOneEvent) {
  input_.setMaxLength(4, true);
  input_.show("abcdefghij", "");
  auto events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "abcd");
  EXPECT_EQ(events[0].caret, 4);
  EXPECT_EQ(input_.session(), 1u);
  // The limit applied to that session only.
  input_.show("abcdefghij", "");
  EXPECT_EQ(last().text, "abcdefghij");
  EXPECT_TRUE(textInputActive());
  input_.hide();
  EXPECT_FALSE(textInputActive());
  EXPECT_TRUE(drain().empty());
}

TEST_F(TextInputTest, TypingRespectsFiltersAndRoom) {
  open("abc", kInputText, 3);
  textInputChar(U'x');
  EXPECT_TRUE(drain().empty());  // full, empty selection: nothing
  key(kLeft, false, true);       // select "c"
  drain();
  textInputChar(U'x');
  EXPECT_EQ(last().text, "abx");
  for (uint32_t c : {0x09u, 0x0Du, 0x7Fu, 0x85u, 0xD800u, 0x110000u}) textInputChar(c);
  EXPECT_TRUE(drain().empty());

  open("", kInputNumber);
  type(U"a1b2");
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events.back().text, "12");
}

TEST_F(TextInputTest, PasteFitsRoomWithoutSplittingClusters) {
  clip_ = u32ToUtf8(U"e\u0301x");
  open("", kInputText, 2);
  key(kV, true);
  EXPECT_EQ(last().text, "e");
  open("", kInputText, 3);
  key(kInsert, false, true);  // Shift+Insert pastes too
  EXPECT_EQ(last().text, u32ToUtf8(U"e\u0301x"));
  clip_ = "\n12\tx3";
  open("", kInputNumber);
  key(kV, true);
  EXPECT_EQ(last().text, "123");
}

TEST_F(TextInputTest, DeletingRemovesWholeClusters) {
  open(u32ToUtf8(std::u32string{0x1F1E9, 0x1F1EA}));
  key(kBack);
  EXPECT_EQ(last().text, "");
  open(u32ToUtf8(std::u32string{0x1F1E9, 0x1F1EA, 0x1F1EB}));
  key(kBack);
  EXPECT_EQ(last().text, u32ToUtf8(std::u32string{0x1F1E9, 0x1F1EA}));
  open(u32ToUtf8(U"ae\u0301"));
  key(kBack);
  EXPECT_EQ(last().text, "a");
  key(kBack);
  key(kBack);  // at 0: nothing more
  auto events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "");
  open("ab");
  key(kHome);
  key(kDelete);
  EXPECT_EQ(last().text, "b");
}

TEST_F(TextInputTest, CaretSelectionAndWordMotion) {
  open("hello, world");
  key(kLeft, true);
  TextInputEvent e = last();
  EXPECT_EQ(e.caret, 7);
  EXPECT_EQ(e.anchor, 7);
  key(kLeft, true, true);  // Ctrl+Shift extends
  e = last();
  EXPECT_EQ(e.caret, 5);
  EXPECT_EQ(e.anchor, 7);
  key(kRight);  // collapses to the selection's end
  e = last();
  EXPECT_EQ(e.caret, 7);
  EXPECT_EQ(e.anchor, 7);
  key(kBack, true);  // the space, then the run of punctuation before it
  EXPECT_EQ(last().text, "helloworld");
  key(kDelete, true);
  EXPECT_EQ(last().text, "hello");
  open("hello, world");
  key(kA, true);
  e = last();
  EXPECT_EQ(e.anchor, 0);
  EXPECT_EQ(e.caret, 12);
  key(kEnd);
  key(kEnd);  // already there: no event
  EXPECT_EQ(drain().size(), 1u);
  input_.setSelection(-5, 3);
  e = last();
  EXPECT_EQ(e.anchor, 0);
  EXPECT_EQ(e.caret, 3);
  input_.setSelection(-5, 3);  // the same selection still queues an event
  EXPECT_EQ(drain().size(), 1u);
}

TEST_F(TextInputTest, CopyCutAndPasswordRules) {
  open("hello world");
  key(kHome);
  key(kRight, true, true);  // select "hello "
  drain();
  key(kC, true);
  EXPECT_EQ(clip_, "hello ");
  EXPECT_TRUE(drain().empty());  // copy alone changes nothing
  key(kX, true);
  EXPECT_EQ(clip_, "hello ");
  EXPECT_EQ(last().text, "world");
  textInputKey(kC, true, false, true);  // Ctrl+Alt+C is no copy
  clip_ = "unchanged";
  key(kA, true);
  key(kInsert, true);  // Ctrl+Insert copies
  EXPECT_EQ(clip_, "world");

  open("s3cret pass", kInputPassword);
  clip_ = "before";
  key(kA, true);
  key(kC, true);
  key(kX, true);
  key(kDelete, false, true);  // Shift+Delete is cut
  EXPECT_EQ(clip_, "before");
  EXPECT_EQ(last().text, "s3cret pass");
  key(kEnd);
  key(kLeft, true);
  EXPECT_EQ(last().caret, 0);  // word motion jumps to the ends
  key(kRight, true);
  EXPECT_EQ(last().caret, 11);
  key(kBack, true);
  EXPECT_EQ(last().text, "");
  open("abc def", kInputPassword);
  key(kHome);
  key(kDelete, true);
  EXPECT_EQ(last().text, "");
}

TEST_F(TextInputTest, TabEnterEscapeAndLatestText) {
  open("one");
  key(kTab, false, true);
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].tab && events[1].tab);
  key(kEnter);
  events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TextInputEvent::Submit);
  EXPECT_EQ(events[0].text, "one");
  EXPECT_TRUE(textInputActive());  // Enter keeps the session

  textInputChar(U'!');
  key(kTab);
  std::string text;
  EXPECT_TRUE(input_.peekText(text));
  EXPECT_EQ(text, "one!");  // the Tab event is skipped
  key(kEsc);
  EXPECT_FALSE(input_.peekText(text));
  EXPECT_FALSE(textInputActive());
  events = drain();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, TextInputEvent::Closed);
  EXPECT_EQ(events.back().anchor, -1);
  // Nothing is edited once the session is closed.
  key(kBack);
  textInputChar(U'x');
  EXPECT_TRUE(drain().empty());
  EXPECT_FALSE(input_.peekText(text));
}

}  // namespace

namespace {

TEST_F(TextInputTest, UiClipboardGoesThroughTheSameSeam) {
  clip_ = "pasted";
  std::string text;
  EXPECT_TRUE(readClipboardText(text));
  EXPECT_EQ(text, "pasted");
  writeClipboardText("copied");
  EXPECT_EQ(clip_, "copied");
}

}  // namespace
