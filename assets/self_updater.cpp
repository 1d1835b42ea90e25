#include "assets/self_updater.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "assets/build_inputs.h"
#include "assets/digest.h"
#include "assets/file_io.h"
#include "assets/safe_unpack.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/platform.h"
#include "core/props.h"

namespace vantrel::assets {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "VantrelUpdater";
constexpr const char* kFallbackExeName = "vantrel";
constexpr int32_t kConnectTimeoutSecs = 15;
constexpr int32_t kTransferTimeoutSecs = 600;

std::atomic<int32_t> gState{kSelfUpdateIdle};
std::atomic<int32_t> gProgress{0};
std::atomic<bool> gCancel{false};
std::atomic<bool> gCleanedUp{false};
std::mutex gCleanupMutex;
std::mutex gRootFileMutex;
// Serialises startSelfUpdate, applySelfUpdate and shutdownSelfUpdate (all on
// the main thread in the program; tests call them from one thread too).
std::mutex gControlMutex;

// The download thread. Its holder cancels and joins a running download when
// the process exits without shutdownSelfUpdate, so an exit in the middle of a
// download never destroys a joinable thread.
struct DownloadThread {
  std::thread thread;
  ~DownloadThread() {
    gCancel.store(true);
    if (thread.joinable()) thread.join();
  }
};
DownloadThread& downloadThread() {
  static DownloadThread holder;
  return holder;
}

#if VANTREL_TEST_HOOKS
std::mutex gHookMutex;
std::function<bool(const fs::path&, const fs::path&)> gRenameFails;
#endif

void failUpdate(const std::string& message) {
  logPrint(kLogError, kTag, "update failed: %s", message.c_str());
  gState.store(kSelfUpdateFailed);
}

// Whether an entry exists; nullopt when looking failed for another reason than
// a missing entry (the caller ends its step as failed).
std::optional<bool> entryExists(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return false;
  if (ec) return std::nullopt;
  return status.type() != fs::file_type::none;
}

// The names in a folder, sorted so the order of the swap and of the staged
// root's choice does not depend on the file system; nullopt when listing fails.
std::optional<std::vector<std::string>> listFolder(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    names.push_back(it->path().filename().string());
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

bool renameEntry(const fs::path& from, const fs::path& to) {
#if VANTREL_TEST_HOOKS
  {
    std::lock_guard<std::mutex> lock(gHookMutex);
    if (gRenameFails && gRenameFails(from, to)) return false;
  }
#endif
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

fs::path workFolder(const fs::path& installDir) {
  return installDir / "update";
}

void cleanupPreviousUpdate() {
  std::lock_guard<std::mutex> lock(gCleanupMutex);
  if (gCleanedUp.exchange(true)) return;
  const fs::path dir = selfUpdateInstallDir();
  if (dir.empty()) return;
  if (auto names = listFolder(dir)) {
    for (const std::string& name : *names) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0) {
        std::error_code ec;
        fs::remove_all(dir / name, ec);
      }
    }
  }
  if (gState.load() == kSelfUpdateIdle) {
    std::error_code ec;
    fs::remove_all(workFolder(dir), ec);
  }
}

void downloadMain(std::string url, std::string sha256, int64_t size) {
  const std::string manifestName = std::string(build::updateManifestName()) + ".json";
  const fs::path installDir = selfUpdateInstallDir();
  const fs::path work = workFolder(installDir);
  const fs::path stage = work / "stage";

  // 1. A fresh work folder.
  {
    std::error_code ec;
    bool made = !installDir.empty();
    if (made) {
      fs::remove_all(work, ec);
      made = !ec;
    }
    if (made) {
      fs::create_directories(stage, ec);
      made = !ec;
    }
    if (!made) return failUpdate("cannot create the update directory");
  }

  // 2-3. The download, the whole body in memory.
  net::HttpTransportOptions options;
  options.caBundle = build::caBundle();
  options.verifyTls = true;
  options.connectTimeoutSecs = kConnectTimeoutSecs;
  options.transferTimeoutSecs = kTransferTimeoutSecs;
  options.compress = false;
  // A body longer than announced fails anyway; this keeps it from filling memory.
  options.maxBodyBytes = static_cast<uint64_t>(size) + 1;
  const auto transport = net::makeHttpTransport(options);
  logPrint(kLogInfo, kTag, "downloading %s (%lld bytes)", url.c_str(), static_cast<long long>(size));
  net::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.onProgress = [size](uint64_t received, uint64_t total) {
    const uint64_t divisor = size >= 1 ? static_cast<uint64_t>(size) : total;
    if (divisor > 0) {
      const unsigned __int128 scaled = static_cast<unsigned __int128>(received) * 1000u / divisor;
      gProgress.store(static_cast<int32_t>(std::min<unsigned __int128>(scaled, 999)));
    }
    // Only the program's shutdown stops a download.
    return !gCancel.load();
  };
  net::HttpResponse response = transport->send(request);

  // 4-6. The answer, its size and its digest.
  if (response.status != 200)
    return failUpdate("http status " + std::to_string(response.status) + " " + response.error);
  if (static_cast<int64_t>(response.body.size()) != size)
    return failUpdate("size differs from " + manifestName);
  if (sha256Hex(response.body) != sha256) return failUpdate("sha256 differs from " + manifestName);

  // 7-8. The package on disk, unpacked into the stage folder.
  const fs::path package = work / "update.zip";
  {
    std::ofstream out(package, std::ios::binary | std::ios::trunc);
    out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
    out.close();
    if (!out) return failUpdate("cannot write the update file");
  }
  response.body.clear();
  response.body.shrink_to_fit();
  const UnpackResult unpacked = unpackZip(package.string(), stage.string());
  if (!unpacked.ok) {
    logPrint(kLogError, kTag, "unpacking refused: %s", unpacked.error.c_str());
    return failUpdate("cannot extract the update zip");
  }
  {
    std::error_code ec;
    fs::remove(package, ec);
  }

  // 9. The staged root: the stage folder, else the last sub-folder holding the program.
  const std::string noExe = std::string("the update has no game exe (") + kFallbackExeName + ")";
  fs::path root = stage;
  if (findGameExe(stage).empty()) {
    const auto names = listFolder(stage);
    if (!names) return failUpdate(noExe);
    for (const std::string& name : *names) {
      std::error_code ec;
      if (fs::is_directory(fs::symlink_status(stage / name, ec)) && !findGameExe(stage / name).empty())
        root = stage / name;
    }
  }
  if (findGameExe(root).empty()) return failUpdate(noExe);

  // 10. Player data is never replaced.
  const std::optional<bool> carriesData = entryExists(root / "data");
  if (!carriesData || *carriesData)
    return failUpdate("the update carries a data directory (refused: player data is never replaced)");

  // 11. The root for the swap.
  {
    std::lock_guard<std::mutex> lock(gRootFileMutex);
    std::ofstream out(work / "root.txt", std::ios::binary | std::ios::trunc);
    out << root.string();
    out.close();
    if (!out) return failUpdate("cannot write the update file");
  }

  // 12. Ready.
  gProgress.store(1000);
  gState.store(kSelfUpdateReady);
  logPrint(kLogInfo, kTag, "update ready (%s)", root.string().c_str());
}

void joinDownload() {
  DownloadThread& holder = downloadThread();
  if (holder.thread.joinable()) holder.thread.join();
}

}  // namespace

fs::path selfUpdateInstallDir() {
  const std::string exe = startExecutablePath();
  if (exe.empty()) return {};
  return fs::path(exe).parent_path();
}

std::string selfUpdateOwnExeName() {
  const std::string exe = startExecutablePath();
  const std::string name = exe.empty() ? std::string() : fs::path(exe).filename().string();
  return name.empty() ? std::string(kFallbackExeName) : name;
}

std::string findGameExe(const fs::path& folder) {
  if (folder.empty()) return {};
  for (const std::string& name : {selfUpdateOwnExeName(), std::string(kFallbackExeName)}) {
    const std::optional<bool> exists = entryExists(folder / name);
    if (!exists) return {};
    if (*exists) return name;
  }
  return {};
}

bool standaloneMode() {
  char value[kPropertyValueBytes];
  systemPropertyGet("debug.vantrel.bundled", value);
  return std::string_view(value) == "1";
}

bool selfUpdateAvailable() {
  cleanupPreviousUpdate();
  return standaloneMode();
}

void startSelfUpdate(const std::string& url, const std::string& sha256, int64_t size, int64_t versionCode) {
  cleanupPreviousUpdate();
  if (!standaloneMode()) return;
  if (url.size() < 8 || url.rfind("https://", 0) != 0 || sha256.size() != 64 || size <= 0) return;
  std::lock_guard<std::mutex> lock(gControlMutex);
  const int32_t state = gState.load();
  if (state == kSelfUpdateDownloading || state == kSelfUpdateApplying) return;
  // The network libraries first: their exit-time cleanup then runs after the
  // holder of the download thread has cancelled and joined it.
  net::initNetworkOnce();
  joinDownload();
  gCancel.store(false);
  gState.exchange(kSelfUpdateDownloading);
  gProgress.store(0);
  logPrint(kLogInfo, kTag, "update to version code %lld", static_cast<long long>(versionCode));
  try {
    downloadThread().thread = std::thread(downloadMain, url, sha256, size);
  } catch (const std::system_error& e) {
    failUpdate(std::string("cannot start the download (") + e.what() + ")");
  }
}

int32_t selfUpdateState() {
  return gState.load();
}

int32_t selfUpdateProgress() {
  return gProgress.load();
}

void applySelfUpdate() {
  std::lock_guard<std::mutex> lock(gControlMutex);
  int32_t expected = kSelfUpdateReady;
  if (!gState.compare_exchange_strong(expected, kSelfUpdateApplying)) return;

  const fs::path installDir = selfUpdateInstallDir();
  std::string rootText;
  {
    std::lock_guard<std::mutex> rootLock(gRootFileMutex);
    if (!installDir.empty()) readFileBytes(workFolder(installDir) / "root.txt", rootText);
  }
  const fs::path root = rootText.empty() ? fs::path() : fs::path(rootText);
  const std::string gameExe = findGameExe(root);
  const std::string ownExe = selfUpdateOwnExeName();

  // Entries moved so far: the program-folder entry and its ".old" name.
  std::vector<std::pair<fs::path, fs::path>> moved;
  bool swapped = false;
  if (!gameExe.empty() && !installDir.empty()) {
    const auto names = listFolder(root);
    swapped = names.has_value();
    for (size_t i = 0; swapped && i < names->size(); ++i) {
      const std::string& name = (*names)[i];
      if (name == "data") continue;
      const fs::path target = installDir / name;
      const fs::path old = installDir / (name + ".old");
      std::error_code ec;
      fs::remove_all(old, ec);
      const std::optional<bool> present = entryExists(target);
      if (!present || (*present && !renameEntry(target, old))) {
        swapped = false;
        break;
      }
      moved.emplace_back(target, old);
      if (!renameEntry(root / name, target)) swapped = false;
    }
  }

  if (swapped) {
    if (ownExe != gameExe) {
      const std::optional<bool> ownPresent = entryExists(installDir / ownExe);
      if (ownPresent && !*ownPresent) {
        std::error_code ec;
        fs::copy_file(installDir / gameExe, installDir / ownExe, fs::copy_options::overwrite_existing, ec);
        if (ec)
          logPrint(kLogError, kTag, "copy %s -> %s failed: %s", gameExe.c_str(), ownExe.c_str(),
                   ec.message().c_str());
      }
    }
    logPrint(kLogInfo, kTag, "update installed (%zu entries), restarting", moved.size());
    relaunchSelf();
    return;
  }

  // Roll-back, last move first: a replaced entry gets its previous version back,
  // and an entry the release added goes again, so no mixed install remains.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    const auto& [target, old] = *it;
    std::error_code ec;
    const std::optional<bool> hadOld = entryExists(old);
    if (!hadOld) continue;
    fs::remove_all(target, ec);
    if (*hadOld) renameEntry(old, target);
  }
  failUpdate("the swap failed; the previous version was restored");
}

void shutdownSelfUpdate() {
  std::lock_guard<std::mutex> lock(gControlMutex);
  gCancel.store(true);
  joinDownload();
}

#if VANTREL_TEST_HOOKS
void resetSelfUpdateForTesting() {
  shutdownSelfUpdate();
  std::lock_guard<std::mutex> lock(gCleanupMutex);
  gCancel.store(false);
  gState.store(kSelfUpdateIdle);
  gProgress.store(0);
  gCleanedUp.store(false);
}

void setSelfUpdateRenameHookForTesting(std::function<bool(const fs::path& from, const fs::path& to)> fails) {
  std::lock_guard<std::mutex> lock(gHookMutex);
  gRenameFails = std::move(fails);
}
#endif

}  // namespace vantrel::assets
