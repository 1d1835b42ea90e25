// The UI engine on the no-op back end with the real HUD document loaded,
// shown and bound to a HudView: the scene the HUD benchmarks run on.
#pragma once

#include <memory>

#include "game/text/layout.h"
#include "gfx/gfx.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/document.h"
#include "rml/dom/factory.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/integration/file_interface.h"
#include "ui/src/integration/icon_element.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_element.h"

namespace vantrel::bench {

struct HudBenchDocument {
  HudBenchDocument(int width, int height) : width(width), height(height) {
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    gfx::init(desc);
    ri = std::make_unique<ui::BgfxRenderInterface>();
    ri->init();
    rml::SetFileInterface(&files);
    rml::SetRenderInterface(ri.get());
    rml::Initialise();
    ui::registerIconElement();
    ui::registerMeshElements();
    ui::registerSkinTag();
    context = rml::CreateContext("hud", {width, height});
    doc = context->LoadDocument("hud/hud.rml");
    doc->Show();
    view.bind(doc);
    layout = game::hudMetrics(game::uiMetrics(width, height, {}, 1), 10);
  }
  ~HudBenchDocument() {
    view.reset();
    rml::Shutdown();
    rml::Factory::clearInstancers();
    rml::SetRenderInterface(nullptr);
    rml::SetFileInterface(nullptr);
    ri.reset();
    gfx::shutdown();
  }
  HudBenchDocument(const HudBenchDocument&) = delete;
  HudBenchDocument& operator=(const HudBenchDocument&) = delete;

  // The engine's update and render of one frame.
  void draw() {
    context->Update();
    ri->beginFrame(0, uint32_t(width), uint32_t(height));
    context->Render();
    ri->flushBatch();
    gfx::frame();
  }

  int width, height;
  ui::MmapFileInterface files;
  std::unique_ptr<ui::BgfxRenderInterface> ri;
  rml::Context* context = nullptr;
  rml::Document* doc = nullptr;
  ui::HudView view;
  game::HudMetrics layout;
};

}  // namespace vantrel::bench
