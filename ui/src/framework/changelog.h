// The change log: the cooked list of dated entries in the data folder
// ("/changelog.json") with the raw list downloaded from the asset host
// ("/changelog_remote.json") merged in, loaded on a worker thread and read by
// the Overlay's new-update banner and the what's-new pages.
//
// One process-wide holder keeps the last completed load. The worker touches
// only its job record; the holder takes the result on the UI thread once the
// job's done flag is set. The worker is joined before the next load starts,
// at UI shutdown and, if still running, when the holder is destroyed at exit.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/json.h"

namespace vantrel::ui {

// Either change-log file larger than this counts as absent.
inline constexpr uint64_t kChangelogFileLimit = uint64_t(4) << 20;

struct ChangelogData {
  // Shared by the holder and its worker.
  struct Job {
    std::atomic<bool> done{false};
    net::Json result = net::Json::array();
  };

  ChangelogData() = default;
  ~ChangelogData();
  ChangelogData(const ChangelogData&) = delete;
  ChangelogData& operator=(const ChangelogData&) = delete;

  bool loaded = false;            // a load has completed at least once
  bool refreshRequested = false;  // the raw file changed since the last load
  std::shared_ptr<Job> running;   // the load in progress
  net::Json entries = net::Json::array();
  std::thread worker;  // joinable until joined
  bool startFailureLogged = false;
};

namespace Changelog {

// The process-wide holder, created on first use and destroyed at exit.
ChangelogData& instance();
// Raises the "remote change log refreshed" flag; returns its previous value.
bool markRemoteRefreshed();
// Starts a load when none ran yet or the raw file was refreshed (and the
// folder is not empty), and takes a finished load's result; with `wait` it
// waits for a running load first. A worker that cannot be started is logged
// once and tried again at the next call.
void load(const std::string& dataDir, bool wait);
// The newest entry's stamp and the number of its non-empty lines in the
// language (in "en" when the language has none); empty and 0 without entries.
void newSince(const std::string& language, std::string& stamp, int& count);
// Waits for a running worker and joins it (UI shutdown).
void joinWorker();

}  // namespace Changelog

// The worker's body: reads the folder and hands the result to the job.
void changelogWorker(std::shared_ptr<ChangelogData::Job> job, std::string dataDir);
// The cooked file (an array, else empty) with the raw file merged in.
net::Json readChangelog(const std::string& dataDir);
// Merges the raw entries of the file at `path` into `entries` (an array).
void mergeRemoteChangelog(net::Json& entries, const std::string& path);
// The same for the raw file's text: nothing changes unless it parses as an array.
void mergeRemoteChangelogText(net::Json& entries, std::string_view text);

}  // namespace vantrel::ui
