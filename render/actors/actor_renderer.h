// The actor renderer: characters, monsters, NPCs and props drawn from the actor
// table and the actor packages. A facade over its implementation; the world
// scene holds one for the whole run.
#pragma once

#include <atomic>
#include <memory>

#include "assets/formats/actor_table.h"

namespace vantrel::render {

class ActorRenderer {
 public:
  ActorRenderer();
  ~ActorRenderer();
  ActorRenderer(const ActorRenderer&) = delete;
  ActorRenderer& operator=(const ActorRenderer&) = delete;

  // Removes an actor or a prop by id; unknown ids are ignored.
  void removeActor(int id);
  void removeProp(int id);
  // Joins the package worker and frees every GPU resource.
  void shutdown();
  // The loaded actor table, null while none is loaded.
  const vantrel::actor::ActorTable* actorTable() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide switch of the pets' own animation speed; on unless the
// world scene's set-up turns it off.
std::atomic<bool>& petAnimationSpeedSwitch();

}  // namespace vantrel::render
