// The touch HUD in the running program: once in the world of the loopback
// development server, turning the HUD test mode's target on (through the
// debug properties file, as a developer would) draws the target frame, and
// the UI's own hit test finds the frame's close button where its glyph was
// drawn.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/dev_world_program.h"
#include "tests/app/program_picture.h"
#include "tests/app/program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

constexpr int kHudWidth = 1280;
constexpr int kHudHeight = 720;

void writeTextFile(const fs::path& file, const std::string& text) {
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
  }
  fs::rename(temp, file);
}

bool pixelDiffers(const ProgramPicture& a, const ProgramPicture& b, size_t i) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])) > 24) return true;
  return false;
}

TEST(HudProgram, TestModeTargetIsDrawnWhereTheHudPlacesIt) {
  DevWorldProgram run("hud-program");
  ASSERT_TRUE(run.install());
  const fs::path props = run.root / "debug.props";
  writeTextFile(props, "");
  run.env["VANTREL_DEBUG_PROPS"] = props.string();
  const fs::path shot = run.root / "shot.png";
  const pid_t pid = spawnProgram(
      run.args({"--ui", "touch", "--width", std::to_string(kHudWidth), "--height", std::to_string(kHudHeight),
                "--dpratio", "1", "--shot", shot.string(), "--prop", "debug.vantrel.bundled=1", "--prop",
                "debug.vantrel.loadtimeline=1", "--quit-after", "150"}),
      run.env);
  ASSERT_GT(pid, 0);
  // A screenshot asked through the request file beside --shot.
  auto takeShot = [&](const std::string& name) {
    writeTextFile(shot.string() + ".req", name);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ProgramPicture p;
    while (std::chrono::steady_clock::now() < until) {
      if (fs::exists(run.root / name)) {
        p = readProgramPicture(run.root / name);
        if (p.width > 0) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return p;
  };
  ASSERT_TRUE(run.waitForLine("entered: world pos", 90)) << readWholeFile(run.logFile());
  // The start page stays over the world until the loading take-down ends (at
  // the latest 25 s after the connection when the area never reports itself
  // complete, as with this small world).
  ASSERT_TRUE(run.waitForLine("loadtimeline[", 60)) << readWholeFile(run.logFile());

  // Two pictures without the test mode: what changes between them (the world
  // moving, the clock) is not the HUD's doing.
  const ProgramPicture quiet1 = takeShot("quiet1.png");
  const ProgramPicture quiet2 = takeShot("quiet2.png");
  ASSERT_EQ(quiet1.width, kHudWidth);
  ASSERT_EQ(quiet1.height, kHudHeight);
  ASSERT_EQ(quiet2.width, kHudWidth);
  ASSERT_EQ(quiet2.height, kHudHeight);

  // The test mode's target on; the debug command shows that the properties
  // file was read again.
  writeTextFile(props, "debug.vantrel.hudtest=target\ndebug.vantrel.cmd=uiat 1,1\n");
  ASSERT_TRUE(run.waitForLine("uiat 1,1: ", 20)) << readWholeFile(run.logFile());
  // The HUD reads the test mode twice a second: pictures until it shows. Only
  // the upper half counts: the target frame sits there, while the attack
  // button's glow (lit by a target too) changes the lower right.
  const size_t pixels = size_t(kHudWidth) * kHudHeight / 2;
  std::vector<int> xs, ys;
  ProgramPicture shown;
  for (int attempt = 0; attempt < 20 && xs.size() < 500; ++attempt) {
    shown = takeShot("target" + std::to_string(attempt) + ".png");
    ASSERT_EQ(shown.width, kHudWidth);
    ASSERT_EQ(shown.height, kHudHeight);
    xs.clear();
    ys.clear();
    for (size_t i = 0; i < pixels; ++i)
      if (pixelDiffers(shown, quiet2, i) && !pixelDiffers(quiet1, quiet2, i)) {
        xs.push_back(int(i % kHudWidth));
        ys.push_back(int(i / kHudWidth));
      }
  }
  ASSERT_GE(xs.size(), 500u) << "the target frame did not appear";
  // The frame's close button is the light glyph in the top right corner of
  // what changed; the UI's hit test there finds the button in the target frame
  // (the frame itself lets the pointer through).
  const int left = *std::min_element(xs.begin(), xs.end());
  const int right = *std::max_element(xs.begin(), xs.end());
  const int top = *std::min_element(ys.begin(), ys.end());
  std::vector<int> glyphXs, glyphYs;
  for (size_t i = 0; i < xs.size(); ++i) {
    const uint8_t* px = &shown.rgba[(size_t(ys[i]) * kHudWidth + xs[i]) * 4];
    if (xs[i] >= left + (right - left) * 3 / 4 && ys[i] <= top + 20 && px[0] > 150 && px[1] > 150) {
      glyphXs.push_back(xs[i]);
      glyphYs.push_back(ys[i]);
    }
  }
  ASSERT_FALSE(glyphXs.empty()) << "no close glyph in " << left << ".." << right << " from " << top;
  std::nth_element(glyphXs.begin(), glyphXs.begin() + glyphXs.size() / 2, glyphXs.end());
  std::nth_element(glyphYs.begin(), glyphYs.begin() + glyphYs.size() / 2, glyphYs.end());
  const std::string probe = "uiat " + std::to_string(glyphXs[glyphXs.size() / 2]) + "," +
                            std::to_string(glyphYs[glyphYs.size() / 2]);
  writeTextFile(props, "debug.vantrel.hudtest=target\ndebug.vantrel.cmd=" + probe + "\n");
  ASSERT_TRUE(run.waitForLine(probe + ": ", 20)) << readWholeFile(run.logFile());
  const std::string log = readWholeFile(run.logFile());
  const size_t at = log.find(probe + ": ");
  const std::string chain = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(chain.find("#target-close"), std::string::npos) << chain;
  EXPECT_NE(chain.find("[close-target] < div#target"), std::string::npos) << chain;

  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);
  fs::remove_all(run.root);
}

}  // namespace
