// The boot screen's rules: status texts, the bar that never moves back, the
// logo layout, the intro and the built-in texts.
#include "app/world/boot_screen.h"

#include <gtest/gtest.h>

using namespace vantrel_app;

namespace {

std::string echoText(const std::string& key, const std::vector<std::string>& args) {
  std::string out = key;
  for (const std::string& a : args) out += "|" + a;
  return out;
}

AssetBoot::Status status(int phase, uint64_t done = 0, uint64_t total = 0, bool offline = false,
                         const char* error = "", uint64_t missing = 0) {
  AssetBoot::Status s;
  s.phase = phase;
  s.bytesDone = done;
  s.bytesTotal = total;
  s.offline = offline;
  s.error = error;
  s.tier0Missing = missing;
  return s;
}

}  // namespace

TEST(BootScreen, Megabytes) {
  EXPECT_EQ(formatMegabytes(0), "0.0 MB");
  EXPECT_EQ(formatMegabytes(1048576), "1.0 MB");
  EXPECT_EQ(formatMegabytes(31457280 + 104858), "30.1 MB");
  EXPECT_EQ(dpText(-450.0), "-450.00dp");
  EXPECT_EQ(opacityText(0.25), "0.250");
}

TEST(BootScreen, WhatEachAssetStateShows) {
  struct Case {
    const char* title;
    AssetBoot::Status status;
    const char* note;
    const char* message;
    int percent;
    bool download;
    bool retry;
  } cases[] = {
      {"idle", status(0), "", "", 0, false, false},
      {"syncing", status(1), "", "", 0, false, false},
      {"confirm", status(2, 0, 0, false, "", 31457280), "boot.confirm|30.0 MB", "", 0, true, false},
      {"downloading", status(3, 25, 100), "", "", 25, false, false},
      {"download without a total", status(3, 25, 0), "", "", 0, false, false},
      {"download beyond its total", status(3, 150, 100), "", "", 100, false, false},
      {"huge sizes do not overflow", status(3, UINT64_MAX / 2, UINT64_MAX), "", "", 49, false, false},
      {"offline while downloading", status(3, 10, 100, true), "", "boot.offline", 10, false, false},
      {"tier 0 ready", status(4), "", "", 100, false, false},
      {"failed offline", status(5, 0, 0, false, "offline"), "", "boot.offline_fatal", 0, false, true},
      {"failed too old", status(5, 0, 0, false, "app_too_old"), "", "boot.update_app", 0, false, true},
      {"failed disk", status(5, 0, 0, false, "disk"), "", "boot.disk", 0, false, true},
      {"failed signature", status(5, 0, 0, false, "signature"), "", "boot.failed", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const BootScreenView v = bootScreenView(c.status, echoText);
    EXPECT_EQ(v.note, c.note);
    EXPECT_EQ(v.message, c.message);
    EXPECT_EQ(v.assetPercent, c.percent);
    EXPECT_EQ(v.showDownload, c.download);
    EXPECT_EQ(v.showRetry, c.retry);
  }
}

TEST(BootScreen, BarNeverMovesBack) {
  // One run of frames: (asset phase, asset percent, world load stage) -> width.
  struct Frame {
    int phase;
    int percent;
    int stage;
    int width;
  } frames[] = {
      {1, 0, 0, 0},    {3, 50, 0, 35},  {2, 0, 0, 35},  // a confirm in state 2 keeps the earlier width
      {3, 20, 0, 35},                                   // a lower download percentage too
      {3, 99, 0, 69},  {4, 100, 0, 70},                 // tier 0 ready: 70 %
      {4, 100, 1, 76}, {4, 100, 4, 94},                 // 6 % a stage, 94 % at stage 4
      {4, 100, 0, 94},                                  // the stage back at 0 keeps 94 %
      {4, 100, 9, 99},                                  // never 100 % from the load
  };
  BootBar bar;
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << f.phase << "/" << f.percent << "/" << f.stage);
    EXPECT_EQ(bar.step(f.phase, f.percent, f.stage), f.width);
  }
}

TEST(BootScreen, LogoLayout) {
  // Wide layout: the 900 dp cap; narrow: 82 % of the width; flat: 2.3 times the height.
  BootLogoLayout l = bootLogoLayout(2000, 1000, 1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(l.logoWidth, 900.0);
  EXPECT_DOUBLE_EQ(l.logoHeight, 900.0 * 512 / 1900);
  EXPECT_DOUBLE_EQ(bootLogoLayout(500, 1000, 1, 0, 0, 0).logoWidth, 410.0);
  EXPECT_DOUBLE_EQ(bootLogoLayout(1000, 100, 1, 0, 0, 0).logoWidth, 230.0);
  // The lower line keeps clear of the insets (pixels, divided by the scale).
  l = bootLogoLayout(1000, 600, 2, 100, 60, 40);
  EXPECT_DOUBLE_EQ(l.lowerLeft, 50.0);
  EXPECT_DOUBLE_EQ(l.lowerBottom, 20.0);
  EXPECT_DOUBLE_EQ(l.lowerWidth, 1000.0 - 50.0 - 30.0);
  l = bootLogoLayout(100, 600, 0, 0, 0, 0);  // no scale counts as 1; minimum margins and width
  EXPECT_DOUBLE_EQ(l.lowerLeft, 14.0);
  EXPECT_DOUBLE_EQ(l.lowerBottom, 8.0);
  EXPECT_DOUBLE_EQ(l.lowerWidth, 72.0);
  EXPECT_DOUBLE_EQ(bootLogoLayout(60, 600, 1, 0, 0, 0).lowerWidth, 60.0);
}

TEST(BootScreen, IntroOpacities) {
  struct Case {
    double t;
    double logo;
    double art;
    bool done;
  } cases[] = {{0.0, 0.0, 0.0, false}, {0.99, 0.0, 0.0, false}, {2.0, 0.5, 0.0, false},
               {3.0, 1.0, 0.0, false}, {5.4, 1.0, 0.0, false},  {6.5, 0.5, 0.0, false},
               {7.5, 0.0, 0.0, false}, {7.75, 0.0, 0.5, false}, {8.0, 0.0, 1.0, true},
               {30.0, 0.0, 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const BootIntroOpacity o = bootIntroOpacity(c.t);
    EXPECT_DOUBLE_EQ(o.logo, c.logo);
    EXPECT_DOUBLE_EQ(o.art, c.art);
    EXPECT_EQ(o.done, c.done);
  }
}

TEST(BootScreen, BuiltInUpdatingTexts) {
  EXPECT_EQ(builtInUpdatingText("en"), "New version available, updating...");
  EXPECT_EQ(builtInUpdatingText("de-AT"), "Neue Version verfügbar, wird aktualisiert...");
  EXPECT_EQ(builtInUpdatingText("ru"), "Доступна новая версия, обновление...");
  EXPECT_EQ(builtInUpdatingText("ja"), "New version available, updating...");
  EXPECT_EQ(builtInUpdatingText(""), "New version available, updating...");
}
