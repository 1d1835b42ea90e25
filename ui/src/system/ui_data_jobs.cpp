#include "ui/src/system/ui_data_jobs.h"

#include <chrono>
#include <memory>
#include <system_error>

#include "rml/log.h"

namespace vantrel::ui {

void WindowHost::SkillTreeJob::run(const std::string& directory) {
  ok = tree.load(directory + "/skilltree.json");
  if (ok) tree.loadTexts(directory + "/skilltext_en.json");
  done.store(true, std::memory_order_release);
}

bool skillTreeReady(WindowHost& host, bool wait) {
  // 1. Loaded already.
  if (host.skillTree && host.skillTree->hasData()) return true;
  // 2. Start the job once, with a data folder.
  if (!host.skillTreeJob) {
    if (host.skillTreeLoadStarted || host.dataDir.empty()) return false;
    auto job = std::make_shared<WindowHost::SkillTreeJob>();
    try {
      job->thread = std::thread([raw = job.get(), directory = host.dataDir] { raw->run(directory); });
    } catch (const std::system_error& error) {
      // Not marked as started: a later ask tries again.
      static std::atomic<bool> logged{false};
      if (!logged.exchange(true))
        rml::logMessage(rml::LogType::Error, "UI: cannot start the skill tree job: %s", error.what());
      return false;
    }
    host.skillTreeLoadStarted = true;
    host.skillTreeJob = std::move(job);
  }
  // 3. Wait for it, or answer not yet.
  WindowHost::SkillTreeJob& job = *host.skillTreeJob;
  while (!job.done.load(std::memory_order_acquire)) {
    if (!wait) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // 4. Take the result and release the job.
  job.join();
  bool loaded = false;
  if (job.ok) {
    host.skillTree = std::make_shared<const game::SkillTree>(std::move(job.tree));
    loaded = true;
  }
  host.skillTreeJob.reset();
  return loaded;
}

void joinSkillTreeJob(WindowHost& host) {
  if (host.skillTreeJob) host.skillTreeJob->join();
}

}  // namespace vantrel::ui
