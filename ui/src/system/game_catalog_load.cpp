#include "ui/src/system/game_catalog_load.h"

#include <filesystem>

#include "core/file_bytes.h"
#include "ui/src/hud/buff_texts.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

void GameCatalogLoad::start(const std::string& folder, const std::string& dataDir) {
  join();
  running_.store(true, std::memory_order_release);
  thread_ = std::thread([this, path = folder + "/catalog.vgc", dataDir] {
    std::vector<uint8_t> bytes;
    found_ = vantrel::readFileBytes(path, bytes);
    bytes_ = std::move(bytes);
    // The lookup loads the table under its own mutex; an empty key finds nothing.
    if (!dataDir.empty()) buffTextTable(dataDir, std::string());
    running_.store(false, std::memory_order_release);
  });
}

void UiSystem::startCatalogLoad(const std::string& gameFolder) {
  impl_->catalogLoad.start(gameFolder, impl_->host.dataDir);
}

bool UiSystem::catalogReady() const {
  return impl_->catalogLoad.ready();
}

bool UiSystem::attachGame(game::GameState&, const std::string& gameFolder) {
  GameCatalogLoad& load = impl_->catalogLoad;
  load.join();
  std::error_code ec;
  load.gameAttached = std::filesystem::is_regular_file(gameFolder + "/catalog.vgc", ec);
  impl_->attachIconAtlases(gameFolder);
  return load.gameAttached;
}

bool UiSystem::gameAttached() const {
  return impl_->catalogLoad.gameAttached;
}

void UiSystem::setEntityModelHook(std::function<uint32_t(uint32_t)> hook) {
  impl_->catalogLoad.entityModel = std::move(hook);
}

uint32_t UiSystem::entityModel(uint32_t entityCode) const {
  const auto& hook = impl_->catalogLoad.entityModel;
  return hook ? hook(entityCode) : 0;
}

}  // namespace vantrel::ui
