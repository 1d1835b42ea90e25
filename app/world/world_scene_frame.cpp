// The world scene's render, the debug overlay and the input operations. The
// input handling comes with its own operations; until then each answers with
// nothing to do, except that a press wakes the scene from bot sleep.
#include <algorithm>

#include "app/boot/boot_steps.h"
#include "app/world/captcha_presenter.h"
#include "app/world/world_scene.h"
#include "core/props.h"

namespace vantrel_app {

namespace {

bool switchOn(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value[0] == '1' && value[1] == '\0';
}

uint16_t viewExtent(uint32_t pixels) {
  return static_cast<uint16_t>(std::min<uint32_t>(pixels, 0xFFFF));
}

}  // namespace

bool WorldScene::updatePrompt() {
  return false;
}
void WorldScene::updateStatusNote(double) {}
void WorldScene::driveUpdateGuard(double) {}
void WorldScene::render(int view, uint32_t width, uint32_t height) {
  const auto id = static_cast<gfx::ViewId>(view);
  gfx::setViewRect(id, 0, 0, viewExtent(width), viewExtent(height));
  gfx::touch(id);
  if (uiStarted) ui.renderToView(2);
}

void WorldScene::drawOverlay(int column, int row) {
  if (!overlayOn) return;
  const std::string transport = session.transportState();
  const std::string status = session.statusText();
  gfx::dbgTextPrintf(static_cast<uint16_t>(std::max(column, 0)), static_cast<uint16_t>(std::max(row, 0)),
                     0x0B, "scene: world phase %d  %s  %s  reconnects %d", phase, transport.c_str(),
                     status.c_str(), session.reconnects);
  if (phase == WorldPhase::Boot) {
    const AssetBoot::Status boot = assetBoot.status();
    const uint64_t percent = boot.phase == AssetBoot::Ready ? 100
                             : boot.bytesTotal == 0
                                 ? 0
                                 : std::min<uint64_t>(boot.bytesDone * 100 / boot.bytesTotal, 100);
    gfx::dbgTextPrintf(static_cast<uint16_t>(std::max(column, 0)),
                       static_cast<uint16_t>(std::max(row + 1, 0)), 0x0B, "assets: phase %d  %llu%%  %s",
                       boot.phase, static_cast<unsigned long long>(percent), boot.error.c_str());
  }
}

// ---- Input: pointer, touch and keys ----

void WorldScene::touchPointer(int, float, float, int touchPhase) {
  if (touchPhase == 0 && wakeFromBotSleep()) return;
}
void WorldScene::stick(float, float) {}
void WorldScene::wheelZoom(float, float, float) {}
void WorldScene::digitKey(int) {}
void WorldScene::openChat() {}
bool WorldScene::functionKey(const char*) {
  return false;
}
void WorldScene::pointerMove(float, float, uint8_t, int) {}
void WorldScene::pointerButton(int, float, float, bool up, int, bool) {
  if (!up && wakeFromBotSleep()) return;
}
void WorldScene::wheel(float, float, float, int) {}
bool WorldScene::key(const char*, bool, bool, int) {
  return false;
}
bool WorldScene::textFieldKey(const char*) {
  return false;
}
void WorldScene::captureLost() {}
void WorldScene::pointerLeave() {}

}  // namespace vantrel_app
