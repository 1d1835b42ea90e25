// Desktop platform services: folders, program location and the other facts that
// the phone build gets from its platform, the program's asset files, web pages,
// restart and quit, and the queue of events the platform hands to the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantrel {

// ---- Folders and text ----

// $XDG_DATA_HOME/Vantrel (default ~/.local/share/Vantrel), created when missing;
// "./Vantrel" when no home can be found. Computed on every call.
std::string appDataFolder();

// Full path of the running program (/proc/self/exe); empty when unknown.
std::string executablePath();

// The folder that holds the running program, without a trailing separator;
// empty when the program path is unknown.
std::string exeDirectory();

// Wide text (UTF-32 here) to UTF-8 and back. Code points that are not Unicode
// scalar values, and malformed UTF-8, become U+FFFD.
std::string wideToUtf8(const std::wstring& text);
std::wstring utf8ToWide(const std::string& text);

// ---- Asset files: read-only files below the asset root ----

struct AssetDir {
  std::vector<std::string> names;
  size_t next = 0;
};

struct Asset {
  std::vector<char> data;
};

// Set once by the process entry to exeDirectory().
void setAssetRoot(const std::string& folder);
// Stands for the platform's asset manager; never null, nobody looks inside.
void* assetManager();
// The regular files directly in <root>/<folder>, in file-system order. Null when
// the folder is missing, a link or not a folder. Throws
// std::filesystem::filesystem_error when the walk fails half-way.
AssetDir* openAssetDir(void* manager, const char* folder);
// The next name of the listing, null after the last; valid until closeAssetDir.
const char* nextAssetFileName(AssetDir* dir);
void closeAssetDir(AssetDir* dir);
// The whole file <root>/<path>, or null when it cannot be opened. `mode` is
// ignored.
Asset* openAsset(void* manager, const char* path, int mode);
int64_t assetLength(const Asset* asset);
const void* assetBuffer(const Asset* asset);
void closeAsset(Asset* asset);

// ---- Window, web pages, restart and quit ----

// The desktop shell registers its main window (an SDL_Window*, opaque here) and
// the action that ends its main loop. Either may be cleared with null / {}.
void setOwnWindow(void* window);
void setQuitAction(std::function<void()> quit);

// The registered main window, or null.
void* findOwnWindow();

// Opens an http:// or https:// URL (scheme exactly so, lower case) in the
// user's browser through xdg-open, spawned with an argument list. Other texts,
// and URLs holding control characters, are ignored (EINVAL). 0 once xdg-open
// started, else the errno of the failed start; what the browser does after
// that is not checked.
int openExternalUrl(const std::string& url);

// Remembers the program path and arguments for relaunchSelf. The process entry
// calls the first form with its argv; the second names the program explicitly.
void saveStartArguments(int argc, char** argv);
void saveStartArguments(const std::string& executable, std::vector<std::string> argv);
// The program path saved at start, else executablePath(). Unlike
// /proc/self/exe it still names the program file after an update has replaced
// it, so the updater finds the program folder and file name through it.
std::string startExecutablePath();

// Starts a new copy of the program with the saved arguments plus "--restarted"
// (unless one argument is exactly that), then asks the main loop to quit; with
// no main window registered it ends the process at once. On failure it logs and
// this process runs on.
void relaunchSelf();

// Asks the main loop to end. A request made before the shell registers its quit
// action is kept and delivered at registration.
void requestQuit();
// The same, and the process ends with `exitCode` (not 0: a failure the
// program reports to whoever started it).
void requestQuit(int exitCode);
// The exit code the program ends with: 0 unless a quit with a code asked for one.
int requestedExitCode();

// ---- Version and device facts ----

void setAppVersion(int64_t code, const std::string& name);
int64_t appVersionCode();   // 2 until setAppVersion
std::string appVersionName();  // "0.2-desktop" until setAppVersion
// Installed physical memory in KiB, 0 when unknown.
int64_t totalMemoryKiB();
// Fixed desktop answers: always online, battery level unknown, no power
// saving mode, no thermal pressure (0 none .. 4 and above severe).
int networkState();
int batteryLevel();
bool isPowerSaveMode();
int thermalStatus();

// ---- Bridge events and the captcha hooks ----

struct BridgeEvent {
  int32_t kind = 0;   // 0 trim memory, 1 network state, 2 captcha result, 3 a flag
  int32_t value = 0;  // trim level, network state, captcha version, or flag
  std::string text;   // captcha token, empty on failure
  std::string error;  // captcha error code, empty on success
};

inline constexpr int32_t kBridgeTrimMemory = 0;
inline constexpr int32_t kBridgeNetworkState = 1;
inline constexpr int32_t kBridgeCaptchaResult = 2;
inline constexpr int32_t kBridgeFlag = 3;

// Queues a captcha result for `version`. Empty token and error give the error
// "CAPTCHA_UNAVAILABLE". Any thread.
void postCaptchaResult(const std::string& token, int version, const std::string& error);
// Takes the oldest event; false, with `out` unchanged, when none is queued.
bool pollBridgeEvent(BridgeEvent& out);

// The captcha bridge lives above this layer and registers itself here. Without
// a bridge a captcha request is answered at once with "CAPTCHA_UNAVAILABLE".
struct CaptchaHooks {
  std::function<void(const std::string& locale)> setLanguage;
  std::function<void(const std::string& baseUrl, const std::string& siteKey, const std::string& action, int version)>
      start;
};
void setCaptchaHooks(CaptchaHooks hooks);
void setCaptchaLanguage(const std::string& locale);
void startCaptcha(const std::string& baseUrl, const std::string& siteKey, const std::string& action, int version);

}  // namespace vantrel
