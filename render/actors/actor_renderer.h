// The actor renderer: characters, monsters, NPCs and props drawn from the actor
// table and the actor packages. A facade over its implementation; the world
// scene holds one for the whole run.
//
// Until the package loader and the drawing are in, the facade keeps the plain
// state of its actors and props (model, pose, bones, clips, locomotion, model
// references), reads the actor table file on its loader thread and answers
// `init` from the actor folder, so its callers run against real answers.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/formats/actor_table.h"

namespace vantrel::assets {
struct WebTable;
}

namespace vantrel::render {

// Column-major 4 x 4 matrix.
using Matrix4 = std::array<float, 16>;

// The renderer's memory statistics.
struct ActorStats {
  int64_t textureGpuBytes = 0;
  int64_t vertexGpuBytes = 0;
  int64_t clipCpuBytes = 0;
  int64_t miscCpuBytes = 0;
  // Texture and model loading of the actors.
  uint32_t texturesPending = 0;
  uint32_t texturesReady = 0;
  uint32_t texturesMissing = 0;
  uint32_t modelsPending = 0;
  uint32_t actorsHidden = 0;  // hidden for want of textures
  uint32_t meshesWithoutTexture = 0;
  uint32_t actorsWithoutModel = 0;
  uint32_t watchdog = 0;
};

// One actor instance as the renderer holds it.
struct ActorInstance {
  std::string model;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float yaw = 0.0f;  // radians about the up axis
  float scale = 1.0f;
  float height = 0.0f;  // the model's height before scaling; 0 unknown
  bool loaded = true;   // the actor's package is resident
  int locomotion = 0;   // 0 stand, 1 walk, 2 run
  int controllerLocomotion = 0;
  std::vector<uint32_t> clipKinds;          // the clip kinds its animation set has
  std::map<uint32_t, float> clipLengthsMs;  // known clip lengths by kind
  int64_t lastClip = -1;                    // the last clip kind played, -1 none
  int clipsPlayed = 0;
  // The running clip's time and length (ms; length 0 unknown) and the times
  // (ms) of its sound events.
  float clipTimeMs = 0.0f;
  float clipLengthMs = 0.0f;
  std::vector<int32_t> clipSoundEvents;
  bool stanceHeld = false;
  int linkedActor = 0;  // mount or rider, 0 none
  std::map<std::string, Matrix4> bones;
  // What it wears (item names of a spawn, part names of a dynamic spawn).
  std::vector<std::string> equipment;
  int bodyShape = -1;  // negative: none
  int posture = 0;     // 0 standing
  bool dead = false;
};

// One worn item of an actor spec.
struct EquipRequest {
  int32_t slot = 0;
  int32_t itemId = 0;  // 0: none
  std::string itemName;
  int32_t extra = 0;
};

// What a caller fills to spawn an actor from the actor table.
struct ActorSpec {
  int32_t modelId = 0;    // model row id; 0 none
  std::string modelName;  // model row name; empty none
  int32_t race = -1;      // negative: no race, sex and variant lookup
  char sex = 0;           // 0 reads as 'm'
  int32_t variant = 0;
  std::vector<EquipRequest> equipment;  // empty: the model's defaults
  float scale = 1.0f;
  int32_t bodyShape = -1;  // the height class; negative none
  std::string animSet;
  bool ruleFilter = false;
  int32_t flags = 0;
  int32_t solidBody = -1;
  bool markMissing = false;
};

class ActorRenderer {
 public:
  ActorRenderer();
  ~ActorRenderer();
  ActorRenderer(const ActorRenderer&) = delete;
  ActorRenderer& operator=(const ActorRenderer&) = delete;

  // Reads "/actor_table.tsv" of the actor folder whole on the loader thread
  // (a load still running is waited for first).
  void loadActorTableAsync(const std::string& actorDir);
  // The loader thread has finished (also when the file was missing).
  bool actorTableReady() const;
  // Initialises over the actor folder; false when it holds no actor table.
  bool init(const std::string& actorDir, int flags);
  bool isInitialized() const;
  // The loaded actor table, null while none is loaded.
  const vantrel::actor::ActorTable* actorTable() const;

  void setCullWinding(int winding);
  void setShineBoost(bool on);
  void setWebRoot(const std::string& root);
  const std::string& webRoot() const;
  // The web source's actor table (rows extending the base table) and a
  // refresh that re-resolves the actors against it.
  void setWebActorTable(std::shared_ptr<const vantrel::assets::WebTable> table) {
    webActorTable = std::move(table);
  }
  void refreshWebActors() { ++webRefreshes; }
  std::shared_ptr<const vantrel::assets::WebTable> webActorTable;
  int webRefreshes = 0;
  // The view settings: texture detail and anisotropy levels, and the radius
  // within which actors are shown (hysteresis keeps the edge from flickering).
  void setTextureDetail(int level) { textureDetail = level; }
  void setTextureAnisotropy(int level) { textureAnisotropy = level; }
  void setViewRadius(float radius, float hysteresis) {
    viewRadius = radius > 0.0f ? radius : 0.0f;
    viewHysteresis = hysteresis < 0.0f ? 100.0f : hysteresis;
  }
  int textureDetail = 1;
  int textureAnisotropy = 4;
  float viewRadius = 0.0f;
  float viewHysteresis = 100.0f;
  void setTextureBudget(uint64_t bytes);
  uint64_t textureBudget() const;
  ActorStats stats() const;

  // Actors.
  int spawnActor(const std::string& model);
  // An actor of a model row (by id, else by name) wearing the items it lists;
  // 0 unless the renderer is initialised, the table loaded and the row known.
  int spawn(const ActorSpec& spec);
  // An actor from a package file and part names, without the table; 0 unless
  // the renderer is initialised and the package named.
  int spawnDynamic(const std::string& package, const std::vector<std::string>& parts);
  // Places an actor (yaw in radians about the up axis); unknown ids are ignored.
  void setTransform(int id, float x, float y, float z, float yaw);
  void setPosture(int id, int posture);
  // The actor lies dead (or stands again); the two flags ask for the death
  // clip and for holding its last frame.
  void setDead(int id, bool dead, bool playClip, bool hold);
  // Removes an actor or a prop by id; unknown ids are ignored.
  void removeActor(int id);
  ActorInstance* actor(int id);
  const ActorInstance* actor(int id) const;
  bool isReady(int id) const;
  // The actor's world matrix from its position, yaw and scale.
  bool actorWorldMatrix(int id, Matrix4& out) const;
  void setLocomotion(int id, int locomotion);
  // Plays the clip of a kind once; false when the actor is not loaded or has
  // no clip of that kind.
  bool playClip(int id, uint32_t clipKind);
  bool hasClip(int id, uint32_t clipKind) const;
  // The length in ms of a clip kind on the actor's model; 0 when the actor is
  // unknown or its model has no such clip.
  float clipLength(int id, uint32_t clipKind) const;
  std::string currentClip(int id) const;
  // The actor's current clip: type, time in ms (wrapped by the clip length
  // when it has one) and the clip's sound event times; false while the actor
  // is unknown, not loaded or plays no clip.
  struct ClipState {
    int32_t type = 0;
    float timeMs = 0.0f;
    std::vector<int32_t> soundEvents;
  };
  bool clipState(int id, ClipState& out) const {
    const ActorInstance* a = actor(id);
    if (a == nullptr || !a->loaded || a->lastClip < 0) return false;
    out.type = static_cast<int32_t>(a->lastClip);
    out.timeMs = a->clipLengthMs > 0.0f ? std::fmod(a->clipTimeMs, a->clipLengthMs) : a->clipTimeMs;
    out.soundEvents = a->clipSoundEvents;
    return true;
  }
  void holdStance(int id);

  // Props: static props share a counted model, actor props own an actor.
  int addProp(const std::string& model);
  int addActorProp(const std::string& model);
  // A static prop showing the actor's model; 0 without an actor or a model.
  int propFromActor(int actorId);
  void setPropMatrix(int propId, const Matrix4& matrix);
  // The prop's world matrix, null for an unknown prop.
  const Matrix4* propMatrix(int propId) const;
  void setPropInt(int propId, int value);
  void removeProp(int id);
  // Drops one reference of the model (never below 0).
  void releaseModel(const std::string& model);
  int modelReferences(const std::string& model) const;
  bool isActorProp(int propId) const;
  int propActor(int propId) const;
  int propInt(int propId) const;
  // Clip 7 runs, clip 0 stands (both true); other clips clear the locomotion
  // and play once. False for an unknown or static prop.
  bool playPropClip(int propId, uint32_t clip);
  // The prop actor's world matrix, times the named bone's matrix (its
  // translation divided by the actor's scale) unless the name is empty.
  bool propBoneMatrix(int propId, const std::string& bone, Matrix4& out) const;
  // The world position of an actor's bone; false while the actor or its
  // skeleton is not loaded.
  bool boneWorldPosition(int, const std::string&, float[3]) const { return false; }

#if VANTREL_TEST_HOOKS
  // Stands in for a loaded table until the table reader is in.
  void setActorTableForTesting(vantrel::actor::ActorTable table);
#endif

  // Called on the loader thread before the table file is read (tests hold
  // the reader here to see a slow disk); empty by default.
  std::function<void()> beforeTableRead;

  // Joins the package worker and frees every GPU resource.
  void shutdown();

  // ---- The world frame's calls ----
  void update(float dt) {
    ++updates;
    lastUpdateDt = dt;
  }
  // 0 stops drawing the actor, 1 draws it again.
  void setShown(int id, int shown) {
    shownState[id] = shown;
  }
  bool isShown(int id) const {
    auto it = shownState.find(id);
    return it == shownState.end() || it->second != 0;
  }
  void setEye(float x, float y, float z) {
    eye[0] = x;
    eye[1] = y;
    eye[2] = z;
  }
  // The brightness every actor is drawn with (the world's darkness), at least 0.
  void setBrightness(float b) {
    brightness = b > 0.0f ? b : 0.0f;
  }
  float brightness = 1.0f;
  // The actor's scaled model height; 0 when unknown.
  float scaledHeight(int id) {
    ActorInstance* a = actor(id);
    return a ? a->height * a->scale : 0.0f;
  }
  // Where the actors stand: (x, y, z, mode) to a height; false for none.
  std::function<bool(float x, float y, float z, int mode, float& out)> groundHeight;
  std::map<int, int> shownState;
  // Actors without a model are drawn as placeholders (a debug switch).
  void setShowPlaceholders(bool on) {
    showPlaceholders = on;
  }
  bool showPlaceholders = false;
  float eye[3] = {0.0f, 0.0f, 0.0f};
  int updates = 0;
  float lastUpdateDt = 0.0f;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide switch of the pets' own animation speed; on unless the
// world scene's set-up turns it off.
std::atomic<bool>& petAnimationSpeedSwitch();

}  // namespace vantrel::render
