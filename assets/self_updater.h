// The self-updater of a bundled install: downloads the release package that
// the update check's offer names, checks it against the signed manifest's size
// and SHA-256, unpacks it safely into "update/stage" beside the program, and
// on the scene's word swaps the staged entries into the program folder (each
// replaced entry moved aside as "<name>.old", everything rolled back when one
// move fails) and relaunches. The leftovers of a swap go at the next start.
// Player data is never touched: a package with a "data" folder is refused.
//
// One self-updater per process: free functions over process-wide state. The
// program folder and the program's file name come from the program path saved
// at start (startExecutablePath).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::assets {

inline constexpr int32_t kSelfUpdateIdle = 0;
inline constexpr int32_t kSelfUpdateDownloading = 1;
inline constexpr int32_t kSelfUpdateReady = 2;
inline constexpr int32_t kSelfUpdateApplying = 3;
inline constexpr int32_t kSelfUpdateFailed = 4;

// Removes the leftovers of an earlier swap (once per process), then answers
// standaloneMode(): whether the scene may update in place rather than open the
// offer's page.
bool selfUpdateAvailable();
// True when the property debug.vantrel.bundled is exactly "1".
bool standaloneMode();
// Starts the download of a release package on a thread of its own, in
// standalone mode only, for an "https://" address, a 64-character digest and a
// size above 0, and not while a download or a swap runs; otherwise nothing
// changes.
void startSelfUpdate(const std::string& url, const std::string& sha256, int64_t size, int64_t versionCode);
int32_t selfUpdateState();
// Download progress in thousandths: up to 999 while downloading, 1000 when ready.
int32_t selfUpdateProgress();
// In the ready state: swaps the staged release into the program folder and
// relaunches; on a failed move restores the previous version.
void applySelfUpdate();
// Program shutdown: cancels a download in progress and joins its thread.
void shutdownSelfUpdate();

// The folder of the running program (empty when its path is unknown), and the
// program's file name ("vantrel" when unknown).
std::filesystem::path selfUpdateInstallDir();
std::string selfUpdateOwnExeName();
// The first of the program's names (its own file name, then "vantrel") under
// which `folder` holds an entry; empty when none (or when looking fails).
std::string findGameExe(const std::filesystem::path& folder);

#if VANTREL_TEST_HOOKS
// Joins a finished download and puts the self-updater back as a new process
// finds it: idle, progress 0, the leftover cleanup not yet run.
void resetSelfUpdateForTesting();
// Called before every rename of the swap; returning true makes that rename fail.
void setSelfUpdateRenameHookForTesting(
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> fails);
#endif

}  // namespace vantrel::assets
