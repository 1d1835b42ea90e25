// The desktop HUD as far as the interface needs it before its own panels
// come: the flags the UI core reads and writes, the minimap range (160 within
// 32..512), the live and laid-out places of the extended quick-slot bar and
// the unique tracker (the HUD elements marked `data-eqsdrag` and
// `data-utdrag`); every other question gets a neutral answer.
#pragma once

#include <string>

#include "ui/src/system/desktop_kit.h"

namespace vantrel::pc {

class PcHudBasic final : public ui::PcHud {
 public:
  static constexpr float kMinimapRangeDefault = 160;
  static constexpr float kMinimapRangeMin = 32;
  static constexpr float kMinimapRangeMax = 512;

  bool bind(rml::Document* document) override;
  void reset() override;
  void clearLanguage() override { language_.clear(); }
  void update(const ui::HudData& data, const ui::WindowHost& host, const ui::PcHudFrame& frame) override;
  bool quickSlotBarBox(float& x, float& y, float& width, float& height) const override;
  bool trackerBox(float& x, float& y, float& width, float& height) const override;
  void setQuickSlotBarLive(float x, float y) override;
  void setTrackerLive(float x, float y) override;
  void zoomMinimap(float factor) override;
  float minimapRange() const override { return minimapRange_; }

  // The live positions (dp; -1, -1 for none) and the last frame's inputs.
  float barLiveX() const { return barLive_[0]; }
  float barLiveY() const { return barLive_[1]; }
  float trackerLiveX() const { return trackerLive_[0]; }
  float trackerLiveY() const { return trackerLive_[1]; }
  const ui::PcHudFrame& lastFrame() const { return frame_; }

 private:
  rml::Document* document_ = nullptr;
  std::string language_;
  float minimapRange_ = kMinimapRangeDefault;
  float barLive_[2] = {-1, -1};
  float trackerLive_[2] = {-1, -1};
  ui::PcHudFrame frame_;
};

}  // namespace vantrel::pc
