// The system DPI from the X resource text and the desktop window's minimum
// size: the pure rules by table, and the minimum reaching a real window under
// the X server the tests run on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/desktop/display.h"
#include "app/desktop/shell_state.h"
#include "app/desktop/window_events.h"

// The session bus library that SDL's video start loads keeps a buffer past
// shutdown; that is not ours to check (the program entry suppresses it too).
// The same holds for the X11 and Mesa libraries of the GL tests.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:"
         "libSDL2\n";
}
// At exit LeakSanitizer walks the dynamic TLS blocks of every thread; the GL
// driver's threads can leave blocks of unloaded libraries behind and the walk
// faults. No pointer of ours lives in dynamic TLS.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

namespace {

using namespace vantrel::desktop;

TEST(ShellDpi, XftDpiFromResourceText) {
  struct Case {
    const char* text;
    int dpi;  // 0: no usable value, the caller falls back
  };
  const Case cases[] = {
      {"Xft.dpi:\t144\n", 144},
      {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
      {"Xft.dpi: 120", 120},                    // no final newline
      {"Xft.dpi:\t96.6\n", 97},                 // Xft takes a real number; rounded
      {"Xft.dpi:\t144  \n", 144},               // trailing blanks
      {"*dpi:\t168\n", 168},                    // a loose binding matches as Xlib matches it
      {"Xft.dpi:\t100\nXft.dpi:\t144\n", 144},  // the later line wins
      {"", 0},
      {"Xft.antialias:\t1\n", 0},  // not set
      {"Xft.dpix:\t144\n", 0},
      {"Xft.dpi:\n", 0},  // empty value
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t144dpi\n", 0},  // trailing garbage
      {"Xft.dpi:\t0\n", 0},
      {"Xft.dpi:\t-144\n", 0},
      {"Xft.dpi:\t1e3\n", 0},
      {"Xft.dpi:\t99999999999999999999999\n", 0},
      {"Xft.dpi:\t961\n", 0},  // beyond a 10x desktop scale
      {"Xft.dpi:\t23\n", 0},   // below a quarter scale
      {"Xft.dpi:\tnan\n", 0},
      {"Xft.dpi:\tinf\n", 0},
      {"! Xft.dpi:\t144\n", 0},  // a comment line
  };
  for (const Case& c : cases) EXPECT_EQ(dpiFromXResources(c.text), c.dpi) << '"' << c.text << '"';
}

TEST(ShellMinimumSize, ScaledByDpiAndCappedToUsableBounds) {
  struct Case {
    int dpi;
    double pixelsPerUnit;
    Size usable, frame, expected;
  };
  const Case cases[] = {
      {96, 1.0, {1920, 1040}, {0, 0}, {1024, 768}},
      {144, 1.0, {3840, 2100}, {0, 0}, {1536, 1152}},
      {144, 1.0, {3840, 2100}, {10, 40}, {1536, 1152}},  // fits with its frame
      {144, 1.0, {1920, 1040}, {10, 40}, {1536, 1000}},  // height limited: 1040 less the frame
      {192, 1.0, {1280, 1024}, {0, 0}, {1280, 1024}},
      {120, 1.0, {1920, 1080}, {0, 0}, {1280, 960}},
      {100, 1.0, {1920, 1080}, {0, 0}, {1067, 800}},  // 1066.67 rounded half up
      {192, 2.0, {1440, 900}, {0, 0}, {1024, 768}},   // the window system scales: window units
      {144, 1.0, {0, 0}, {0, 0}, {1536, 1152}},       // bounds unknown: no cap
      {0, 1.0, {1920, 1040}, {0, 0}, {1024, 768}},    // no DPI: 96
      {-5, 0.0, {1920, 1040}, {0, 0}, {1024, 768}},
      {96, 1.0, {800, 600}, {900, 700}, {1, 1}},  // a frame larger than the display
  };
  for (const Case& c : cases) {
    const Size got = minimumClientSize(c.dpi, c.pixelsPerUnit, c.usable, c.frame);
    EXPECT_EQ(got.width, c.expected.width) << "dpi " << c.dpi << " usable " << c.usable.width;
    EXPECT_EQ(got.height, c.expected.height) << "dpi " << c.dpi << " usable " << c.usable.height;
  }
}

// A hidden window on the test X server (Xvfb sets no Xft.dpi).
class ShellWindowMinimum : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    window_ = SDL_CreateWindow("minimum", 0, 0, 640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &bounds), 0);
    usable_ = {bounds.w, bounds.h};
    shell_.window = window_;
    shell_.desktopMode = true;
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Size minimum() const {
    Size s;
    SDL_GetWindowMinimumSize(window_, &s.width, &s.height);
    return s;
  }

  SDL_Window* window_ = nullptr;
  Size usable_;
  ShellState shell_;
};

TEST_F(ShellWindowMinimum, SetOnFirstPumpAndAgainOnDisplayChange) {
  EXPECT_EQ(systemDpi(window_), 96);
  EXPECT_FALSE(minimumWindowSizeApplied(window_));
  shell_.windowDpiScale = 1.5f;
  pumpWindowEvents(shell_);
  EXPECT_TRUE(minimumWindowSizeApplied(window_));
  Size m = minimum();
  EXPECT_EQ(m.width, std::min(1536, usable_.width));
  EXPECT_EQ(m.height, std::min(1152, usable_.height));

  // On another display the DPI is read again (96 here) and the minimum follows it.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
  handleWindowEvent(shell_, e);
  EXPECT_FLOAT_EQ(shell_.windowDpiScale, 1.0f);
  m = minimum();
  EXPECT_EQ(m.width, std::min(1024, usable_.width));
  EXPECT_EQ(m.height, std::min(768, usable_.height));
}

TEST_F(ShellWindowMinimum, TouchLayoutHasNoMinimum) {
  shell_.desktopMode = false;
  shell_.windowDpiScale = 1.5f;
  pumpWindowEvents(shell_);
  EXPECT_TRUE(minimumWindowSizeApplied(window_));
  const Size m = minimum();
  EXPECT_LE(m.width, 1);
  EXPECT_LE(m.height, 1);
}

}  // namespace
