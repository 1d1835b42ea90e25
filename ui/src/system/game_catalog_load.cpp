#include "ui/src/system/game_catalog_load.h"

#include <filesystem>
#include <system_error>

#include "rml/log.h"
#include "ui/src/hud/buff_texts.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

void GameCatalogLoad::run(const std::string& directory, const std::string& buffTextDir) {
  directory_ = directory;
  // Each step stands alone: a missing or bad file leaves only its own flag false.
  catalogOk = catalog.load(directory + "/catalog.vgc");
  itemTips.load(directory + "/item_tips.vit");
  namesOk = names.load(directory + "/names_en.vnm");
  npcsOk = npcs.load(directory + "/npcs.json");
  questsOk = quests.load(directory + "/quests.json");
  iconsOk = icons.load(directory + "/icons.via");
  // The lookup loads the table under its own mutex; an empty key finds
  // nothing, so this only makes it ready before the first buff tooltip.
  buffTextTable(buffTextDir.empty() ? directory : buffTextDir, std::string());
}

bool GameCatalogLoad::start(const std::string& directory, const std::string& buffTextDir) {
  join();
  done_.store(0, std::memory_order_seq_cst);
  try {
    thread_ = std::thread([this, directory, buffTextDir] {
      run(directory, buffTextDir);
      done_.exchange(1, std::memory_order_seq_cst);
    });
  } catch (const std::system_error& error) {
    if (!startFailureLogged_)
      rml::logMessage(rml::LogType::Error, "UI: cannot start the catalog data job: %s", error.what());
    startFailureLogged_ = true;
    return false;
  }
  startFailureLogged_ = false;
  return true;
}

bool UiSystem::startCatalogJob(const std::string& directory) {
  Impl& m = *impl_;
  GameCatalogLoad& job = m.catalogLoad;
  if (job.threadExists() || m.attached || job.catalog.hasData() || directory.empty()) return false;
  return job.start(directory, m.host.dataDir);
}

bool UiSystem::catalogJobDone() const {
  return impl_->catalogLoad.done();
}

const game::GameCatalog* UiSystem::catalog() const {
  const game::GameCatalog& catalog = impl_->catalogLoad.catalog;
  return catalog.hasData() ? &catalog : nullptr;
}

bool UiSystem::attachGame(game::GameState&, const std::string& gameFolder) {
  Impl& m = *impl_;
  GameCatalogLoad& load = m.catalogLoad;
  load.join();
  // Results of a job on another folder (or no job at all) are not ours: the
  // tables are read here instead.
  if (load.directory() != gameFolder) load.run(gameFolder, m.host.dataDir);
  m.itemTips = &load.itemTips;
  m.host.itemTips = &load.itemTips;
  if (load.namesOk) m.host.names = &load.names;
  if (!m.host.catalog && load.catalogOk) m.host.catalog = &load.catalog;
  std::error_code ec;
  load.gameAttached = std::filesystem::is_regular_file(gameFolder + "/catalog.vgc", ec);
  m.attachIconAtlases(gameFolder);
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
