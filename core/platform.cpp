#include "core/platform.h"
#include "core/bridge_post.h"

#include <signal.h>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/log.h"
#include "core/text.h"

extern char** environ;

namespace vantrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBridgeTag = "VantrelBridge";
constexpr char32_t kReplacement = 0xFFFD;

// ---- process-wide state ----

struct ShellHooks {
  std::mutex mutex;
  void* window = nullptr;
  std::function<void()> quit;
  bool quitPending = false;
  std::string executable;
  std::vector<std::string> argv;
  std::vector<pid_t> openers;  // browser launchers not yet reaped
};

ShellHooks& hooks() {
  static ShellHooks* h = new ShellHooks;  // lives to process exit
  return *h;
}

struct VersionState {
  std::mutex mutex;
  int64_t code = 2;
  std::string name = "0.2-desktop";
};

VersionState& version() {
  static VersionState* v = new VersionState;
  return *v;
}

struct BridgeState {
  std::mutex mutex;
  std::deque<BridgeEvent> events;
  CaptchaHooks captcha;
  std::string language;
};

BridgeState& bridge() {
  static BridgeState* b = new BridgeState;
  return *b;
}

std::mutex gAssetMutex;
std::string gAssetRoot;
char gAssetManager;  // its address is the handle

// ---- helpers ----

fs::path assetPath(const char* relative) {
  std::string root;
  {
    std::lock_guard<std::mutex> lock(gAssetMutex);
    root = gAssetRoot;
  }
  std::string rel = relative ? relative : "";
  // A plain join: the relative part never replaces the root.
  if (root.empty()) return fs::path(rel);
  if (rel.empty()) return fs::path(root);
  return fs::path(root + "/" + rel);
}

// Spawns `program` (searched in PATH when `searchPath`) with `args`, closing every
// inherited descriptor above standard error and resetting the signal mask and
// SIGPIPE. Returns the child's pid, or -1 with errno set.
pid_t spawnDetached(const std::string& program, const std::vector<std::string>& args, bool searchPath) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                      : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

bool hasControlCharacter(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

// ---- Folders and text ----

std::string appDataFolder() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else {
    base = ".";
  }
  fs::path dir = base / "Vantrel";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}

std::string executablePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string exeDirectory() {
  std::string exe = executablePath();
  if (exe.empty()) return {};
  return fs::path(exe).parent_path().string();
}

std::string wideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) vantrel::appendUtf8(out, static_cast<char32_t>(static_cast<uint32_t>(c)));
  return out;
}

std::wstring utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char b = s[i];
    size_t len = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (len == 0) {
      out.push_back(static_cast<wchar_t>(kReplacement));
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      unsigned char t = s[i + k];
      // The second byte's range also rules out overlong forms, surrogates and
      // values above U+10FFFF.
      unsigned char lo = 0x80, hi = 0xBF;
      if (k == 1) {
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
      }
      if (t < lo || t > hi) break;
      c = (c << 6) | (t & 0x3F);
    }
    if (k < len) {
      out.push_back(static_cast<wchar_t>(kReplacement));  // one per malformed run
      i += k;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += len;
  }
  return out;
}

// ---- Asset files ----

void setAssetRoot(const std::string& folder) {
  std::lock_guard<std::mutex> lock(gAssetMutex);
  gAssetRoot = folder;
}

void* assetManager() { return &gAssetManager; }

AssetDir* openAssetDir(void*, const char* folder) {
  fs::path dir = assetPath(folder);
  std::error_code ec;
  fs::file_status st = fs::symlink_status(dir, ec);
  if (ec || !fs::exists(st) || fs::is_symlink(st) || !fs::is_directory(st)) return nullptr;

  auto* listing = new AssetDir;
  fs::directory_iterator it(dir, ec);
  if (ec) return listing;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (it->symlink_status(sec).type() == fs::file_type::regular && !sec)
      listing->names.push_back(it->path().filename().string());
  }
  if (ec) {
    delete listing;
    throw fs::filesystem_error("directory_iterator::operator++", ec);
  }
  return listing;
}

const char* nextAssetFileName(AssetDir* dir) {
  if (!dir || dir->next >= dir->names.size()) return nullptr;
  return dir->names[dir->next++].c_str();
}

void closeAssetDir(AssetDir* dir) { delete dir; }

Asset* openAsset(void*, const char* path, int) {
  fs::path file = assetPath(path);
  // Folders and special files would "open" but give no contents (or block).
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return nullptr;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  std::streamoff size = in.tellg();
  if (size < 0) return nullptr;
  auto* asset = new Asset;
  asset->data.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(asset->data.data(), size)) {
    // The file shrank under us: nothing usable to hand out.
    delete asset;
    return nullptr;
  }
  return asset;
}

int64_t assetLength(const Asset* asset) { return asset ? static_cast<int64_t>(asset->data.size()) : 0; }

const void* assetBuffer(const Asset* asset) { return asset ? asset->data.data() : nullptr; }

void closeAsset(Asset* asset) { delete asset; }

// ---- Window, web pages, restart and quit ----

void setOwnWindow(void* window) {
  std::lock_guard<std::mutex> lock(hooks().mutex);
  hooks().window = window;
}

void setQuitAction(std::function<void()> quit) {
  ShellHooks& h = hooks();
  std::function<void()> deliver;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    h.quit = std::move(quit);
    if (h.quit && h.quitPending) {
      h.quitPending = false;
      deliver = h.quit;
    }
  }
  if (deliver) deliver();
}

void* findOwnWindow() {
  std::lock_guard<std::mutex> lock(hooks().mutex);
  return hooks().window;
}

int openExternalUrl(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return EINVAL;
  // The URL goes to xdg-open as one argument, never through a shell; control
  // characters have no place in a URL and could confuse the handler it picks.
  if (hasControlCharacter(url)) return EINVAL;
  ShellHooks& h = hooks();
  std::lock_guard<std::mutex> lock(h.mutex);
  // Reap launchers that have finished since the last call.
  std::erase_if(h.openers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  pid_t pid = spawnDetached("xdg-open", {"xdg-open", url}, true);
  if (pid <= 0) return errno != 0 ? errno : ENOENT;
  h.openers.push_back(pid);
  return 0;
}

void saveStartArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc && argv && argv[i]; ++i) args.emplace_back(argv[i]);
  saveStartArguments(executablePath(), std::move(args));
}

void saveStartArguments(const std::string& executable, std::vector<std::string> argv) {
  ShellHooks& h = hooks();
  std::lock_guard<std::mutex> lock(h.mutex);
  h.executable = executable;
  h.argv = std::move(argv);
}

std::string startExecutablePath() {
  {
    ShellHooks& h = hooks();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.executable.empty()) return h.executable;
  }
  return executablePath();
}

void relaunchSelf() {
  ShellHooks& h = hooks();
  std::string exe;
  std::vector<std::string> args;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    exe = h.executable;
    args = h.argv;
  }
  // The path saved at start names the program file even after an update has
  // replaced it; /proc/self/exe would then point at the old, deleted one.
  if (exe.empty()) exe = executablePath();
  if (exe.empty()) {
    logPrint(kLogError, kBridgeTag, "restart: the exe path is not known (%lu)", static_cast<unsigned long>(errno));
    return;
  }
  if (args.empty()) args.push_back(exe);
  bool restarted = false;
  for (size_t i = 1; i < args.size(); ++i) restarted = restarted || args[i] == "--restarted";
  if (!restarted) args.emplace_back("--restarted");

  pid_t pid = spawnDetached(exe, args, false);
  if (pid < 0) {
    logPrint(kLogError, kBridgeTag, "restart: CreateProcess failed (%lu)", static_cast<unsigned long>(errno));
    return;
  }
  logPrint(kLogInfo, kBridgeTag, "restart: new process %lu started, closing this one", static_cast<unsigned long>(pid));

  std::function<void()> quit;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.window) quit = h.quit;
  }
  if (!quit) std::exit(0);
  quit();
}

void requestQuit() {
  ShellHooks& h = hooks();
  std::function<void()> quit;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.quit) quit = h.quit;
    else h.quitPending = true;
  }
  if (quit) quit();
}

namespace {
std::atomic<int> gExitCode{0};
}

void requestQuit(int exitCode) {
  gExitCode.store(exitCode);
  requestQuit();
}

int requestedExitCode() {
  return gExitCode.load();
}

// ---- Version and device facts ----

void setAppVersion(int64_t code, const std::string& name) {
  std::lock_guard<std::mutex> lock(version().mutex);
  version().code = code;
  version().name = name;
}

int64_t appVersionCode() {
  std::lock_guard<std::mutex> lock(version().mutex);
  return version().code;
}

std::string appVersionName() {
  std::lock_guard<std::mutex> lock(version().mutex);
  return version().name;
}

int64_t totalMemoryKiB() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
  return static_cast<int64_t>(static_cast<unsigned long long>(info.totalram) * unit / 1024);
}

int networkState() { return 1; }

int batteryLevel() { return -1; }
bool isPowerSaveMode() { return false; }
int thermalStatus() { return 0; }

// ---- Bridge events and the captcha hooks ----

void postCaptchaResult(const std::string& token, int version, const std::string& error) {
  BridgeEvent e;
  e.kind = kBridgeCaptchaResult;
  e.value = version;
  e.text = token;
  e.error = token.empty() && error.empty() ? std::string("CAPTCHA_UNAVAILABLE") : error;
  std::lock_guard<std::mutex> lock(bridge().mutex);
  bridge().events.push_back(std::move(e));
}

void postBridgeEvent(BridgeEvent event) {
  std::lock_guard<std::mutex> lock(bridge().mutex);
  bridge().events.push_back(std::move(event));
}

bool pollBridgeEvent(BridgeEvent& out) {
  std::lock_guard<std::mutex> lock(bridge().mutex);
  auto& q = bridge().events;
  if (q.empty()) return false;
  out = std::move(q.front());
  q.pop_front();
  return true;
}

void setCaptchaHooks(CaptchaHooks hooks) {
  BridgeState& b = bridge();
  std::function<void(const std::string&)> setLanguage;
  std::string language;
  {
    std::lock_guard<std::mutex> lock(b.mutex);
    b.captcha = std::move(hooks);
    setLanguage = b.captcha.setLanguage;
    language = b.language;
  }
  // A language chosen before the bridge existed still reaches it.
  if (setLanguage && !language.empty()) setLanguage(language);
}

void setCaptchaLanguage(const std::string& locale) {
  BridgeState& b = bridge();
  std::function<void(const std::string&)> setLanguage;
  {
    std::lock_guard<std::mutex> lock(b.mutex);
    b.language = locale;
    setLanguage = b.captcha.setLanguage;
  }
  if (setLanguage) setLanguage(locale);
}

void startCaptcha(const std::string& baseUrl, const std::string& siteKey, const std::string& action, int version) {
  std::function<void(const std::string&, const std::string&, const std::string&, int)> start;
  {
    std::lock_guard<std::mutex> lock(bridge().mutex);
    start = bridge().captcha.start;
  }
  if (start) start(baseUrl, siteKey, action, version);
  else postCaptchaResult("", version, "CAPTCHA_UNAVAILABLE");
}

}  // namespace vantrel
