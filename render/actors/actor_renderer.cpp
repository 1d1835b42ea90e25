#include "render/actors/actor_renderer.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "core/file_bytes.h"

namespace vantrel::render {

namespace {

struct Prop {
  bool isActor = false;
  std::string model;
  int actorId = 0;
  Matrix4 matrix{};
  int value = 0;
};

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out{};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
      out[col * 4 + row] = sum;
    }
  }
  return out;
}

}  // namespace

struct ActorRenderer::Impl {
  std::thread loader;
  std::atomic<bool> tableReady{false};
  mutable std::mutex tableMutex;
  std::unique_ptr<vantrel::actor::ActorTable> table;
  std::vector<uint8_t> tableBytes;
  bool initialized = false;
  int cullWinding = 0;
  bool shineBoost = false;
  std::string webRoot;
  uint64_t textureBudget = 0;
  int nextId = 1;
  std::unordered_map<int, ActorInstance> actors;
  std::unordered_map<int, Prop> props;
  std::unordered_map<std::string, int> modelRefs;

  void joinLoader() {
    if (loader.joinable()) loader.join();
  }
};

ActorRenderer::ActorRenderer() : impl_(std::make_unique<Impl>()) {}

ActorRenderer::~ActorRenderer() {
  shutdown();
}

void ActorRenderer::loadActorTableAsync(const std::string& actorDir) {
  impl_->joinLoader();
  impl_->tableReady.store(false, std::memory_order_release);
  Impl* impl = impl_.get();
  impl_->loader = std::thread([impl, gate = beforeTableRead, path = actorDir + "/actor_table.tsv"] {
    if (gate) gate();
    std::vector<uint8_t> bytes;
    const bool read = vantrel::readFileBytes(path, bytes);
    {
      std::lock_guard<std::mutex> lock(impl->tableMutex);
      impl->tableBytes = std::move(bytes);
      // The rows come with the table reader; a read file stands for a table.
      if (read) impl->table = std::make_unique<vantrel::actor::ActorTable>();
    }
    impl->tableReady.store(true, std::memory_order_release);
  });
}

bool ActorRenderer::actorTableReady() const {
  return impl_->tableReady.load(std::memory_order_acquire);
}

bool ActorRenderer::init(const std::string& actorDir, int) {
  std::error_code ec;
  impl_->initialized = std::filesystem::is_regular_file(actorDir + "/actor_table.tsv", ec);
  return impl_->initialized;
}

bool ActorRenderer::isInitialized() const {
  return impl_->initialized;
}

const vantrel::actor::ActorTable* ActorRenderer::actorTable() const {
  if (!actorTableReady()) return nullptr;
  std::lock_guard<std::mutex> lock(impl_->tableMutex);
  return impl_->table.get();
}

void ActorRenderer::setCullWinding(int winding) {
  impl_->cullWinding = winding;
}

void ActorRenderer::setShineBoost(bool on) {
  impl_->shineBoost = on;
}

void ActorRenderer::setWebRoot(const std::string& root) {
  impl_->webRoot = root;
}

const std::string& ActorRenderer::webRoot() const {
  return impl_->webRoot;
}

void ActorRenderer::setTextureBudget(uint64_t bytes) {
  impl_->textureBudget = bytes;
}

uint64_t ActorRenderer::textureBudget() const {
  return impl_->textureBudget;
}

ActorStats ActorRenderer::stats() const {
  std::lock_guard<std::mutex> lock(impl_->tableMutex);
  ActorStats stats;
  stats.miscCpuBytes = static_cast<int64_t>(impl_->tableBytes.size());
  return stats;
}

int ActorRenderer::spawnActor(const std::string& model) {
  const int id = impl_->nextId++;
  impl_->actors[id].model = model;
  return id;
}

int ActorRenderer::spawn(const ActorSpec& spec) {
  const vantrel::actor::ActorTable* table = impl_->initialized ? actorTable() : nullptr;
  if (table == nullptr) return 0;
  const vantrel::actor::ModelRow* row =
      spec.modelId != 0 ? table->findModel(static_cast<uint32_t>(spec.modelId)) : nullptr;
  if (row == nullptr && !spec.modelName.empty()) row = table->findModelByName(spec.modelName);
  if (row == nullptr) return 0;
  const int id = spawnActor(row->name);
  ActorInstance& a = impl_->actors[id];
  a.scale = spec.scale * row->scalePercent / 100.0f;
  a.bodyShape = spec.bodyShape;
  for (const EquipRequest& item : spec.equipment)
    if (!item.itemName.empty()) a.equipment.push_back(item.itemName);
  return id;
}

int ActorRenderer::spawnDynamic(const std::string& package, const std::vector<std::string>& parts) {
  if (!impl_->initialized || package.empty()) return 0;
  const int id = spawnActor(package);
  impl_->actors[id].equipment = parts;
  return id;
}

void ActorRenderer::setTransform(int id, float x, float y, float z, float yaw) {
  if (ActorInstance* a = actor(id)) {
    a->x = x;
    a->y = y;
    a->z = z;
    a->yaw = yaw;
  }
}

void ActorRenderer::setPosture(int id, int posture) {
  if (ActorInstance* a = actor(id)) a->posture = posture;
}

void ActorRenderer::setDead(int id, bool dead, bool, bool) {
  if (ActorInstance* a = actor(id)) a->dead = dead;
}

#if VANTREL_TEST_HOOKS
void ActorRenderer::setActorTableForTesting(vantrel::actor::ActorTable table) {
  impl_->joinLoader();
  std::lock_guard<std::mutex> lock(impl_->tableMutex);
  impl_->table = std::make_unique<vantrel::actor::ActorTable>(std::move(table));
  impl_->tableReady.store(true, std::memory_order_release);
}
#endif

void ActorRenderer::removeActor(int id) {
  impl_->actors.erase(id);
}

ActorInstance* ActorRenderer::actor(int id) {
  auto it = impl_->actors.find(id);
  return it == impl_->actors.end() ? nullptr : &it->second;
}

const ActorInstance* ActorRenderer::actor(int id) const {
  auto it = impl_->actors.find(id);
  return it == impl_->actors.end() ? nullptr : &it->second;
}

bool ActorRenderer::isReady(int id) const {
  const ActorInstance* a = actor(id);
  return a && a->loaded;
}

bool ActorRenderer::actorWorldMatrix(int id, Matrix4& out) const {
  const ActorInstance* a = actor(id);
  if (!a) return false;
  const float c = std::cos(a->yaw) * a->scale;
  const float s = std::sin(a->yaw) * a->scale;
  out = Matrix4{c, 0.0f, -s, 0.0f, 0.0f, a->scale, 0.0f, 0.0f, s, 0.0f, c, 0.0f, a->x, a->y, a->z, 1.0f};
  return true;
}

void ActorRenderer::setLocomotion(int id, int locomotion) {
  if (ActorInstance* a = actor(id)) a->locomotion = a->controllerLocomotion = locomotion;
}

bool ActorRenderer::playClip(int id, uint32_t clipKind) {
  ActorInstance* a = actor(id);
  if (!a || !a->loaded || !hasClip(id, clipKind)) return false;
  a->lastClip = clipKind;
  a->clipTimeMs = 0.0f;
  ++a->clipsPlayed;
  return true;
}

bool ActorRenderer::hasClip(int id, uint32_t clipKind) const {
  const ActorInstance* a = actor(id);
  if (!a) return false;
  for (uint32_t kind : a->clipKinds) {
    if (kind == clipKind) return true;
  }
  return false;
}

float ActorRenderer::clipLength(int id, uint32_t clipKind) const {
  const ActorInstance* a = actor(id);
  if (!a || !hasClip(id, clipKind)) return 0.0f;
  auto it = a->clipLengthsMs.find(clipKind);
  return it == a->clipLengthsMs.end() ? 0.0f : it->second;
}

std::string ActorRenderer::currentClip(int id) const {
  const ActorInstance* a = actor(id);
  if (!a || a->lastClip < 0) return {};
  return std::to_string(a->lastClip);
}

void ActorRenderer::holdStance(int id) {
  if (ActorInstance* a = actor(id)) a->stanceHeld = true;
}

int ActorRenderer::addProp(const std::string& model) {
  if (model.empty()) return 0;
  const int id = impl_->nextId++;
  Prop& prop = impl_->props[id];
  prop.model = model;
  ++impl_->modelRefs[model];
  return id;
}

int ActorRenderer::addActorProp(const std::string& model) {
  if (model.empty()) return 0;
  const int actorId = spawnActor(model);
  const int id = impl_->nextId++;
  Prop& prop = impl_->props[id];
  prop.isActor = true;
  prop.model = model;
  prop.actorId = actorId;
  return id;
}

int ActorRenderer::propFromActor(int actorId) {
  const ActorInstance* a = actor(actorId);
  if (!a || a->model.empty()) return 0;
  return addProp(a->model);
}

void ActorRenderer::setPropMatrix(int propId, const Matrix4& matrix) {
  auto it = impl_->props.find(propId);
  if (it == impl_->props.end()) return;
  it->second.matrix = matrix;
  ActorInstance* a = it->second.isActor ? actor(it->second.actorId) : nullptr;
  if (a) {
    a->x = matrix[12];
    a->y = matrix[13];
    a->z = matrix[14];
  }
}

void ActorRenderer::setPropInt(int propId, int value) {
  auto it = impl_->props.find(propId);
  if (it != impl_->props.end()) it->second.value = value;
}

const Matrix4* ActorRenderer::propMatrix(int propId) const {
  auto it = impl_->props.find(propId);
  return it == impl_->props.end() ? nullptr : &it->second.matrix;
}

void ActorRenderer::removeProp(int id) {
  auto it = impl_->props.find(id);
  if (it == impl_->props.end()) return;
  if (it->second.isActor) impl_->actors.erase(it->second.actorId);
  impl_->props.erase(it);
}

void ActorRenderer::releaseModel(const std::string& model) {
  auto it = impl_->modelRefs.find(model);
  if (it != impl_->modelRefs.end() && it->second > 0) --it->second;
}

int ActorRenderer::modelReferences(const std::string& model) const {
  auto it = impl_->modelRefs.find(model);
  return it == impl_->modelRefs.end() ? 0 : it->second;
}

bool ActorRenderer::isActorProp(int propId) const {
  auto it = impl_->props.find(propId);
  return it != impl_->props.end() && it->second.isActor;
}

int ActorRenderer::propActor(int propId) const {
  auto it = impl_->props.find(propId);
  return it == impl_->props.end() ? 0 : it->second.actorId;
}

int ActorRenderer::propInt(int propId) const {
  auto it = impl_->props.find(propId);
  return it == impl_->props.end() ? 0 : it->second.value;
}

bool ActorRenderer::playPropClip(int propId, uint32_t clip) {
  if (!isActorProp(propId)) return false;
  const int actorId = propActor(propId);
  if (clip == 7 || clip == 0) {
    setLocomotion(actorId, clip == 7 ? 2 : 0);
    return true;
  }
  setLocomotion(actorId, 0);
  return playClip(actorId, clip);
}

bool ActorRenderer::propBoneMatrix(int propId, const std::string& bone, Matrix4& out) const {
  if (!isActorProp(propId)) return false;
  const int actorId = propActor(propId);
  const ActorInstance* a = actor(actorId);
  if (!a || !a->loaded) return false;
  Matrix4 world;
  actorWorldMatrix(actorId, world);
  if (bone.empty()) {
    out = world;
    return true;
  }
  auto it = a->bones.find(bone);
  if (it == a->bones.end()) return false;
  Matrix4 local = it->second;
  if (a->scale > 0.000001f) {
    for (int i = 12; i < 15; ++i) local[i] /= a->scale;
  }
  out = multiply(world, local);
  return true;
}

void ActorRenderer::shutdown() {
  impl_->joinLoader();
  impl_->initialized = false;
}

std::atomic<bool>& petAnimationSpeedSwitch() {
  static std::atomic<bool> on{true};
  return on;
}

}  // namespace vantrel::render
