// The keyboard wrapper and the RML text fields bound to it: what reaches the
// platform text input, what is logged (never the text), which fields take
// the keyboard, and how the frame's pump writes the keyboard's text into the
// bound field.
#include <deque>
#include <string>
#include <vector>

#include "rml/context.h"
#include "rml/controls/form_controls.h"
#include "scripted_keyboard.h"
#include "ui/src/system/tracked_text_input.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

std::vector<std::string> gTextFieldLog;
void collectTextFieldLog(const char* line) {
  gTextFieldLog.emplace_back(line);
}

struct TextFieldLogScope {
  TextFieldLogScope() {
    gTextFieldLog.clear();
    setUiLogSink(&collectTextFieldLog);
  }
  ~TextFieldLogScope() { setUiLogSink(nullptr); }
};

bool textFieldLogHas(const std::string& part) {
  for (const std::string& line : gTextFieldLog)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

TEST(TrackedTextInput, ForwardsLogsAndWatchesTheReader) {
  TextFieldLogScope logs;
  ScriptedKeyboard keyboard;
  TrackedTextInput input;
  // Without a platform every operation is a no-op.
  TextInputEvent event;
  EXPECT_FALSE(input.poll(event));
  EXPECT_EQ(input.session(), 0u);
  input.show("x", "");
  EXPECT_FALSE(input.shown());

  input.setPlatform(&keyboard);
  int hookRuns = 0;
  input.setOnShow([&] { ++hookRuns; });
  // A length left by an earlier user is cleared; one given for this show is kept.
  keyboard.maxLength = 9;
  input.show("secret!", "hint");
  EXPECT_EQ(keyboard.shownMaxLength, 0);
  input.setMaxLength(12, false);
  input.show("secret!", "hint");
  EXPECT_EQ(keyboard.shownMaxLength, 12);
  EXPECT_EQ(hookRuns, 2);
  EXPECT_TRUE(input.shown());
  EXPECT_TRUE(textFieldLogHas("text field: show (session 2, 7 bytes)"));
  EXPECT_FALSE(textFieldLogHas("secret"));

  input.setSelection(1, 3);
  keyboard.queueEvent(TextInputEvent::Closed, "");
  EXPECT_TRUE(input.poll(event));
  EXPECT_FALSE(input.shown());
  EXPECT_TRUE(textFieldLogHas("text field: closed by the keyboard (session 2)"));
  input.setSelection(2, 2);  // not shown: not forwarded
  EXPECT_EQ(keyboard.selections.size(), 1u);
  input.hide();  // not shown: no hide line
  EXPECT_FALSE(textFieldLogHas("text field: hide"));
  EXPECT_EQ(keyboard.hides, 1);

  // Reader check: a polled frame resets the count; the third silent frame releases.
  input.show("", "");
  EXPECT_FALSE(input.frameReaderCheck());  // the show counts as a poll
  EXPECT_FALSE(input.frameReaderCheck());
  EXPECT_FALSE(input.frameReaderCheck());
  input.poll(event);
  EXPECT_FALSE(input.frameReaderCheck());
  EXPECT_FALSE(input.frameReaderCheck());
  EXPECT_FALSE(input.frameReaderCheck());
  EXPECT_TRUE(input.frameReaderCheck());
  EXPECT_FALSE(input.shown());
  EXPECT_TRUE(textFieldLogHas("text field: session 3 has no reader (its window is gone): released"));
  EXPECT_TRUE(textFieldLogHas("text field: hide (session 3)"));

  // Reopen is false on the desktop: shown stays as it was.
  EXPECT_FALSE(input.reopen());
  EXPECT_FALSE(input.shown());
  keyboard.reopenAnswer = true;
  EXPECT_TRUE(input.reopen());
  EXPECT_TRUE(input.shown());
}

class TextFieldBindingTest : public UiFolderTest {
 protected:
  void SetUp() override {
    UiFolderTest::SetUp();
    copyFonts();
    data.write("ui/hud/hud.rml",
               "<rml><head></head><body>"
               "<input id='name' type='text' maxlength='-5' value='old'/>"
               "<input id='pin' type='number' maxlength='4'/>"
               "<input id='blank' type=''/>"
               "<input id='tick' type='checkbox'/>"
               "<input id='slide' type='range'/>"
               "<input type='text'/>"
               "<input id='off' type='text' disabled=''/>"
               "<div style='display: none'><input id='hidden' type='text'/></div>"
               "<textarea id='note'></textarea>"
               "</body></rml>");
    useDiskFiles(ui);
    ASSERT_TRUE(start(ui));
    ui.setTextInput(&keyboard);
    context = ui.impl().context;
    ASSERT_NE(context, nullptr);
    context->Update();
  }
  void TearDown() override {
    ui.shutdown();
    UiFolderTest::TearDown();
  }
  rml::Element* field(const std::string& id) { return ui.impl().hudDocument->GetElementById(id); }
  // Focuses the field and lets the release rule bind it.
  void tapField(rml::Element* element) {
    ASSERT_NE(element, nullptr);
    element->Focus();
    ui.impl().focusTextField();
  }
  std::string valueOf(const std::string& id) {
    auto* control = dynamic_cast<rml::ElementFormControl*>(field(id));
    return control ? control->GetValue() : "(none)";
  }

  UiSystem ui;
  ScriptedKeyboard keyboard;
  rml::Context* context = nullptr;
};

TEST_F(TextFieldBindingTest, WhichFieldsTakeTheKeyboard) {
  struct FieldCase {
    const char* id;
    bool textField;
  };
  for (const FieldCase& c : {FieldCase{"name", true}, FieldCase{"pin", true}, FieldCase{"blank", true},
                             FieldCase{"tick", false}, FieldCase{"slide", false}, FieldCase{"note", true}})
    EXPECT_EQ(isTextField(field(c.id)), c.textField) << c.id;
  EXPECT_FALSE(isTextField(nullptr));

  // No id, disabled, or inside a hidden panel: never bound.
  rml::Element* unnamed = ui.impl().hudDocument->GetChild(5);
  for (rml::Element* element : {unnamed, field("off"), field("hidden")}) {
    ASSERT_NE(element, nullptr);
    element->Focus();
    ui.impl().focusTextField();
    EXPECT_EQ(keyboard.shows, 0) << element->GetId();
  }

  struct BindCase {
    const char* id;
    int kind;
    int maxLength;
    const char* text;
  };
  for (const BindCase& c : {BindCase{"name", kInputText, 0, "old"}, BindCase{"pin", kInputNumber, 4, ""},
                            BindCase{"note", kInputMultiLine, 0, ""}}) {
    TextFieldLogScope logs;
    tapField(field(c.id));
    EXPECT_EQ(keyboard.shownKind, c.kind) << c.id;
    EXPECT_EQ(keyboard.shownMaxLength, c.maxLength) << c.id;
    EXPECT_EQ(keyboard.shownText, c.text) << c.id;
    EXPECT_TRUE(ui.impl().textFieldBound);
    EXPECT_TRUE(
        textFieldLogHas("takes the soft keyboard (session " + std::to_string(keyboard.sessionNumber) + ")"))
        << c.id;
  }
  // The same field again while its session runs only reopens.
  const int shows = keyboard.shows;
  tapField(field("note"));
  EXPECT_EQ(keyboard.shows, shows);
  EXPECT_EQ(keyboard.reopens, 1);
}

TEST_F(TextFieldBindingTest, PumpWritesTheKeyboardIntoTheField) {
  int changes = 0;
  struct ChangeCounter : rml::EventListener {
    int* count;
    explicit ChangeCounter(int* c) : count(c) {}
    void ProcessEvent(rml::Event&) override { ++*count; }
  } counter(&changes);
  field("name")->AddEventListener("change", &counter);

  tapField(field("name"));
  keyboard.queueEvent(TextInputEvent::Changed, "old");  // equal: nothing written
  keyboard.queueEvent(TextInputEvent::Changed, "a\nb\rc", 2);
  ui.impl().pumpTextField();
  EXPECT_EQ(valueOf("name"), "a b c");
  EXPECT_EQ(changes, 1);

  tapField(field("note"));
  keyboard.queueEvent(TextInputEvent::Changed, "line\nnext");
  ui.impl().pumpTextField();
  EXPECT_EQ(valueOf("note"), "line\nnext");
  // Submit in a textarea hides the keyboard without Return.
  int returns = 0;
  struct ReturnCounter : rml::EventListener {
    int* count;
    explicit ReturnCounter(int* c) : count(c) {}
    void ProcessEvent(rml::Event& e) override {
      if (e.GetParameter<int>("key_identifier", 0) == int(rml::KeyIdentifier::Return)) ++*count;
    }
  } returnCounter(&returns);
  ui.impl().hudDocument->AddEventListener("keydown", &returnCounter);
  const int hides = keyboard.hides;
  keyboard.queueEvent(TextInputEvent::Submit, "line\nnext");
  ui.impl().pumpTextField();
  EXPECT_EQ(returns, 0);
  EXPECT_EQ(keyboard.hides, hides + 1);
  EXPECT_FALSE(ui.impl().textFieldBound);

  // Submit in an input: the document sees Return, then the keyboard closes.
  tapField(field("name"));
  keyboard.queueEvent(TextInputEvent::Submit, "done");
  ui.impl().pumpTextField();
  EXPECT_EQ(valueOf("name"), "done");
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(keyboard.hides, hides + 2);

  // Another user's show changes the session: the binding goes, the keyboard stays.
  tapField(field("pin"));
  ui.textInput()->show("window box", "");
  keyboard.queueEvent(TextInputEvent::Changed, "77");
  ui.impl().pumpTextField();
  EXPECT_FALSE(ui.impl().textFieldBound);
  EXPECT_EQ(valueOf("pin"), "");
  EXPECT_EQ(keyboard.hides, hides + 2);

  // A bound field that loses focus is released with the keyboard.
  tapField(field("name"));
  field("name")->Blur();
  TextFieldLogScope logs;
  ui.impl().pumpTextField();
  EXPECT_FALSE(ui.impl().textFieldBound);
  EXPECT_TRUE(textFieldLogHas("rml ime: <name> lost (gone, hidden or blurred): keyboard hidden"));
  field("name")->RemoveEventListener("change", &counter);
  ui.impl().hudDocument->RemoveEventListener("keydown", &returnCounter);
}

}  // namespace
}  // namespace vantrel::ui::test
