// Form controls driven as the client drives them: pointer and keys through the
// context, typed text as text input, the clipboard through the system
// interface; value, caret, selection and change events checked after each step.
#include "rml_fixture.h"

#include "rml/controls/form_controls.h"

namespace vantrel::rml::test {
namespace {

class ClipboardSystem : public SystemInterface {
public:
  void SetClipboardText(const std::string& text) override {
    clipboard = text;
    ++writes;
  }
  void GetClipboardText(std::string& text) override { text = clipboard; }
  std::string clipboard;
  int writes = 0;
};

struct ChangeLog : EventListener {
  void ProcessEvent(Event& e) override {
    values.push_back(e.GetParameter<std::string>("value", "?"));
    if (e.GetParameter<int>("linebreak", 0) == 1) ++linebreaks;
  }
  std::vector<std::string> values;
  int linebreaks = 0;
};

class ControlsTest : public RmlTest {
protected:
  void SetUp() override {
    SetSystemInterface(&system);
    RmlTest::SetUp();
  }
  void TearDown() override {
    RmlTest::TearDown();
    SetSystemInterface(nullptr);
  }
  void click(Vector2f at) {
    context->ProcessMouseMove(int(at.x), int(at.y), 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
  }
  void clickOn(Element* e, float dx = 2, float dy = 2) {
    Vector2f at = e->GetAbsoluteOffset(BoxArea::Content);
    click({at.x + dx, at.y + dy});
  }
  void key(KeyIdentifier k, int modifiers = 0) {
    context->ProcessKeyDown(k, modifiers);
    context->ProcessKeyUp(k, modifiers);
  }
  std::pair<int, int> selection(ElementTextControl* c) {
    int s = 0, e = 0;
    c->GetSelection(s, e);
    return {s, e};
  }

  ClipboardSystem system;
};

constexpr const char* kSheet =
    "<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; }"
    "input, textarea { width: 200px; line-height: 20px; }</style></head><body>";

TEST_F(ControlsTest, TextInputEditsWithKeysClipboardAndMaxLength) {
  Document* doc = load(std::string(kSheet) + "<input id='f' type='text' maxlength='8'/><div id='other' style='height: 40px'/></body></rml>");
  auto* input = static_cast<ElementFormControlInput*>(doc->GetElementById("f"));
  ASSERT_NE(input, nullptr);
  ChangeLog changes;
  doc->AddEventListener("change", &changes);
  clickOn(input);
  ASSERT_EQ(context->GetFocusElement(), input);
  EXPECT_TRUE(input->IsPseudoClassSet("focus"));

  enum Kind { Type, Key };
  struct Step {
    Kind kind;
    const char* text;
    KeyIdentifier key;
    int modifiers;
    const char* value;
    int selStart, selEnd;  // caret when equal
  } steps[] = {
      {Type, "Hello", {}, 0, "Hello", 5, 5},
      {Key, nullptr, KeyIdentifier::Left, 0, "Hello", 4, 4},
      {Key, nullptr, KeyIdentifier::Left, 0, "Hello", 3, 3},
      {Type, "X", {}, 0, "HelXlo", 4, 4},
      {Key, nullptr, KeyIdentifier::Home, 0, "HelXlo", 0, 0},
      {Key, nullptr, KeyIdentifier::Delete, 0, "elXlo", 0, 0},
      {Key, nullptr, KeyIdentifier::End, 0, "elXlo", 5, 5},
      {Key, nullptr, KeyIdentifier::Back, 0, "elXl", 4, 4},
      {Key, nullptr, KeyIdentifier::Left, kModShift, "elXl", 3, 4},
      {Key, nullptr, KeyIdentifier::Left, kModShift, "elXl", 2, 4},
      {Key, nullptr, KeyIdentifier::C, kModCtrl, "elXl", 2, 4},
      {Key, nullptr, KeyIdentifier::X, kModCtrl, "el", 2, 2},
      {Key, nullptr, KeyIdentifier::V, kModCtrl, "elXl", 4, 4},
      {Key, nullptr, KeyIdentifier::V, kModCtrl, "elXlXl", 6, 6},
      // Only two more code points fit under maxlength 8; a multi-byte one counts once.
      {Type, "\xC3\xA9" "123", {}, 0, "elXlXl\xC3\xA9" "1", 8, 8},
      {Key, nullptr, KeyIdentifier::A, kModCtrl, "elXlXl\xC3\xA9" "1", 0, 8},
      // Typing over a selection replaces it; a line break in a single line becomes a space.
      {Type, "a\nb", {}, 0, "a b", 3, 3},
      {Key, nullptr, KeyIdentifier::Right, 0, "a b", 3, 3},
      {Key, nullptr, KeyIdentifier::Back, 0, "a ", 2, 2},
  };
  for (const Step& s : steps) {
    if (s.kind == Type) context->ProcessTextInput(s.text);
    else key(s.key, s.modifiers);
    SCOPED_TRACE(s.value);
    EXPECT_EQ(input->GetValue(), s.value);
    EXPECT_EQ(selection(input), std::make_pair(s.selStart, s.selEnd));
  }
  EXPECT_EQ(system.clipboard, "Xl");
  EXPECT_EQ(system.writes, 2);  // copy and cut
  // Every edit raised a change with the new value; moves and copies did not.
  EXPECT_EQ(changes.values, (std::vector<std::string>{"Hello", "HelXlo", "elXlo", "elXl", "el", "elXl", "elXlXl",
                                                      "elXlXl\xC3\xA9" "1", "a b", "a "}));

  // Return reports the line break and leaves the value alone.
  key(KeyIdentifier::Return);
  EXPECT_EQ(changes.linebreaks, 1);
  EXPECT_EQ(input->GetValue(), "a ");

  // A press on something that is not a control moves focus away; keys then go nowhere.
  click({300, 30});
  EXPECT_NE(context->GetFocusElement(), input);
  context->ProcessTextInput("zzz");
  EXPECT_EQ(input->GetValue(), "a ");
  doc->RemoveEventListener("change", &changes);
}

TEST_F(ControlsTest, ValueApiSelectionRangeAndDisabled) {
  Document* doc = load(std::string(kSheet) +
                       "<input id='f' type='text' value='abcdef'/><input id='d' type='text' value='x' disabled/></body></rml>");
  auto* input = static_cast<ElementFormControlInput*>(doc->GetElementById("f"));
  auto* disabled = static_cast<ElementFormControlInput*>(doc->GetElementById("d"));
  input->SetSelectionRange(1, 4);
  EXPECT_EQ(input->GetSelectedText(), "bcd");
  EXPECT_EQ(input->GetCaretIndex(), 4);
  input->SetSelectionRange(5, 99);  // clamped to the value
  EXPECT_EQ(selection(input), std::make_pair(5, 6));
  // Setting a shorter value pulls the caret back inside it.
  input->SetValue("ab");
  EXPECT_EQ(selection(input), std::make_pair(2, 2));

  EXPECT_TRUE(disabled->IsDisabled());
  clickOn(disabled);
  EXPECT_NE(context->GetFocusElement(), disabled);
  Event typed("textinput", disabled->GetObserverPtr(), {{"text", "q"}}, true);
  disabled->ProcessDefaultAction(typed);
  EXPECT_EQ(disabled->GetValue(), "x");
  // Disabling the focused control takes focus from it.
  clickOn(input);
  ASSERT_EQ(context->GetFocusElement(), input);
  input->SetDisabled(true);
  EXPECT_NE(context->GetFocusElement(), input);
}

TEST_F(ControlsTest, PasswordShowsBulletsAndNeverReachesTheClipboard) {
  Document* doc = load(std::string(kSheet) + "<input id='p' type='password' placeholder='Password'/></body></rml>");
  auto* input = static_cast<ElementFormControlInput*>(doc->GetElementById("p"));
  context->Render();
  std::string dump = context->lastDisplayList().dump();
  // The placeholder shows while empty, at half the text colour's alpha.
  EXPECT_NE(dump.find("\"Password\" #ffffff80"), std::string::npos) << dump;

  clickOn(input);
  context->ProcessTextInput("s3cr\xC3\xA9t");
  EXPECT_EQ(input->GetValue(), "s3cr\xC3\xA9t");
  key(KeyIdentifier::A, kModCtrl);
  key(KeyIdentifier::C, kModCtrl);
  key(KeyIdentifier::X, kModCtrl);
  EXPECT_EQ(system.writes, 0);
  EXPECT_EQ(input->GetValue(), "s3cr\xC3\xA9t");  // cut does nothing either

  context->Update();
  context->Render();
  dump = context->lastDisplayList().dump();
  EXPECT_EQ(dump.find("s3cr"), std::string::npos);
  EXPECT_NE(dump.find("\"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\""), std::string::npos)
      << dump;
}

TEST_F(ControlsTest, PointerPlacesTheCaretAndDragSelects) {
  Document* doc = load(std::string(kSheet) + "<input id='f' type='text' value='one two three'/></body></rml>");
  auto* input = static_cast<ElementFormControlInput*>(doc->GetElementById("f"));
  const FontFaceHandle* font = GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 14);
  ASSERT_NE(font, nullptr);
  Vector2f at = input->GetAbsoluteOffset(BoxArea::Content);
  float afterOne = font->GetStringWidth("one");
  float afterTwo = font->GetStringWidth("one two");
  // Press just after "one", drag to just after "one two", release.
  context->ProcessMouseMove(int(at.x + afterOne + 1), int(at.y + 5), 0);
  context->ProcessMouseButtonDown(0, 0);
  EXPECT_EQ(context->GetFocusElement(), input);
  EXPECT_EQ(input->GetCaretIndex(), 3);
  context->ProcessMouseMove(int(at.x + afterTwo), int(at.y + 5), 0);
  context->ProcessMouseButtonUp(0, 0);
  EXPECT_EQ(input->GetSelectedText(), " two");
  // Dragging on past the end selects to the end.
  context->ProcessMouseButtonDown(0, 0);
  context->ProcessMouseMove(int(at.x + 400), int(at.y + 5), 0);
  context->ProcessMouseButtonUp(0, 0);
  EXPECT_EQ(input->GetSelectedText(), " three");

  // The selection and the caret are drawn: a highlight box, then the text, then a 1px caret.
  context->Update();
  context->Render();
  std::string dump = context->lastDisplayList().dump();
  EXPECT_NE(dump.find("bg #ffffff60"), std::string::npos) << dump;
  EXPECT_NE(dump.find("x20 bg #ffffffff"), std::string::npos) << dump;
}

TEST_F(ControlsTest, TextAreaWrapsMovesByLineAndScrolls) {
  Document* doc = load(std::string(kSheet) +
                       "<textarea id='t' style='width: 80px; height: 40px'>alpha beta gamma &amp; delta</textarea></body></rml>");
  auto* area = static_cast<ElementFormControlTextArea*>(doc->GetElementById("t"));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetValue(), "alpha beta gamma & delta");
  EXPECT_EQ(area->GetNumChildren(), 0);
  clickOn(area);
  // Lines at 80px of 14px Liberation Sans: "alpha beta " / "gamma & " / "delta".
  area->SetSelectionRange(2, 2);
  key(KeyIdentifier::Down);
  // The nearest boundary to the column of "al" one line down: "g|amma" (7.8px) beats "ga|mma" (15.6px).
  EXPECT_EQ(area->GetCaretIndex(), 12);
  key(KeyIdentifier::Down);
  EXPECT_EQ(area->GetCaretIndex(), 20);  // "d|elta": the column is kept, not the last one reached
  // The third line is below the 40px view: it scrolled to show the caret.
  EXPECT_EQ(area->textScroll().y, 20);
  key(KeyIdentifier::Up);
  key(KeyIdentifier::Up);
  EXPECT_EQ(area->GetCaretIndex(), 2);
  EXPECT_EQ(area->textScroll().y, 0);
  // End stops before the space a soft wrap broke at, so the caret stays on its line.
  key(KeyIdentifier::End);
  EXPECT_EQ(area->GetCaretIndex(), 10);
  key(KeyIdentifier::Home);
  EXPECT_EQ(area->GetCaretIndex(), 0);

  // Return breaks the line; pasted CR LF comes in as one line feed.
  key(KeyIdentifier::End, kModCtrl);
  key(KeyIdentifier::Return);
  system.clipboard = "x\r\ny";
  key(KeyIdentifier::V, kModCtrl);
  EXPECT_EQ(area->GetValue(), "alpha beta gamma & delta\nx\ny");
  EXPECT_EQ(area->textScroll().y, 5 * 20 - 40);
  // The wheel scrolls the text, clamped to it.
  context->ProcessMouseWheel(-5, 0);
  EXPECT_EQ(area->textScroll().y, 0);
}

TEST_F(ControlsTest, RangeSliderDragsStepsAndReportsMaxAtItsEnd) {
  Document* doc = load(
      "<rml><head><style>"
      "input.opsl { width: 140px; height: 16px; }"
      "input.opsl slidertrack { height: 6px; background-color: #333333; }"
      "input.opsl sliderbar { width: 20px; height: 16px; background-color: #cccccc; }"
      "input.opsl sliderarrowdec, input.opsl sliderarrowinc { width: 10px; }"
      "</style></head><body style='padding: 10px'>"
      "<input id='r' class='opsl' type='range' min='0' max='9' step='2' value='4'/></body></rml>");
  auto* range = static_cast<ElementFormControlInput*>(doc->GetElementById("r"));
  ChangeLog changes;
  range->AddEventListener("change", &changes);
  // Parts: arrows at the ends, the track between (120px), the bar at 4/9 of the free 100px.
  EXPECT_EQ(dumpLayout(*range),
            "input#r.opsl 10,10 140x16\n"
            "  slidertrack 20,15 120x6\n"
            "  sliderbar 64.44,10 20x16\n"
            "  sliderarrowdec 10,10 10x16\n"
            "  sliderarrowinc 140,10 10x16\n");
  EXPECT_EQ(range->GetNumericValue(), 4);

  // Grab the bar in its middle and drag far past the end: max, not the last step below it.
  context->ProcessMouseMove(74, 18, 0);
  context->ProcessMouseButtonDown(0, 0);
  context->ProcessMouseMove(120, 18, 0);
  EXPECT_EQ(range->GetValue(), "8");  // (120 - 9.56 - 20) / 100 of 9 = 8.1, snapped to the grid from min
  context->ProcessMouseMove(400, 100, 0);
  context->ProcessMouseButtonUp(0, 0);
  EXPECT_EQ(range->GetValue(), "9");
  EXPECT_EQ(changes.values, (std::vector<std::string>{"8", "9"}));
  // A move after release drags nothing.
  context->ProcessMouseMove(20, 18, 0);
  EXPECT_EQ(range->GetValue(), "9");

  struct Press {
    Vector2f at;
    const char* value;
  } presses[] = {
      {{12, 18}, "8"},   // decrease arrow: one step down from max snaps to the grid
      {{12, 18}, "6"},
      {{145, 18}, "8"},  // increase arrow
      {{25, 18}, "0"},   // track near its start: the bar jumps there
  };
  for (const Press& p : presses) {
    click(p.at);
    EXPECT_EQ(range->GetValue(), p.value) << p.at.x;
  }
  range->SetDisabled(true);
  click({145, 18});
  EXPECT_EQ(range->GetValue(), "0");
  // Values set by the client are snapped and clamped too.
  range->SetValue("100");
  EXPECT_EQ(range->GetValue(), "9");
  range->SetValue("3.2");
  EXPECT_EQ(range->GetValue(), "4");
  range->RemoveEventListener("change", &changes);
}

}  // namespace
}  // namespace vantrel::rml::test
