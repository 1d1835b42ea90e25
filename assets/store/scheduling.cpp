// Job scheduling: queueing files by job key with de-duplication, raising a
// job's priority, group, tier and region requests, retrying failures, the
// worker loop and the bookkeeping of finished jobs.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "assets/store/asset_store_impl.h"

namespace vantrel::assets {

namespace {

size_t queueOf(Priority priority) {
  return static_cast<size_t>(priority);
}

bool moreUrgent(Priority a, Priority b) {
  return static_cast<int32_t>(a) < static_cast<int32_t>(b);
}

int32_t groupOfJob(const FileJob& job) {
  if (job.isBundleJob()) return job.groupIndex;
  return job.manifest->files[static_cast<size_t>(job.fileIndex)].group;
}

}  // namespace

void AssetStore::Impl::pushTask(FetchTask task) {
  queues[queueOf(task.priority)].push_back(std::move(task));
}

void AssetStore::Impl::enqueueFile(const std::shared_ptr<const Manifest>& m, int32_t fileIndex,
                                   Priority priority) {
  const ManifestFile& file = m->files[static_cast<size_t>(fileIndex)];
  const std::string key = jobKey(*m, file);
  auto existing = jobs.find(key);
  if (existing != jobs.end()) {
    if (existing->second->manifest == m) raisePriority(existing->second, priority);
    return;
  }
  if (state.hasDigest(file.path, file.sha256)) return;

  if (jobs.empty() && activeTasks == 0) {
    // A new batch of work: progress starts again.
    bytesDone.store(0);
    bytesTotal.store(0);
    filesDone.store(0);
    filesTotal.store(0);
  }

  auto job = std::make_shared<FileJob>();
  job->manifest = m;
  job->priority = priority;
  if (file.bundle < 0) {
    job->fileIndex = fileIndex;
    job->groupIndex = file.group;
    failures.erase(file.path);
  } else {
    const ManifestGroup& group = m->groups[static_cast<size_t>(file.group)];
    job->groupIndex = file.group;
    job->bundleIndex = file.bundle;
    job->bundleRef.push_back(group.bundles[static_cast<size_t>(file.bundle)]);
    for (int32_t index : group.files) {
      const ManifestFile& member = m->files[static_cast<size_t>(index)];
      if (member.bundle != file.bundle || state.hasDigest(member.path, member.sha256)) continue;
      job->bundleFiles.push_back(static_cast<uint32_t>(index));
      failures.erase(member.path);
    }
  }
  jobs.emplace(key, job);
  filesTotal.fetch_add(1);
  pushTask(FetchTask{job, -1, priority});
  work.notify_all();
}

Priority AssetStore::Impl::jobPriority(const FileJob& job) const {
  std::lock_guard<std::mutex> lock(mutex);
  return job.priority;
}

void AssetStore::Impl::raisePriority(const std::shared_ptr<FileJob>& job, Priority priority) {
  if (!moreUrgent(priority, job->priority)) return;
  std::deque<FetchTask>& target = queues[queueOf(priority)];
  // From the job's queue up to the one just below the new priority, in queue order.
  for (size_t q = queueOf(job->priority); q > queueOf(priority); --q) {
    std::deque<FetchTask>& from = queues[q];
    for (auto it = from.begin(); it != from.end();) {
      if (it->job == job) {
        FetchTask moved = std::move(*it);
        moved.priority = priority;
        target.push_back(std::move(moved));
        it = from.erase(it);
      } else {
        ++it;
      }
    }
  }
  job->priority = priority;
}

void AssetStore::Impl::requestGroup(const std::string& groupId, Priority priority) {
  std::lock_guard<std::mutex> lock(mutex);
  auto entry = requestedGroups.find(groupId);
  if (entry == requestedGroups.end())
    requestedGroups.emplace(groupId, priority);
  else if (moreUrgent(priority, entry->second))
    entry->second = priority;
  if (!manifest) return;
  const ManifestGroup* group = manifest->findGroup(groupId);
  if (!group) return;
  const auto m = manifest;
  for (int32_t index : group->files) enqueueFile(m, index, priority);
}

void AssetStore::Impl::requestTier(int maxTier, Priority priority) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!tierRequest.set) {
    tierRequest = TierRequest{true, maxTier, priority};
  } else {
    tierRequest.maxTier = std::max(tierRequest.maxTier, maxTier);
    if (moreUrgent(priority, tierRequest.priority)) tierRequest.priority = priority;
  }
  if (!manifest) return;
  const auto m = manifest;
  for (const ManifestGroup& group : m->groups) {
    if (group.tier > maxTier) continue;
    for (int32_t index : group.files) enqueueFile(m, index, priority);
  }
}

void AssetStore::Impl::focusRegion(int x, int z, int nearRadius, int farRadius) {
  std::lock_guard<std::mutex> lock(mutex);
  focus = Focus{true, x, z, nearRadius, farRadius};
  if (!manifest) return;
  const auto m = manifest;

  struct Kept {
    int32_t group;
    int64_t distance;
    int64_t squared;
  };
  std::vector<Kept> kept;
  std::vector<bool> inFocus(m->groups.size(), false);
  for (size_t g = 0; g < m->groups.size(); ++g) {
    const ManifestGroup& group = m->groups[g];
    if (!group.hasRegion) continue;
    const int64_t dx = int64_t{group.rx} - x;
    const int64_t dz = int64_t{group.ry} - z;
    const int64_t d = std::max(std::llabs(dx), std::llabs(dz));
    if (d > farRadius) continue;
    kept.push_back(Kept{static_cast<int32_t>(g), d, dx * dx + dz * dz});
    inFocus[g] = true;
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Kept& a, const Kept& b) { return a.squared < b.squared; });

  // Queued region work out of focus goes, unless the boot waits on it.
  for (std::deque<FetchTask>& queue : queues) {
    for (auto it = queue.begin(); it != queue.end();) {
      const FileJob& job = *it->job;
      const int32_t g = groupOfJob(job);
      const bool region = job.manifest->groups[static_cast<size_t>(g)].hasRegion;
      const bool stillFocused = job.manifest == m && inFocus[static_cast<size_t>(g)];
      if (!region || stillFocused || it->priority == Priority::Critical) {
        ++it;
        continue;
      }
      std::shared_ptr<FileJob> dropped = it->job;
      it = queue.erase(it);
      dropped->cancelled.store(true);
      auto entry = jobs.find(jobKey(*dropped));
      if (entry != jobs.end() && entry->second == dropped) {
        jobs.erase(entry);
        int32_t total = filesTotal.load();
        while (total > 0 && !filesTotal.compare_exchange_weak(total, total - 1)) {
        }
      }
    }
  }

  focusSet.clear();
  for (const Kept& k : kept) focusSet.insert(m->groups[static_cast<size_t>(k.group)].id);
  for (const Kept& k : kept) {
    const Priority priority = k.distance <= nearRadius ? Priority::Interactive : Priority::Background;
    for (int32_t index : m->groups[static_cast<size_t>(k.group)].files) enqueueFile(m, index, priority);
  }
}

void AssetStore::Impl::retryFailed(Priority priority, bool skipNotFound) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!manifest) return;
  const auto m = manifest;
  // enqueueFile edits the failure map: walk a copy of the keys.
  std::vector<std::pair<std::string, Outcome>> entries(failures.begin(), failures.end());
  for (const auto& [path, outcome] : entries) {
    if (skipNotFound && outcome == Outcome::NotFound) continue;
    auto index = m->fileIndex.find(path);
    if (index == m->fileIndex.end()) continue;
    enqueueFile(m, static_cast<int32_t>(index->second), priority);
  }
  transportFailures.store(0);
}

void AssetStore::Impl::workerLoop() {
  std::shared_ptr<net::HttpTransport> transport;
  if (config.transportFactory) transport = config.transportFactory();

  std::unique_lock<std::mutex> lock(mutex);
  while (true) {
    if (stopping.load()) return;
    std::optional<FetchTask> task;
    for (size_t q = 0; q < 2 && !task; ++q) {
      std::deque<FetchTask>& queue = queues[q];
      while (!queue.empty()) {
        FetchTask front = std::move(queue.front());
        queue.pop_front();
        if (front.job->cancelled.load()) continue;
        task = std::move(front);
        ++activeTasks;
        break;
      }
    }
    if (!task) {
      std::deque<FetchTask>& background = queues[queueOf(Priority::Background)];
      while (!background.empty() && background.front().job->cancelled.load()) background.pop_front();
      if (!background.empty() && activeBackground < config.backgroundSlots &&
          activeBackground == activeTasks &&
          (!config.backgroundGate || config.backgroundGate(Priority::Background))) {
        task = std::move(background.front());
        background.pop_front();
        ++activeTasks;
        ++activeBackground;
      }
    }
    if (!task) {
      work.wait_for(lock, std::chrono::milliseconds(250));
      continue;
    }

    lock.unlock();
    testPoint("task", jobKey(*task->job));
    if (task->blobIndex >= 0)
      runChunk(*task, transport.get());
    else if (task->job->isBundleJob())
      runBundleJob(*task, transport.get());
    else
      runFileJob(*task, transport.get());
    lock.lock();
    --activeTasks;
    if (task->priority == Priority::Background) --activeBackground;
    lock.unlock();
    work.notify_all();
    lock.lock();
  }
}

void AssetStore::Impl::jobSucceeded(const FetchTask& task, const std::string& groupName) {
  const FileJob& job = *task.job;
  task.job->cancelled.store(true);  // finished
  bool evictNow = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto entry = jobs.find(jobKey(job));
    if (entry != jobs.end() && entry->second == task.job) jobs.erase(entry);
    if (job.isBundleJob()) {
      for (uint32_t index : job.bundleFiles) failures.erase(job.manifest->files[index].path);
    } else {
      failures.erase(job.manifest->files[static_cast<size_t>(job.fileIndex)].path);
    }
    filesDone.fetch_add(1);
    if (++successesSinceEvict >= 32) {
      successesSinceEvict = 0;
      evictNow = true;
    }
  }
  if (evictNow) evict(cacheLimit.load());
  state.save(false, nowSeconds(), 2);

  if (config.groupReady) {
    const auto m = currentManifest();
    const ManifestGroup* group = m ? m->findGroup(groupName) : nullptr;
    if (group) {
      const bool complete = std::all_of(group->files.begin(), group->files.end(), [&](int32_t index) {
        const ManifestFile& file = m->files[static_cast<size_t>(index)];
        return state.hasDigest(file.path, file.sha256);
      });
      if (complete) config.groupReady(groupName);
    }
  }
  work.notify_all();
}

void AssetStore::Impl::jobFailed(const FetchTask& task, Outcome outcome) {
  const FileJob& job = *task.job;
  task.job->cancelled.store(true);
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto entry = jobs.find(jobKey(job));
    if (entry != jobs.end() && entry->second == task.job) jobs.erase(entry);
    if (outcome != Outcome::Cancelled) {
      if (job.isBundleJob()) {
        for (uint32_t index : job.bundleFiles) failures[job.manifest->files[index].path] = outcome;
      } else {
        failures[job.manifest->files[static_cast<size_t>(job.fileIndex)].path] = outcome;
      }
    }
  }
  work.notify_all();
}

void AssetStore::Impl::dropJob(const std::shared_ptr<FileJob>& job) {
  job->cancelled.store(true);
  std::lock_guard<std::mutex> lock(mutex);
  auto entry = jobs.find(jobKey(*job));
  if (entry != jobs.end() && entry->second == job) jobs.erase(entry);
  int32_t total = filesTotal.load();
  while (total > 0 && !filesTotal.compare_exchange_weak(total, total - 1)) {
  }
}

}  // namespace vantrel::assets
