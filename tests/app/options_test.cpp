#include "app/desktop/options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/shell_state.h"
#include "core/breadcrumbs.h"
#include "core/props.h"

namespace {

using vantrel::desktop::DesktopOptions;
using vantrel::desktop::OptionsOutcome;
using vantrel::desktop::ShellState;

std::string prop(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  return vantrel::systemPropertyGet(key, value) > 0 ? std::string(value) : std::string("<unset>");
}

struct Parsed {
  ShellState shell;
  bool console = false;
  int width = 0;
  int height = 0;
  OptionsOutcome outcome = OptionsOutcome::kRun;
};

void parse(const std::vector<std::string>& args, Parsed& out) {
  std::vector<const char*> argv{"vantrel"};
  for (const auto& a : args) argv.push_back(a.c_str());
  out.outcome = DesktopOptions(static_cast<int>(argv.size()), argv.data(), out.shell, out.console, out.width,
                               out.height);
}

class Options : public ::testing::Test {
 protected:
  void SetUp() override { vantrel::resetPropertiesForTesting(); }
  void TearDown() override { vantrel::resetPropertiesForTesting(); }
};

TEST_F(Options, EveryOptionReachesItsField) {
  Parsed p;
  parse({"--gateway", "wss://gw.example:8443", "--assets", "https://cdn.example/a", "--server", "10.0.0.2:7000",
         "--login", "dev", "--locale", "de", "--ui", "touch", "--data", "/srv/vantrel", "--no-bundle", "--silent",
         "--audit-now", "--assets-offline", "--touch-finger", "--restarted", "--width", "800", "--height", "600",
         "--dpratio", "1.5", "--renderer", "webgpu", "--hud", "--console", "--shot", "out.png", "--shot-after",
         "2.5", "--quit-after", "3"},
        p);
  EXPECT_EQ(p.outcome, OptionsOutcome::kRun);
  EXPECT_EQ(prop("debug.vantrel.gateway"), "wss://gw.example:8443");
  EXPECT_EQ(prop("debug.vantrel.assets"), "https://cdn.example/a");
  EXPECT_EQ(prop("debug.vantrel.server"), "10.0.0.2:7000");
  EXPECT_EQ(prop("debug.vantrel.login"), "dev");
  EXPECT_EQ(prop("debug.vantrel.audit"), "now");
  EXPECT_EQ(prop("debug.vantrel.hud"), "1");
  EXPECT_EQ(p.shell.locale, "de");
  EXPECT_EQ(p.shell.uiOverride, "touch");
  EXPECT_EQ(p.shell.options.dataDir, "/srv/vantrel");
  EXPECT_TRUE(p.shell.options.noBundle);
  EXPECT_TRUE(p.shell.options.assetsOffline);
  EXPECT_TRUE(p.shell.silent);
  EXPECT_TRUE(p.shell.touchFinger);
  EXPECT_TRUE(p.shell.restarted);
  EXPECT_TRUE(p.shell.hud);
  EXPECT_TRUE(p.console);
  EXPECT_TRUE(p.shell.console);
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 600);
  EXPECT_FLOAT_EQ(p.shell.dpratio, 1.5f);
  EXPECT_TRUE(p.shell.dpratioGiven);
  EXPECT_EQ(p.shell.renderer, "webgpu");
  EXPECT_EQ(p.shell.shotPath, "out.png");
  EXPECT_DOUBLE_EQ(p.shell.shotAfter, 2.5);
  EXPECT_DOUBLE_EQ(p.shell.quitAfter, 3.0);
}

TEST_F(Options, NothingGivenLeavesEverythingAlone) {
  Parsed p;
  p.width = 17;  // the outputs stay as the caller set them
  parse({}, p);
  EXPECT_EQ(p.outcome, OptionsOutcome::kRun);
  EXPECT_EQ(p.width, 17);
  EXPECT_EQ(p.height, 0);
  EXPECT_FALSE(p.console);
  EXPECT_EQ(p.shell.renderer, "gl");
  EXPECT_EQ(p.shell.locale, "en");
  EXPECT_EQ(prop("debug.vantrel.hud"), "<unset>");
}

struct EdgeCase {
  const char* name;
  std::vector<std::string> args;
  std::function<void(const Parsed&)> check;
};

TEST_F(Options, ValuesAndTheirEdges) {
  const EdgeCase cases[] = {
      {"data as the last argument is empty", {"--data"}, [](const Parsed& p) {
         EXPECT_EQ(p.shell.options.dataDir, "");
       }},
      {"bare height at the end leaves it at 0", {"--width", "800", "--height"}, [](const Parsed& p) {
         EXPECT_EQ(p.width, 800);
         EXPECT_EQ(p.height, 0);
       }},
      {"a value that looks like an option is still the value", {"--locale", "--silent"}, [](const Parsed& p) {
         EXPECT_EQ(p.shell.locale, "--silent");
         EXPECT_FALSE(p.shell.silent);
       }},
      {"later option of the same kind wins", {"--locale", "fr", "--locale", "tr"}, [](const Parsed& p) {
         EXPECT_EQ(p.shell.locale, "tr");
       }},
      {"--restarted inside a --data path is not the flag", {"--data", "/tmp/--restarted/x"}, [](const Parsed& p) {
         EXPECT_FALSE(p.shell.restarted);
         EXPECT_EQ(p.shell.options.dataDir, "/tmp/--restarted/x");
       }},
      {"--restarted with a suffix is not the flag", {"--restarted=1", "x--restarted"}, [](const Parsed& p) {
         EXPECT_FALSE(p.shell.restarted);
       }},
      {"dpratio 0 is stored and given", {"--dpratio", "0"}, [](const Parsed& p) {
         EXPECT_EQ(p.shell.dpratio, 0.0f);
         EXPECT_TRUE(p.shell.dpratioGiven);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p;
    parse(c.args, p);
    c.check(p);
  }
}

TEST_F(Options, NumbersReadLikeAtoiAndAtof) {
  struct IntCase {
    const char* text;
    int expect;
  } ints[] = {{"1280", 1280}, {"abc", 0}, {"", 0},         {"  42px", 42},         {"-7", -7},
              {"+9", 9},       {"--5", 0}, {"3.9", 3},     {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.text);
    Parsed p;
    parse({"--width", c.text}, p);
    EXPECT_EQ(p.width, c.expect);
  }
  struct RealCase {
    const char* text;
    double expect;
  } reals[] = {{"2.5", 2.5},   {"2.5s", 2.5}, {"xyz", 0.0},  {"", 0.0},   {" -1", -1.0},
               {"1e3", 1000.0}, {".5", 0.5},  {"1e999", INFINITY}, {"1e-999", 0.0}, {"--2", 0.0}};
  for (const auto& c : reals) {
    SCOPED_TRACE(c.text);
    Parsed p;
    parse({"--quit-after", c.text}, p);
    EXPECT_EQ(p.shell.quitAfter, c.expect);
  }
}

TEST_F(Options, GpuNamesAndVendors) {
  struct Case {
    std::vector<std::string> args;
    const char* renderer;
    const char* vendorProp;
  } cases[] = {
      {{"--gpu", "gl"}, "gl", "<unset>"},
      {{"--gpu", "opengl"}, "gl", "<unset>"},
      {{"--gpu", "vulkan"}, "vulkan", "<unset>"},
      {{"--gpu", "vk"}, "vulkan", "<unset>"},
      {{"--gpu", "webgpu"}, "webgpu", "<unset>"},
      {{"--gpu", "wgpu"}, "webgpu", "<unset>"},
      {{"--gpu", "dawn"}, "webgpu", "<unset>"},
      {{"--gpu", "nvidia"}, "vulkan", "nvidia"},
      {{"--gpu", "intel"}, "vulkan", "intel"},
      {{"--gpu", "OpenGL"}, "vulkan", "OpenGL"},  // names are case-sensitive
      {{"--renderer", "d3d12"}, "d3d12", "<unset>"},  // --renderer keeps its text unchanged
      {{"--gpu", "amd", "--renderer", "gl"}, "gl", "amd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    vantrel::resetPropertiesForTesting();
    Parsed p;
    parse(c.args, p);
    EXPECT_EQ(p.shell.renderer, c.renderer);
    EXPECT_EQ(prop("debug.vantrel.gpu"), c.vendorProp);
  }
}

TEST_F(Options, PropSplitsAtTheFirstEquals) {
  Parsed p;
  parse({"--prop", "a=b=c", "--prop", "noequals", "--prop", "debug.vantrel.memprofile=low", "--hud", "--prop",
         "debug.vantrel.hud=0" },
        p);
  EXPECT_EQ(prop("a"), "b=c");
  EXPECT_EQ(prop("noequals"), "<unset>");
  EXPECT_EQ(prop("debug.vantrel.memprofile"), "low");
  EXPECT_EQ(prop("debug.vantrel.hud"), "0");  // a later --prop overrides --hud's property
  EXPECT_TRUE(p.shell.hud);
}

bool ringHas(const std::string& line) {
  for (const auto& l : vantrel_app::crash::breadcrumbLines())
    if (l == line) return true;
  return false;
}

TEST_F(Options, UnknownArgumentsAreLoggedAndSkipped) {
  Parsed p;
  parse({"--DATA", "zq-unknown-1", "--silent", "-x"}, p);
  EXPECT_EQ(p.outcome, OptionsOutcome::kRun);
  EXPECT_EQ(p.shell.options.dataDir, "");  // capitals are not an option...
  EXPECT_TRUE(p.shell.silent);             // ...and parsing goes on after them
  EXPECT_TRUE(ringHas("VantrelDesktop: unknown argument: --DATA"));
  EXPECT_TRUE(ringHas("VantrelDesktop: unknown argument: zq-unknown-1"));
  EXPECT_TRUE(ringHas("VantrelDesktop: unknown argument: -x"));
}

TEST_F(Options, HelpStopsTheParse) {
  for (const char* help : {"--help", "-h", "/?"}) {
    SCOPED_TRACE(help);
    Parsed p;
    parse({"--locale", "de", help, "--silent", "zq-after-help"}, p);
    EXPECT_EQ(p.outcome, OptionsOutcome::kHelp);
    EXPECT_EQ(p.shell.locale, "de");
    EXPECT_FALSE(p.shell.silent);
  }
  EXPECT_FALSE(ringHas("VantrelDesktop: unknown argument: zq-after-help"));
  Parsed p;
  parse({"--HELP", "-?"}, p);
  EXPECT_EQ(p.outcome, OptionsOutcome::kRun);
}

TEST(HelpText, IsExact) {
  EXPECT_STREQ(vantrel::desktop::kDesktopHelpText,
               "vantrel [--gateway URL] [--assets URL] [--server host:port] [--login dev|gateway] [--locale xx] "
               "[--ui pc|touch]\n"
               "  [--width N --height N] [--dpratio X] [--gpu gl|vulkan|webgpu|nvidia|amd|intel] [--hud] "
               "[--touch-finger] [--prop debug.vantrel.x=y]\n"
               "  [--shot file.png --shot-after SEC] [--quit-after SEC] [--data DIR] [--no-bundle] "
               "[--assets-offline] [--silent] [--audit-now]\n"
               "\n"
               "See docs/DESKTOP.md.");
}

TEST(ShellStateDefaults, StartValues) {
  ShellState s;
  EXPECT_EQ(s.window, nullptr);
  EXPECT_EQ(s.clientWidth, 1280u);
  EXPECT_EQ(s.clientHeight, 720u);
  EXPECT_FALSE(s.graphicsUp || s.minimised || s.fullscreen || s.bundleMode || s.scalePending || s.sizeMoveActive);
  EXPECT_FALSE(s.silent || s.hud || s.touchFinger || s.restarted || s.console || s.msaa || s.renderThread);
  EXPECT_EQ(s.scene, nullptr);
  EXPECT_EQ(s.lastBackgroundTickNs, 0);
  EXPECT_EQ(s.startTimeNs, 0);
  EXPECT_EQ(s.lastStatusLineNs, 0);
  EXPECT_EQ(s.uiOverride, "");
  EXPECT_TRUE(s.desktopMode);
  EXPECT_EQ(s.desktopUiScale, 1.0);
  EXPECT_EQ(s.windowDpiScale, 1.0f);
  EXPECT_EQ(s.windowMode, 0);
  EXPECT_EQ(s.windowWidth, 0);
  EXPECT_EQ(s.windowHeight, 0);
  EXPECT_EQ(s.locale, "en");
  EXPECT_EQ(s.renderer, "gl");
  EXPECT_EQ(s.options.dataDir, "");
  EXPECT_FALSE(s.options.noBundle || s.options.assetsOffline);
  EXPECT_EQ(s.shotPath, "");
  EXPECT_EQ(s.shotAfter, -1.0);
  EXPECT_EQ(s.quitAfter, -1.0);
  EXPECT_EQ(s.dpratio, 0.0f);
  EXPECT_FALSE(s.dpratioGiven);
  EXPECT_EQ(s.vsyncProperty, -1);
  EXPECT_TRUE(s.vsyncOn);
  EXPECT_EQ(s.glQueueMode, 1);
  EXPECT_EQ(s.focusLog, -1);
  EXPECT_EQ(s.sceneContext.locale, "en");
  EXPECT_EQ(s.sceneContext.width, 0);
  EXPECT_EQ(s.sceneContext.platformData, nullptr);
  EXPECT_EQ(s.pacer.divisor, 1);
  EXPECT_EQ(s.pacer.maxDivisor, 4);
  EXPECT_EQ(s.pacer.medianWorkMs, -1.0);
  EXPECT_EQ(s.dataDirText, "");
  EXPECT_EQ(s.logsFolder, "");
  EXPECT_EQ(&vantrel::desktop::shellState(), &vantrel::desktop::shellState());
}

}  // namespace
