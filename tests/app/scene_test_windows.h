// Game windows attached to a world scene's UI for the app tests: the window
// manager acts only on windows of an attached game.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/framework/window.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel_app {

// Game windows of the given ids attached to a scene's UI, each with an empty
// document of its own in a context that lives as long as this.
class SceneTestWindows {
 public:
  SceneTestWindows(vantrel::ui::UiSystem& ui, std::initializer_list<vantrel::ui::WindowId> ids) {
    // A started UI lends its own context; otherwise the engine runs for the windows alone.
    ownEngine_ = !ui.started();
    if (ownEngine_) {
      vantrel::rml::Initialise();
      context_ = vantrel::rml::CreateContext("scene-windows", {800, 600});
    } else {
      context_ = ui.impl().context;
    }
    std::vector<std::unique_ptr<vantrel::ui::Window>> windows;
    for (vantrel::ui::WindowId id : ids) {
      auto window = std::make_unique<vantrel::ui::Window>(&ui.impl().host, id, "");
      window->document = context_->LoadDocumentFromMemory("<rml><body/></rml>");
      windows.push_back(std::move(window));
    }
    ui.attachWindowsForTest(context_, nullptr, std::move(windows));
  }
  ~SceneTestWindows() {
    if (ownEngine_) vantrel::rml::Shutdown();
  }
  SceneTestWindows(const SceneTestWindows&) = delete;
  SceneTestWindows& operator=(const SceneTestWindows&) = delete;

 private:
  vantrel::rml::Context* context_ = nullptr;
  bool ownEngine_ = true;
};

}  // namespace vantrel_app
