// Shared set-up of the Overlay tests: the UI engine with Liberation Sans, the
// built-in documents served by the UI's file interface, a context, a window
// host with a game state, and the Overlay loaded and shown from its built-in
// document. The host's callbacks note what they were asked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/model/events/flow_models.h"
#include "game/state/game_state.h"
#include "game/text/string_table.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/element.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/integration/file_interface.h"
#include "ui/src/system/ui_hooks.h"

namespace vantrel::ui::test {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rml::SetFileInterface(&files);
    rml::Initialise();
    const std::string fonts = "/usr/share/fonts/truetype/liberation2/";
    ASSERT_TRUE(rml::LoadFontFace(fonts + "LiberationSans-Regular.ttf", true));
    ASSERT_TRUE(rml::LoadFontFace(fonts + "LiberationSans-Bold.ttf"));
    context = rml::CreateContext("overlay-test", {800, 600});
    ASSERT_NE(context, nullptr);
    host.context = context;
    host.game = &game;
    host.hud = &hud;
    host.uiHooks = &hooks;
    host.metrics.scale = 1;
    host.metrics.width = 800;
    host.metrics.height = 600;
    host.metrics.safeWidth = 800;
    host.metrics.safeHeight = 600;
    host.hudLayoutWidth = 800;
    host.hudScale = 1;
    host.language = "en";
    host.openWindow = [this](WindowId id) { opened.push_back(int(id)); };
    host.toggleWindow = [this](WindowId id) { toggled.push_back(int(id)); };
    host.isWindowOpen = [this](WindowId id) {
      return std::find(openIds.begin(), openIds.end(), int(id)) != openIds.end();
    };
    host.raiseWindow = [this](WindowId id) { raised.push_back(int(id)); };
    host.windowCommand = [this](const std::string& verb) { commands.push_back(verb); };
    overlay = std::make_unique<Overlay>(&host);
    host.systemNotice = [this](const std::string& text) {
      if (overlay) overlay->systemNotice(text);
    };
    ASSERT_TRUE(overlay->ensureLoaded());
    overlay->show();
    context->Update();
  }
  void TearDown() override {
    overlay.reset();
    rml::Shutdown();
    rml::SetFileInterface(nullptr);
  }
  // Advances the UI clock and runs one Overlay frame.
  void frameAt(double nowMs) {
    host.nowMs = nowMs;
    overlay->refresh(false);
    overlay->tick(0);
    context->Update();
  }
  rml::Element* byId(const char* id) { return overlay->document->GetElementById(id); }
  bool hidden(const char* id) {
    rml::Element* e = byId(id);
    return !e || e->IsClassSet("hidden");
  }
  // The texts of band k's rows, in order.
  std::vector<std::string> bandRows(int k) {
    std::vector<std::string> rows;
    rml::Element* text = byId(("nb" + std::to_string(k) + "-t").c_str());
    for (int i = 0; text && i < text->GetNumChildren(); ++i) rows.push_back(text->GetChild(i)->GetInnerRML());
    return rows;
  }
  void useStrings(const std::vector<std::pair<std::string, std::string>>& texts) {
    const std::vector<uint8_t> pack = game::encodeStringPack(texts);
    ASSERT_TRUE(strings.loadBytes(pack.data(), pack.size()));
    host.strings = &strings;
  }

  MmapFileInterface files;
  rml::Context* context = nullptr;
  game::GameState game;
  game::StringTable strings;
  HudData hud;
  UiHooks hooks;
  WindowHost host;
  std::unique_ptr<Overlay> overlay;
  std::vector<int> opened, toggled, raised, openIds;
  std::vector<std::string> commands;
};

}  // namespace vantrel::ui::test
