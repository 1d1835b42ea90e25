// The pre-game screens (language, boot, title and login, server and
// character choice, loading, notices, update offer) as documents of the UI
// context, one at a time, on top of everything else. The layer is the only
// listener of those documents: clicks on `data-action` elements become
// actions for the start-screen logic, a held press on a `data-long` element
// becomes a long-press action, and the start-screen logic changes the shown
// document by element id. It also fits the root, the title panel and the
// character dialogs to the window and the on-screen keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "rml/context.h"
#include "rml/events/event.h"
#include "ui/src/framework/screen_fields.h"

namespace vantrel::game {
class StringTable;
}

namespace vantrel::ui {

class TextInput;

struct ScreenLayerConfig {
  rml::Context* context = nullptr;
  const game::StringTable* texts = nullptr;  // translations of data-i18n keys; may be null
  TextInput* textInput = nullptr;            // the UI's text-input wrapper; may be null
  std::function<void(const std::string& action, const std::string& arg)> onAction;
  std::function<void(bool visible)> setHudVisible;
  // A non-empty answer replaces "screens/<name>.rml" (the desktop layout's own path).
  std::function<std::string(const std::string& name)> resolveDocumentPath;
  bool pointerSelection = false;  // mouse drags select text inside the focused field
};

class ScreenLayer final : public rml::EventListener {
 public:
  ~ScreenLayer() override = default;
  void ProcessEvent(rml::Event& event) override;

  void configure(const ScreenLayerConfig& config) { config_ = config; }
  const ScreenLayerConfig& config() const { return config_; }
  void setTextInput(TextInput* input) { config_.textInput = input; }

  // Shows a screen; an empty name hides. False when its document cannot be loaded.
  bool show(const std::string& name);
  void hide();
  // Forgets documents and memos without unloading (the context is going away).
  void reset();
  void unloadHiddenDocuments();
  void update(double nowMs);
  void relocalize();

  void setText(const std::string& id, const std::string& text);
  void setRml(const std::string& id, const std::string& rml);
  void setProperty(const std::string& id, const std::string& name, const std::string& value);
  void setAttribute(const std::string& id, const std::string& name, const std::string& value);
  void setClass(const std::string& id, const std::string& className, bool on);
  void setVisible(const std::string& id, bool visible);
  bool isHovered(const std::string& id) const;
  bool elementSize(const std::string& id, float& width, float& height) const;
  bool scrollAt(float wheelDelta, float x, float y);
  void dumpTree() const;
  // The action path of a click, for presses RmlUi did not turn into one.
  void fireAction(const std::string& action, const std::string& arg);

  // Text fields (the boxes carrying data-field).
  void bindFields(rml::Document* document);
  rml::Element* fieldElement(const std::string& name) const;
  std::string fieldText(const std::string& name) const;
  void setFieldText(const std::string& name, const std::string& text);
  void focusField(const std::string& name);
  void blurField();
  // Focus from a press at context pixels: one press places the caret, two
  // select a word (all of a secret field), three select all.
  void focusFieldAt(const std::string& name, float x, float y);
  int fieldCaretAt(const std::string& name, float x, float y) const;
  void renderField(const std::string& name);
  // The element's data-next when that field exists and shows, else empty.
  std::string nextField(const rml::Element* element) const;
  // Drains the text input into the focused field; with fromFrame a submit
  // moves on or sends the field's data-submit action, and Tabs move focus.
  void pollTextInput(bool fromFrame);
  void clampFieldLength(ScreenField& field);
  void setFieldPart(rml::Element* field, const char* selector, const std::string& text);
  const ScreenField* field(const std::string& name) const;
  bool caretOn() const { return caretOn_; }

  // Screen fitting, run by every update in this order.
  void fitRoot(float keyboardHeight);
  void fitPanel();
  void fitDialogs();

  const std::string& currentName() const { return currentName_; }
  rml::Document* document() const { return document_; }
  int interactionSerial() const { return interactionSerial_; }
  int keepVisibleFrames() const { return keepVisibleFrames_; }
  const std::string& focusedField() const { return focusedField_; }

 private:
  float dpRatio() const;
  rml::Element* byId(const std::string& id) const;
  void writeInner(rml::Element* element, const std::string& rml);
  void applyTexts();
  void runLongPress();
  void dragSelection(const std::string& type, rml::Element* target, float x, float y);
  void caretStep();
  std::string hintText(const rml::Element* field) const;

  ScreenLayerConfig config_;
  std::string currentName_;
  rml::Document* document_ = nullptr;
  std::unordered_map<std::string, rml::Document*> documents_;
  // The last inner RML written into an element, keyed by its observer: a
  // rebuilt element is a new key, so it is always written.
  struct AppliedText {
    rml::ObserverPtr<rml::Element> element;
    std::string text;
  };
  std::unordered_map<const rml::Element*, AppliedText> appliedText_;
  std::unordered_map<std::string, ScreenField> fields_;
  std::string focusedField_;
  bool caretOn_ = true;
  float lastKeyboardHeight_ = -1;
  float lastContextHeight_ = -1;
  float panelScale_ = -1;
  int keepVisibleFrames_ = 0;
  std::unordered_map<std::string, float> dialogScale_;
  rml::ObserverPtr<rml::Element> longPressTarget_;
  double pressTime_ = 0;
  double now_ = 0;
  float pressX_ = 0;
  float pressY_ = 0;
  bool longPressFired_ = false;
  bool swallowClick_ = false;
  int interactionSerial_ = 0;
  // Press counting of the fields.
  double lastClickTime_ = -1e9;
  float lastClickX_ = 0;
  float lastClickY_ = 0;
  int clickCount_ = 0;
  rml::ObserverPtr<rml::Element> lastClickField_;
  // Mouse drag selection in the focused field (desktop layout).
  std::string dragField_;
  int dragAnchor_ = 0;
  int dragCaret_ = 0;
  bool dragSelecting_ = false;
};

// The action of the nearest ancestor-or-self with data-action; false at a
// data-field or data-long element first, at the top, or for a null element.
bool screenActionAt(rml::Element* element, std::string& action, std::string& arg, std::string& id);
// The data-field value of the nearest ancestor-or-self that carries one.
std::string screenFieldAt(rml::Element* element);
// An attribute's value as text; empty when absent or without an element.
std::string attributeText(const rml::Element* element, const std::string& name);
// Logs "UIDUMP" lines of an element and its document children.
void dumpElementTree(const rml::Element* element, int depth, float dp);

}  // namespace vantrel::ui
