#include "app/actors/actor_presenter.h"

#include <cstdio>

#include "render/actors/actor_renderer.h"

namespace vantrel_app {

void ActorPresenter::attach(vantrel::render::ActorRenderer* renderer, std::string tag) {
  renderer_ = renderer;
  tag_ = std::move(tag);
  notedKeys.clear();
}

void ActorPresenter::note(const std::string& key, const std::string& message) {
  if (!notedKeys.insert(key).second) return;
  std::fprintf(stderr, "[%s] model: %s\n", tag_.c_str(), message.c_str());
}

std::string ActorPresenter::appearanceKey(const ActorLook& look) {
  const bool parked = !look.mountCode.empty() && !look.riding;
  return "player:" + std::to_string(look.refId) + "::-1:0:" + look.mountCode + (parked ? "~parked" : "") +
         ":";
}

std::string ActorPresenter::equipmentSignature(const ActorLook& look) {
  std::string signature;
  for (const ActorLook::Piece& piece : look.equipment) {
    signature += std::to_string(piece.slot);
    signature += '=';
    signature += piece.code;
    signature += '+';
    signature += std::to_string(piece.plus);
    signature += ';';
  }
  return signature;
}

void ActorPresenter::release(ActorPresentation& p) {
  if (renderer_) {
    if (p.linkedActorId != 0) renderer_->removeActor(p.linkedActorId);
    if (p.actorId != 0) renderer_->removeActor(p.actorId);
  }
  p = ActorPresentation{};
}

void ActorPresenter::setOpacity(ActorPresentation& p, float opacity) {
  p.opacity = opacity;
}

bool ActorPresenter::present(ActorPresentation& p, const ActorLook& look, int64_t id) {
  if (!renderer_) return false;
  const std::string key = appearanceKey(look);
  if (p.hidden && key == p.key) return false;
  bool wasDead = false;
  if (p.actorId != 0 && key != p.key) {
    // Another model or mount: the actors are made again, still dead when dead.
    wasDead = p.dead;
    release(p);
  }
  p.hidden = false;
  const bool riding = look.riding && !look.mountCode.empty();

  if (p.actorId == 0) {
    const vantrel::actor::ActorTable* table = renderer_->actorTable();
    if (!table) {
      note("spawn:" + key, "spawn failed for " + key + " (no model table?)");
      return false;
    }
    // Players are always drawn: without their own model row they take the
    // base model's row, and without that the renderer is asked by name alone.
    const vantrel::actor::ModelRow* row = table->findModel(look.refId);
    if (!row) {
      note("player:" + std::to_string(look.refId) + ":",
           "no model row for reference id " + std::to_string(look.refId) + " (first seen on entity " +
               std::to_string(id) + ")");
      row = table->findModel(kBaseModelId);
    }
    p.actorId = renderer_->spawnActor(row ? row->name : std::string());
    if (p.actorId == 0) {
      note("spawn:" + key, "spawn failed for " + key + " (no model table?)");
      return false;
    }
    p.key = key;
    p.equipmentSignature = equipmentSignature(look);
    p.posture = 0;
    if (!look.mountCode.empty()) {
      p.linkedActorId = renderer_->spawnActor(look.mountCode);
      if (p.linkedActorId == 0)
        note("mount:" + look.mountCode,
             "mount " + look.mountCode + " has no model: the rider is drawn on foot");
      p.mountModel = look.mountCode;
      p.parked = !riding && p.linkedActorId != 0;
      if (riding && p.linkedActorId != 0) {
        if (vantrel::render::ActorInstance* self = renderer_->actor(p.actorId))
          self->linkedActor = p.linkedActorId;
        if (vantrel::render::ActorInstance* mount = renderer_->actor(p.linkedActorId))
          mount->linkedActor = p.actorId;
      }
    }
    if (wasDead) p.dead = true;
  } else if (look.equipmentKnown) {
    // Same model: only a changed equipment list is taken.
    const std::string signature = equipmentSignature(look);
    if (signature != p.equipmentSignature) p.equipmentSignature = signature;
  }
  p.posture = riding ? 0 : look.sitting ? 1 : 0;
  return true;
}

}  // namespace vantrel_app
