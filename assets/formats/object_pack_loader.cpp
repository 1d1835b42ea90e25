#include "assets/formats/object_pack_loader.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace vantrel::world {

ObjectPackLoader::ObjectPackLoader() {
  worker_ = std::thread([this] { run(); });
}

ObjectPackLoader::~ObjectPackLoader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
#if VANTREL_TEST_HOOKS
    if (seam_ && seam_->stopping) seam_->stopping();
#endif
  }
  workReady_.notify_all();
  if (worker_.joinable()) worker_.join();  // an open in progress finishes first
  entries_.clear();
  requests_.clear();
  results_.clear();
}

#if VANTREL_TEST_HOOKS
void ObjectPackLoader::setTestSeam(TestSeam seam) {
  auto shared = std::make_shared<const TestSeam>(std::move(seam));
  std::lock_guard<std::mutex> lock(mutex_);
  seam_ = std::move(shared);
}
#endif

void ObjectPackLoader::start(std::string root, std::vector<std::string> names, uint32_t stamp) {
  std::list<LoadJob> dropped;  // closed outside the lock
  {
    std::unique_lock<std::mutex> lock(mutex_);
    dropped.splice(dropped.end(), requests_);
    if (inFlight_ > 0) {
#if VANTREL_TEST_HOOKS
      if (seam_ && seam_->startWaits) seam_->startWaits();
#endif
      idle_.wait(lock, [this] { return inFlight_ == 0; });
    }
    dropped.splice(dropped.end(), results_);
    ++generation_;
    stamp_ = stamp;
  }
  dropped.clear();
  root_ = std::move(root);
  if (!root_.empty() && root_.back() != '/' && root_.back() != '\\') root_ += '/';
  entries_.clear();
  entries_.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) entries_[i].name = std::move(names[i]);
  clock_ = 0;
  frame_ = 1;
}

void ObjectPackLoader::acquire(uint32_t index) {
  if (index >= entries_.size()) return;
  ObjectPackEntry& entry = entries_[index];
  ++entry.users;
  entry.evictAt = 0;
  if (entry.state == ObjectPackState::Idle) request(index);
}

void ObjectPackLoader::release(uint32_t index) {
  if (index >= entries_.size() || entries_[index].users == 0) return;
  ObjectPackEntry& entry = entries_[index];
  if (--entry.users > 0) return;
  switch (entry.state) {
    case ObjectPackState::Missing:
    case ObjectPackState::Failed:
      becomeIdle(entry);
      break;
    case ObjectPackState::Loaded:
      entry.evictAt = frame_ + lingerFrames_;
      break;
    case ObjectPackState::Idle:
    case ObjectPackState::Loading:  // settled when its result arrives
      break;
  }
}

void ObjectPackLoader::becomeIdle(ObjectPackEntry& entry) {
  entry.state = ObjectPackState::Idle;
  entry.noticeLogged = false;
  entry.evictAt = 0;
  entry.failures = 0;
  entry.pack.reset();
}

void ObjectPackLoader::request(uint32_t index) {
  const std::string name = entries_[index].name;  // the hooks may change the entries
  if (onRequest_) onRequest_(name);
  bool installed = false;
  if (isInstalled_) {
    installed = isInstalled_(name);
  } else {
    std::error_code ec;
    installed = std::filesystem::exists(std::filesystem::path(root_ + name), ec);
  }
  if (index >= entries_.size()) return;
  ObjectPackEntry& entry = entries_[index];
  if (installed) {
    std::list<LoadJob> job(1);
    job.front().request.index = index;
    job.front().request.path = root_ + name;
    entry.state = ObjectPackState::Loading;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.front().request.generation = generation_;
      requests_.splice(requests_.end(), job);
    }
    workReady_.notify_one();
    return;
  }
  entry.state = ObjectPackState::Missing;
  entry.retryAt = clock_ + retryDelay_;
  if (!entry.noticeLogged) {
    entry.noticeLogged = true;
    logLine("object pack " + name + " is not installed yet; its models are skipped until it arrives");
  }
}

void ObjectPackLoader::update(float dt) {
  clock_ += double(dt);
  ++frame_;
  for (;;) {
    std::list<LoadJob> job;  // its pack, when not taken over, closes outside the lock
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (results_.empty()) break;
      job.splice(job.end(), results_, results_.begin());
    }
    apply(job.front().result);
  }
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    ObjectPackEntry& entry = entries_[i];
    const bool waiting = entry.state == ObjectPackState::Missing || entry.state == ObjectPackState::Failed;
    if (waiting && entry.users > 0 && clock_ >= entry.retryAt) {
      request(i);
    } else if (entry.state == ObjectPackState::Loaded && entry.users == 0 && entry.evictAt != 0 &&
               frame_ >= entry.evictAt) {
      becomeIdle(entry);
    }
  }
}

void ObjectPackLoader::apply(LoadResult& result) {
  if (result.index >= entries_.size()) return;
  ObjectPackEntry& entry = entries_[result.index];
  if (entry.state != ObjectPackState::Loading) return;
  if (entry.users == 0) {
    becomeIdle(entry);
    return;
  }
  if (result.pack) {
    entry.pack = std::move(result.pack);
    entry.state = ObjectPackState::Loaded;
    entry.noticeLogged = false;
    entry.failures = 0;
    return;
  }
  entry.state = ObjectPackState::Failed;
  if (entry.failures < UINT32_MAX) ++entry.failures;
  entry.retryAt = clock_ + failedWait(entry.failures);
  const std::string name = entry.name;
  logLine("object pack load failed (retrying): " + result.error);
  if (onRefused_) onRefused_(name);
}

double ObjectPackLoader::failedWait(uint32_t failures) const {
  // 3 x retryDelay after the first failure, then twice as long after each
  // further one in a row, up to kMaxFailedWait (never below the first wait).
  const double first = 3.0 * double(retryDelay_);
  const double cap = std::max(kMaxFailedWait, first);
  double wait = first;
  for (uint32_t i = 1; i < failures && wait < cap; ++i) wait *= 2;
  return std::min(wait, cap);
}

void ObjectPackLoader::logLine(const std::string& text) const {
  if (log_) log_(text);
}

const ObjectPack* ObjectPackLoader::pack(uint32_t index) const {
  if (index >= entries_.size() || entries_[index].state != ObjectPackState::Loaded) return nullptr;
  return entries_[index].pack.get();
}

ObjectPackState ObjectPackLoader::state(uint32_t index) const {
  return index < entries_.size() ? entries_[index].state : ObjectPackState::Idle;
}

uint64_t ObjectPackLoader::pendingCount() const {
  uint64_t n = 0;
  for (const ObjectPackEntry& entry : entries_) {
    if (entry.users > 0 &&
        (entry.state == ObjectPackState::Missing || entry.state == ObjectPackState::Loading ||
         entry.state == ObjectPackState::Failed)) {
      ++n;
    }
  }
  return n;
}

uint64_t ObjectPackLoader::mappedBytes() const {
  uint64_t bytes = 0;
  for (const ObjectPackEntry& entry : entries_) {
    if (entry.state == ObjectPackState::Loaded && entry.pack) bytes += entry.pack->size();
  }
  return bytes;
}

void ObjectPackLoader::trimMemory() {
  // Nothing to do on the desktop: the kernel already reclaims the clean pages of
  // a read-only file mapping under memory pressure and faults them back in on use.
}

void ObjectPackLoader::run() {
  for (;;) {
    std::list<LoadJob> job;
    uint32_t stamp = 0;
#if VANTREL_TEST_HOOKS
    std::shared_ptr<const TestSeam> seam;
#endif
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workReady_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
      if (stopping_) return;  // queued requests are dropped by the destructor
      job.splice(job.end(), requests_, requests_.begin());
      stamp = stamp_;
      ++inFlight_;
#if VANTREL_TEST_HOOKS
      seam = seam_;
#endif
    }
#if VANTREL_TEST_HOOKS
    if (seam && seam->beforeOpen) seam->beforeOpen(job.front().request.path);
#endif
    openPack(job.front(), stamp);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --inFlight_;
      if (job.front().request.generation == generation_) results_.splice(results_.end(), job);
    }
    idle_.notify_all();
    // A result of an older list is still in `job` and closes here.
  }
}

void ObjectPackLoader::openPack(LoadJob& job, uint32_t stamp) {
  LoadResult& result = job.result;
  result.index = job.request.index;
  result.generation = job.request.generation;
  try {
    auto pack = std::make_unique<ObjectPack>();
    if (pack->open(job.request.path, job.request.index, stamp, &result.error)) {
      pack->touchPages();
      result.pack = std::move(pack);
    }
  } catch (...) {
    // Only allocation can throw here; no exception leaves the worker.
    result.pack.reset();
    try {
      result.error = "out of memory: " + job.request.path;
    } catch (...) {
      result.error.clear();
    }
  }
}

}  // namespace vantrel::world
