#include "assets/web_actors.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

#include "assets/textures/shared_files.h"

namespace vantrel::assets {

struct WebActors::Impl {
  bool started = false;
  std::shared_ptr<SharedFiles> files;
  std::string dataDir;
  const vantrel::actor::ActorTable* table = nullptr;
  // What the cook worker hands over, under the mutex.
  mutable std::mutex mutex;
  WebTablePtr effects;
  WebTablePtr newActors;
  WebTablePtr newItems;
  std::vector<std::string> finished;
  double idleAt = 0.0;
  bool idle = false;
  uint64_t generation = 0;
  std::string catalogPath;
  std::string language;
  int actorTablesTaken = 0;
};

WebActors::WebActors() : impl_(std::make_unique<Impl>()) {}

WebActors::~WebActors() {
  stop();
}

void WebActors::start(std::shared_ptr<SharedFiles> files, const std::string& dataDir) {
  impl_->files = std::move(files);
  impl_->dataDir = dataDir;
  impl_->started = impl_->files != nullptr;
}

void WebActors::stop() {
  impl_->started = false;
}

bool WebActors::isReady() const {
  return impl_->started;
}

void WebActors::setActorTable(const vantrel::actor::ActorTable* table) {
  if (!impl_->table) impl_->table = table;
}

bool WebActors::hasActorTable() const {
  return impl_->table != nullptr;
}

std::string WebActors::actorDir() const {
  return impl_->started ? impl_->dataDir + "/web_actor" : std::string();
}

bool WebActors::ensureWorldFiles(const std::vector<std::string>& names, const std::string& dir) const {
  std::error_code ec;
  for (const std::string& name : names) {
    if (!std::filesystem::is_regular_file(dir + "/" + name, ec)) return false;
  }
  return true;
}

bool WebActors::hasEffectSource(const std::string&) const {
  return false;
}

std::string WebActors::rootPath() const {
  return actorDir();
}

WebTablePtr WebActors::effectTable() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->effects;
}

double WebActors::idleAt() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->idleAt;
}

void WebActors::signalIdle(bool idle) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->idle = idle;
  // An idle signal uses the timer up; the source arms it again when it has work.
  if (idle) impl_->idleAt = 0.0;
}

bool WebActors::idle() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->idle;
}

WebTablePtr WebActors::takeActorTable() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->newActors) ++impl_->actorTablesTaken;
  return std::exchange(impl_->newActors, nullptr);
}

std::string WebActors::statusLine() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return "web actors: " + std::string(impl_->started ? "ready" : "stopped") + ", " +
         std::to_string(impl_->actorTablesTaken) + " actor tables, generation " +
         std::to_string(impl_->generation);
}

void WebActors::setCatalogPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->catalogPath = path;
}

const std::string& WebActors::catalogPath() const {
  return impl_->catalogPath;
}

std::vector<std::string> WebActors::tiles(const std::string& file) const {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    out.push_back(line.substr(start));
  }
  return out;
}

bool WebActors::loadLanguage(const std::string& language) {
  // The web language texts come with the cook steps; none exist before them.
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->language = language;
  return false;
}

bool WebActors::takeFinishedItem(std::string& item) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->finished.empty()) return false;
  item = std::move(impl_->finished.front());
  impl_->finished.erase(impl_->finished.begin());
  return true;
}

WebTablePtr WebActors::takeItemTable() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return std::exchange(impl_->newItems, nullptr);
}

uint64_t WebActors::generation() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->generation;
}

int WebActors::fetchWorldFile(const std::string& key, const std::string& dir) const {
  const std::string prefix = "world:";
  if (key.compare(0, prefix.size(), prefix) != 0) return 2;
  const std::string name = key.substr(prefix.size());
  // Flat names only: a key never reaches outside the folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..")
    return 2;
  std::error_code ec;
  if (std::filesystem::is_regular_file(dir + "/" + name, ec)) return 0;
  // Nothing downloads files before the cook steps are in: a missing one fails.
  return 2;
}

#if VANTREL_TEST_HOOKS
void WebActors::deliverForTesting(WebTablePtr effects, WebTablePtr actors, WebTablePtr items,
                                  std::vector<std::string> finishedItems, double idleAt,
                                  uint64_t generation) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->effects = std::move(effects);
  impl_->newActors = std::move(actors);
  impl_->newItems = std::move(items);
  for (std::string& item : finishedItems) impl_->finished.push_back(std::move(item));
  impl_->idleAt = idleAt;
  impl_->generation = generation;
}
#endif

}  // namespace vantrel::assets
