#include "assets/web_actors.h"

#include <filesystem>

#include "assets/textures/shared_files.h"

namespace vantrel::assets {

struct WebActors::Impl {
  bool started = false;
  std::shared_ptr<SharedFiles> files;
  std::string dataDir;
  const vantrel::actor::ActorTable* table = nullptr;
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

}  // namespace vantrel::assets
