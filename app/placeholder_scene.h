// The scene registered as "world" until the world scene itself arrives: it
// answers every scene call, clears its view and draws a few lines of text, so
// the frame driver, the overlay and screenshots have something to show.
#pragma once

#include "app/scene.h"

namespace vantrel_app {

class PlaceholderScene final : public Scene {
 public:
  bool init(const SceneContext& context) override;
  void update(float dtSeconds) override;
  void render(int view, uint32_t width, uint32_t height) override;
  void drawOverlay(int column, int row) override;
  bool overlayEnabled() override { return true; }
  void reserved() override {}
  void touchPointer(int, float, float, int) override {}
  void setDisplayValue(double) override {}
  void setPointerIsMouse(bool) override {}
  void surfaceLost() override {}
  bool surfaceCreated(const SceneContext& context) override;
  void backgroundTick(int64_t, int64_t) override { ++backgroundTicks; }
  void pause() override {}
  void resume() override {}
  void setBackground(bool) override {}
  int backgroundTickIntervalMs() override { return 100; }
  bool keepsPlayingInBackground() override { return false; }
  bool drawBackgroundCard(int, uint32_t, uint32_t, bool) override { return false; }
  void hideBackgroundCard() override {}
  void trimMemory(int) override {}
  bool navigateBack() override { return false; }
  bool windowSettings(double*, int*, int*, int*) override { return false; }
  int frameCapFps() override { return 0; }
  double frameCapMs(double) override { return 0.0; }
  bool framePacing() override { return false; }
  bool vsync() override { return true; }
  bool requestQualityStep(double) override { return false; }
  bool showFpsLine() override { return false; }
  void frameStats(double, double, double) override {}
  void setDisplayPacing(int, double, double) override {}
  void stick(float, float) override {}
  void wheelZoom(float, float, float) override {}
  void digitKey(int) override {}
  void openChat() override {}
  bool functionKey(const char*) override { return false; }
  void pointerMove(float, float, uint8_t, int) override {}
  void pointerButton(int, float, float, bool, int, bool) override {}
  void wheel(float, float, float, int) override {}
  bool key(const char*, bool, bool, int) override { return false; }
  void character(uint32_t) override {}
  bool textFieldKey(const char*) override { return false; }
  void captureLost() override {}
  void pointerLeave() override {}
  void resize(int width, int height) override;
  void setSafeArea(float, float, float, float) override {}
  void shutdown() override {}

  SceneContext context;
  double seconds = 0.0;
  int64_t backgroundTicks = 0;
};

// Registers the placeholder as "world" unless a world scene is registered.
void registerPlaceholderWorldScene();

}  // namespace vantrel_app
