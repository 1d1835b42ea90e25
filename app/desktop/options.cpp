#include "app/desktop/options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/log.h"
#include "core/props.h"

namespace vantrel::desktop {

const char kDesktopHelpText[] =
    "vantrel [--gateway URL] [--assets URL] [--server host:port] [--login dev|gateway] [--locale xx] [--ui pc|touch]\n"
    "  [--width N --height N] [--dpratio X] [--gpu gl|vulkan|webgpu|nvidia|amd|intel] [--hud] [--touch-finger] "
    "[--prop debug.vantrel.x=y]\n"
    "  [--shot file.png --shot-after SEC] [--quit-after SEC] [--data DIR] [--no-bundle] [--assets-offline] "
    "[--silent] [--audit-now]\n"
    "\n"
    "See docs/DESKTOP.md.";

namespace {

// Skips the white space atoi/atof skip and an optional sign; returns the rest
// and whether the number is negative.
std::string_view numberStart(std::string_view text, bool& negative) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return text.substr(i);
}

// atoi without its undefined behaviour: the longest leading integer, locale
// independent; text that is not a number gives 0, values beyond int saturate.
int leadingInt(std::string_view text) {
  bool negative = false;
  std::string_view digits = numberStart(text, negative);
  int64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t{1} << 32) break;  // already beyond any int
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// atof, locale independent: the longest leading decimal number (with exponent,
// "inf" and "nan"); text that is not a number gives 0. Beyond the range of a
// double it gives infinity, below it 0.
double leadingDouble(std::string_view text) {
  bool negative = false;
  std::string_view rest = numberStart(text, negative);
  if (!rest.empty() && rest[0] == '-') return 0.0;  // a second sign is not a number
  double value = 0.0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    std::string_view number(rest.data(), static_cast<size_t>(end - rest.data()));
    size_t e = number.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

std::string gpuRenderer(const std::string& value) {
  if (value == "gl" || value == "opengl") return "gl";
  if (value == "vulkan" || value == "vk") return "vulkan";
  if (value == "webgpu" || value == "wgpu" || value == "dawn") return "webgpu";
  // A vendor name: the renderer is Vulkan with a preference for that vendor.
  systemPropertySet("debug.vantrel.gpu", value);
  return "vulkan";
}

void applyProp(const std::string& value) {
  const size_t eq = value.find('=');
  if (eq == std::string::npos) return;
  systemPropertySet(value.substr(0, eq), value.substr(eq + 1));
}

}  // namespace

OptionsOutcome DesktopOptions(int argc, const char* const* argv, ShellState& shell, bool& console, int& width,
                              int& height) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    // The value of a value option: the next argument, consumed, or "" at the end.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) return std::string();
      ++i;
      return argv[i] ? argv[i] : "";
    };

    if (arg == "--gateway") {
      systemPropertySet("debug.vantrel.gateway", value());
    } else if (arg == "--assets") {
      systemPropertySet("debug.vantrel.assets", value());
    } else if (arg == "--server") {
      systemPropertySet("debug.vantrel.server", value());
    } else if (arg == "--login") {
      systemPropertySet("debug.vantrel.login", value());
    } else if (arg == "--locale") {
      shell.locale = value();
    } else if (arg == "--ui") {
      shell.uiOverride = value();
    } else if (arg == "--data") {
      shell.options.dataDir = value();
    } else if (arg == "--no-bundle") {
      shell.options.noBundle = true;
    } else if (arg == "--silent") {
      shell.silent = true;
    } else if (arg == "--audit-now") {
      systemPropertySet("debug.vantrel.audit", "now");
    } else if (arg == "--assets-offline") {
      shell.options.assetsOffline = true;
    } else if (arg == "--touch-finger") {
      shell.touchFinger = true;
    } else if (arg == "--restarted") {
      shell.restarted = true;
    } else if (arg == "--width") {
      width = leadingInt(value());
    } else if (arg == "--height") {
      height = leadingInt(value());
    } else if (arg == "--dpratio") {
      shell.dpratio = static_cast<float>(leadingDouble(value()));
      shell.dpratioGiven = true;
    } else if (arg == "--renderer") {
      shell.renderer = value();
    } else if (arg == "--gpu") {
      shell.renderer = gpuRenderer(value());
    } else if (arg == "--hud") {
      shell.hud = true;
      systemPropertySet("debug.vantrel.hud", "1");
    } else if (arg == "--console") {
      console = true;
      shell.console = true;
    } else if (arg == "--shot") {
      shell.shotPath = value();
    } else if (arg == "--shot-after") {
      shell.shotAfter = leadingDouble(value());
    } else if (arg == "--quit-after") {
      shell.quitAfter = leadingDouble(value());
    } else if (arg == "--prop") {
      applyProp(value());
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      return OptionsOutcome::kHelp;
    } else {
      logPrint(kLogInfo, "VantrelDesktop", "unknown argument: %s", arg.c_str());
    }
  }
  return OptionsOutcome::kRun;
}

}  // namespace vantrel::desktop
