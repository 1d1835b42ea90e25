// Turns the look of a character into actors of the actor renderer: the actor
// and its mount are made again only when the look's key changes; otherwise the
// equipment and the posture are updated in place. The world scene keeps one
// for the own character.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "app/actors/actor_look.h"
#include "app/actors/actor_presentation.h"

namespace vantrel::render {
class ActorRenderer;
}

namespace vantrel_app {

class ActorPresenter {
 public:
  // The model players fall back to when their own model row is missing.
  static constexpr uint32_t kBaseModelId = 1907;

  // Binds the renderer (null unbinds) and the tag of the model notes; the
  // notes already written are forgotten.
  void attach(vantrel::render::ActorRenderer* renderer, std::string tag);
  bool attached() const { return renderer_ != nullptr; }
  // Spawns or updates the actors of a player's look; true when the entity has
  // an actor afterwards.
  bool present(ActorPresentation& p, const ActorLook& look, int64_t id);
  // Removes the actors the record made and puts it back to its start.
  void release(ActorPresentation& p);
  // The same opacity for the actor and its mount.
  void setOpacity(ActorPresentation& p, float opacity);

  // "player:<refId>:<code>:<size>:<rarity>:<mount>[~parked]:<skin>".
  static std::string appearanceKey(const ActorLook& look);
  static std::string equipmentSignature(const ActorLook& look);

  // The note keys written so far (each note goes to standard error once).
  std::set<std::string> notedKeys;

 private:
  void note(const std::string& key, const std::string& message);

  vantrel::render::ActorRenderer* renderer_ = nullptr;
  std::string tag_;
};

}  // namespace vantrel_app
