// Program entry: reads the command line and the environment switches, chooses
// the data directory, opens the log and ends. The desktop shell's window, main
// loop and scene take their place here as they arrive.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/captcha_bridge.h"
#include "app/desktop/options.h"
#include "app/desktop/shell_state.h"
#include "app/scene.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/props.h"

namespace {

constexpr const char* kVersionName = "1.0.19-desktop";
constexpr long long kVersionCode = 119;

struct DataDirChoice {
  std::string path;
  bool bundle = false;
  bool explicitDir = false;  // given with --data or a bundle next to the program
};

// --data wins; otherwise a bundle in the folder "data" beside the program;
// otherwise the per-user default folder. --no-bundle turns bundle mode off.
DataDirChoice chooseDataDir(const std::string& exeDir, const vantrel::desktop::DataOptions& options,
                            const std::string& defaultDir) {
  DataDirChoice choice;
  if (options.noBundle) {
    choice.explicitDir = !options.dataDir.empty();
    choice.path = choice.explicitDir ? options.dataDir : defaultDir;
    return choice;
  }
  if (!options.dataDir.empty()) {
    choice.path = options.dataDir;
    choice.explicitDir = true;
    choice.bundle = isBundleDataDir(choice.path);
    return choice;
  }
  const std::string candidate = exeDir.empty() ? std::string() : exeDir + "/data";
  if (isBundleDataDir(candidate)) {
    choice.path = candidate;
    choice.bundle = choice.explicitDir = true;
  } else {
    choice.path = defaultDir;
  }
  return choice;
}

bool envStartsWithOne(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '1';
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantrel::desktop;
  ShellState& shell = shellState();
  vantrel::saveStartArguments(argc, argv);  // for a relaunch after a self-update

  bool console = false;
  int width = 0;
  int height = 0;
  if (DesktopOptions(argc, argv, shell, console, width, height) == OptionsOutcome::kHelp) {
    std::fputs(kDesktopHelpText, stdout);
    std::fputc('\n', stdout);
    return 0;
  }

  if (envStartsWithOne("VANTREL_SILENT")) shell.silent = true;
  if (envStartsWithOne("VANTREL_AUDIT_NOW")) vantrel::systemPropertySet("debug.vantrel.audit", "now");
  if (shell.silent) vantrel::systemPropertySet("debug.vantrel.audio", "0");

  const std::string appFolder = vantrel::appDataFolder();
  const DataDirChoice choice = chooseDataDir(vantrel::exeDirectory(), shell.options, appFolder + "/files");
  shell.options.dataDir = choice.path;
  shell.bundleMode = choice.bundle;
  shell.dataDirText = choice.path;
  if (choice.bundle) vantrel::systemPropertySet("debug.vantrel.bundled", "1");

  shell.logsFolder = (choice.explicitDir ? choice.path : appFolder) + "/logs";
  openLog(console, shell.logsFolder);

  vantrel::setAssetRoot(vantrel::exeDirectory());
  vantrel::setAppVersion(kVersionCode, kVersionName);
  std::error_code ec;
  std::filesystem::create_directories(choice.path, ec);  // errors are ignored
  vantrel_app::CaptchaBridge::install();

  logPrint(kLogInfo, "VantrelDesktop", "Vantrel Native desktop, version %s (%lld), data %s, locale %s", kVersionName,
           kVersionCode, choice.path.c_str(), shell.locale.c_str());
  logPrint(kLogInfo, "VantrelDesktop", "asset mode: %s%s%s", choice.bundle ? "bundled" : "normal",
           shell.options.noBundle ? " (--no-bundle)" : "",
           shell.options.assetsOffline ? ", --assets-offline (every asset request fails at once)" : "");

  vantrel_app::CaptchaBridge::shutdown();
  logPrint(kLogInfo, "VantrelDesktop", "exit");
  return 0;
}
