// The skill tree job: "skilltree.json" of the game data folder, then, only
// when that loaded, "skilltext_en.json", read on a worker thread the first
// time a window asks for the skill tree. The host holds the job; the worker
// writes only the job's tree and flags and publishes them with `done`, the
// last write of the job. The thread is joinable: taking the result or the
// job's destruction joins it.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "game/model/character/skill_tree.h"
#include "ui/src/framework/window_host.h"

namespace vantrel::ui {

struct WindowHost::SkillTreeJob {
  std::atomic<bool> done{false};
  bool ok = false;
  game::SkillTree tree;
  std::thread thread;

  SkillTreeJob() = default;
  SkillTreeJob(const SkillTreeJob&) = delete;
  SkillTreeJob& operator=(const SkillTreeJob&) = delete;
  ~SkillTreeJob() { join(); }
  void join() {
    if (thread.joinable()) thread.join();
  }
  // The job's body: reads the tree from `directory` and sets done last.
  void run(const std::string& directory);
};

}  // namespace vantrel::ui
