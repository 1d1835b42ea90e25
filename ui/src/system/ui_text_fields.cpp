// RML text fields and the one keyboard: a field left focused by a pointer
// release takes the keyboard, the keyboard's events are pumped into it once
// a frame, and focus moves between RML fields and the keyboard's other users
// (the windows' text boxes, the screen fields) by the rules below. Logs carry
// tags, ids and session numbers only, never the typed text.
#include <string>

#include "core/text.h"
#include "rml/controls/form_controls.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

bool isTextField(rml::Element* element) {
  if (!element) return false;
  const std::string& tag = element->GetTagName();
  if (tag == "textarea") return true;
  if (tag != "input") return false;
  const std::string type = element->GetAttribute<std::string>("type", "text");
  return type.empty() || type == "text" || type == "password" || type == "search" || type == "number" ||
         type == "email";
}

namespace {

bool isEditableTag(const rml::Element* element) {
  const std::string& tag = element->GetTagName();
  return tag == "input" || tag == "textarea" || tag == "select";
}

// The element's document while it still lives.
rml::Document* liveDocument(const rml::ObserverPtr<rml::Element>& observed) {
  return static_cast<rml::Document*>(observed.get());
}

}  // namespace

void UiSystem::Impl::focusTextField() {
  if (!textInput || !context) return;
  rml::Element* element = context->GetFocusElement();
  if (!isTextField(element) || !element->IsVisible()) return;
  const std::string id = element->GetId();
  if (id.empty() || element->HasAttribute("disabled") || !element->GetOwnerDocument()) return;
  auto* control = dynamic_cast<rml::ElementFormControl*>(element);
  if (!control || control->IsDisabled()) return;
  rml::Document* document = element->GetOwnerDocument();

  // The same field tapped again while its session runs: bring the keyboard back.
  if (textFieldBound && liveDocument(boundDocument) == document && boundId == id &&
      textInput->session() == boundSession) {
    textInput->reopen();
    return;
  }

  boundMultiline = element->GetTagName() == "textarea";
  const int maxLength = atoiSaturating(element->GetAttribute<std::string>("maxlength", "0"));
  const std::string type = element->GetAttribute<std::string>("type", "text");
  const int kind = type == "number"     ? kInputNumber
                   : type == "password" ? kInputPassword
                   : boundMultiline     ? kInputMultiLine
                                        : kInputText;
  textInput->setKind(kind);
  textInput->setMaxLength(maxLength < 0 ? 0 : maxLength, false);

  suppressFieldBlur = true;
  textInput->show(control->GetValue(), element->GetAttribute<std::string>("placeholder", ""));
  suppressFieldBlur = false;

  boundDocument = document->GetObserverPtr();
  boundId = id;
  boundSession = textInput->session();
  textFieldBound = true;
  uiLog("rml ime: <%s id=%s> takes the soft keyboard (session %u)", element->GetTagName().c_str(), id.c_str(),
        boundSession);
}

rml::Element* UiSystem::Impl::boundTextField() const {
  rml::Document* document = liveDocument(boundDocument);
  return document ? document->GetElementById(boundId) : nullptr;
}

void UiSystem::Impl::pumpTextField() {
  if (!textFieldBound) return;
  // Another user took the keyboard: its session is theirs now.
  if (!textInput || textInput->session() != boundSession) {
    textFieldBound = false;
    return;
  }
  const auto release = [this] {
    if (textInput->session() == boundSession) textInput->hide();
    textFieldBound = false;
  };
  rml::Element* element = boundTextField();
  if (!element || !element->IsVisible() || (context && context->GetFocusElement() != element)) {
    uiLog("rml ime: <%s> lost (gone, hidden or blurred): keyboard hidden", boundId.c_str());
    release();
    return;
  }
  TextInputEvent event;
  while (textFieldBound && textInput->poll(event)) {
    if (event.kind == TextInputEvent::Closed) {
      textFieldBound = false;
      return;
    }
    element = boundTextField();
    auto* control = dynamic_cast<rml::ElementFormControl*>(element);
    if (!control) {
      release();
      return;
    }
    std::string text = event.text;
    if (!boundMultiline)
      for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text != control->GetValue()) {
      control->SetValue(text);
      if (auto* textControl = dynamic_cast<rml::ElementTextControl*>(control))
        textControl->SetSelectionRange(event.caret, event.caret);
      control->DispatchEvent("change", {{"value", text}});
    }
    if (event.kind == TextInputEvent::Submit) {
      // The document's own Enter handling runs for single-line fields.
      if (!boundMultiline && context) {
        if (rml::Element* bound = boundTextField()) bound->Focus();
        context->ProcessKeyDown(rml::KeyIdentifier::Return, 0);
        context->ProcessKeyUp(rml::KeyIdentifier::Return, 0);
      }
      release();
      return;
    }
  }
}

void UiSystem::Impl::checkTextFieldReader() {
  const bool shown = trackedInput.shown();
  const uint32_t session = trackedInput.session();
  const bool due = shown && trackedInput.pollCount() == 0 && trackedInput.framesWithoutReader() >= 2;
  if (!due) {
    trackedInput.frameReaderCheck();
    return;
  }
  // Nobody read the keyboard for three frames: the window that asked for it
  // is gone. Release it (and the chat box on the desktop).
  uiLog("text field: session %u has no reader (its window is gone): released", session);
  if (pcLayout) {
    Window* chat = findWindow(WindowId::Chat);
    if (chat && chat->isOpen()) closeWindow(WindowId::Chat);
  }
  trackedInput.hide();
  trackedInput.frameReaderCheck();  // not shown any more: only the poll count resets
}

void UiSystem::Impl::desktopBlurHook() {
  if (suppressFieldBlur || !pcLayout || !context) return;
  rml::Element* focus = context->GetFocusElement();
  if (!focus || !isEditableTag(focus)) return;
  uiLog("rml focus: blur <%s id=%s> (the text field took the keys)", focus->GetTagName().c_str(),
        focus->GetId().c_str());
  focus->Blur();
}

void UiSystem::Impl::pressBlursChat(int button, float x, float y) {
  if (!trackedInput.shown() || !context) return;
  Window* chat = findWindow(WindowId::Chat);
  if (!chat || !chat->isOpen()) return;
  rml::Element* hit = context->GetElementAtPoint({x, y});
  if (hit && chat->document && hit->GetOwnerDocument() == chat->document) return;
  uiLog("chat: blur (press %d at %.0f,%.0f outside the chat box)", button, x, y);
  closeWindow(WindowId::Chat);
}

void UiSystem::Impl::pressTakesKeys() {
  if (!trackedInput.shown() || !context) return;
  rml::Element* focus = context->GetFocusElement();
  if (!focus || !isEditableTag(focus)) return;
  uiLog("rml focus: <%s id=%s> took the keys from the text field", focus->GetTagName().c_str(),
        focus->GetId().c_str());
  trackedInput.hide();
}

}  // namespace vantrel::ui
