// The UI's catalog data job: the game data tables the game windows need
// (item catalog, item tips, display names, NPC names, quests, item icons),
// read on a worker thread while the world loads, so attaching the game windows
// later does not wait for the disk. The worker writes only the tables and
// flags below and publishes them with the done flag; the main thread reads
// them only after `join`. The thread is joined before a new start and on
// destruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "game/data/catalog.h"
#include "game/data/npc_names.h"
#include "game/data/packs.h"
#include "game/data/quest_catalog.h"
#include "game/items/item_tips.h"

namespace vantrel::ui {

class GameCatalogLoad {
 public:
  GameCatalogLoad() = default;
  ~GameCatalogLoad() { join(); }
  GameCatalogLoad(const GameCatalogLoad&) = delete;
  GameCatalogLoad& operator=(const GameCatalogLoad&) = delete;

  // Starts the job on `directory` (no trailing "/"); the buff text table is
  // read from `buffTextDir`, the job's directory when that is empty. False,
  // with the reason logged once per failure run, when the thread cannot be
  // created; the caller may try again or read the files itself (`run`).
  bool start(const std::string& directory, const std::string& buffTextDir = {});
  // The job's body, in its fixed order; the worker runs it, and so does an
  // attach that found no job for its folder.
  void run(const std::string& directory, const std::string& buffTextDir);
  // True once the started job has finished (or no job was ever started).
  bool done() const { return !thread_.joinable() || done_.load(std::memory_order_seq_cst) != 0; }
  bool threadExists() const { return thread_.joinable(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  // The folder the last run read; empty before any run.
  const std::string& directory() const { return directory_; }

  // The results, read on the main thread after `join`.
  game::GameCatalog catalog;
  game::ItemTipTable itemTips;
  game::NameTable names;
  game::NpcNameTable npcs;
  game::QuestCatalog quests;
  game::IconAtlas icons;
  bool catalogOk = false;
  bool namesOk = false;
  bool npcsOk = false;
  bool questsOk = false;
  bool iconsOk = false;

  // The entity-to-model hook the game windows use (the model reference of an
  // entity's code name, 0 when unknown).
  std::function<uint32_t(uint32_t)> entityModel;
  bool gameAttached = false;

 private:
  std::thread thread_;
  std::atomic<uint8_t> done_{0};
  std::string directory_;
  bool startFailureLogged_ = false;
};

}  // namespace vantrel::ui
