// The press engine's test set-up: a UI started on its own folder's files at
// 1 px per dp, two test screens with buttons and a field, the screen trace
// collected, and helpers to press, move and release pointers.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/state/game_state.h"
#include "rml/context.h"
#include "ui/src/framework/window.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {

constexpr const char* kPressScreenStyle =
    "<head><style>body { width: 100%; height: 100%; } div { position: absolute; }</style></head>";

// A window that records the actions handed to it.
class PressTestWindow : public Window {
 public:
  PressTestWindow(WindowHost* host, WindowId id, std::string path) : Window(host, id, std::move(path)) {}
  bool action(const std::string& verb, rml::Element*) override {
    actions.push_back(verb);
    return true;
  }
  std::vector<std::string> actions;
};

class PressEngineTest : public UiFolderTest {
 protected:
  void SetUp() override {
    UiFolderTest::SetUp();
    copyFonts();
    // Buttons at 100..200 x 100..140 px and a field at 100..300 x 200..240 px;
    // two buttons 8 px apart at y 400; a lone small button at 600, 100.
    const std::string body =
        "<div id='go' data-action='login' data-arg='7' style='left: 100px; top: 100px; width: 100px; height: "
        "40px'/>"
        "<div id='acc' data-field='account' style='left: 100px; top: 200px; width: 200px; height: 40px'/>"
        "<div id='a' data-action='a' style='left: 100px; top: 400px; width: 20px; height: 20px'/>"
        "<div id='b' data-action='b' style='left: 128px; top: 400px; width: 20px; height: 20px'/>"
        "<div id='small' data-action='pick' data-arg='de' style='left: 600px; top: 100px; width: 10px; "
        "height: "
        "10px'/>";
    data.write("ui/screens/ptitle.rml",
               "<rml>" + std::string(kPressScreenStyle) + "<body>" + body + "</body></rml>");
    data.write("ui/screens/lang.rml",
               "<rml>" + std::string(kPressScreenStyle) + "<body>" + body + "</body></rml>");
  }
  // Starts the UI on the folder's own files (the test's "lang" page, not the
  // built-in one), 1 px per dp and the trace collected.
  void startScreens() {
    if (!std::filesystem::exists(uiDir() + "/hud/hud.rml"))
      data.write("ui/hud/hud.rml",
                 "<rml><head><style>body { pointer-events: none; }</style></head><body/></rml>");
    useDiskFiles(ui);
    ASSERT_TRUE(start(ui));
    ui.impl().metrics.scale = 1;
    ui.impl().context->SetDensityIndependentPixelRatio(1);
    ui.setScreenLogHook([this](const std::string& line) { trace.push_back(line); });
  }
  void TearDown() override {
    ui.shutdown();
    UiFolderTest::TearDown();
  }
  bool show(const char* name) {
    if (!ui.showScreen(name)) return false;
    ui.impl().context->Update();
    return true;
  }
  bool event(int id, float x, float y, int phase) { return ui.pointerEvent(id, x, y, phase); }
  void tap(float x, float y, float releaseX, float releaseY, double heldMs = 50) {
    event(0, x, y, 0);
    ui.impl().nowMs += heldMs;
    event(0, releaseX, releaseY, 2);
    event(0, releaseX, releaseY, 1);
  }
  std::vector<std::pair<std::string, std::string>> drainActions() {
    std::vector<std::pair<std::string, std::string>> out;
    std::string a, b;
    while (ui.zuvScreenAction(a, b)) out.emplace_back(a, b);
    return out;
  }
  std::string lastTrace() const { return trace.empty() ? std::string() : trace.back(); }
  // Attaches the windows to the started UI with the fixture's game state,
  // opens those named and lays the context out.
  void attach(std::vector<std::unique_ptr<Window>> windows, std::initializer_list<WindowId> open) {
    ui.attachWindowsForTest(ui.impl().context, &gameState, std::move(windows));
    for (WindowId id : open) ui.impl().openWindow(id);
    ui.impl().context->Update();
  }
  // Advances the UI clock and runs the press timers.
  void holdFor(double ms) {
    ui.impl().nowMs += ms;
    ui.impl().updateTouch();
  }

  game::GameState gameState;
  UiSystem ui;
  std::vector<std::string> trace;
};

}  // namespace vantrel::ui::test
