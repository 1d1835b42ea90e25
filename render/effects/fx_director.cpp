#include "render/effects/fx_director.h"

#include <filesystem>

#include "core/file_bytes.h"
#include "core/log.h"
#include "core/text.h"

namespace vantrel_app {

bool FxDirector::init(const std::string& root, bool) {
  std::error_code ec;
  effects.clear();
  effects.setReady(std::filesystem::is_directory(root, ec));
  codesById.clear();
  std::vector<uint8_t> table;
  skillTableLoaded = effects.ready() && vantrel::readFileBytes(root + "/skillfx.tsv", table);
  if (skillTableLoaded)
    readSkillCodesById(std::string_view(reinterpret_cast<const char*>(table.data()), table.size()),
                       codesById);
  if (effects.ready() && !skillTableLoaded) {
    logPrint(kLogInfo, "VantrelFx",
             "skillfx.tsv missing: only system effects (level up, rings) are available");
  }
  effectBackend.bind(effects.ready() ? &effects : nullptr);
  skillFx.clear();
  skillFx.bind(effects.ready() ? &effects : nullptr);
  ready = effects.ready();
  return ready;
}

void FxDirector::reset() {
  effects.clear();
  skillFx.clear();
  ready = false;
}

void FxDirector::setActorSource(vantrel::render::ActorRenderer* renderer,
                                std::function<uint32_t(int64_t)> resolveActor) {
  actorProps.bind(renderer, std::move(resolveActor));
}

void FxDirector::preloadSkillEffects(const std::vector<std::string>& skills) {
  for (const std::string& skill : skills) effects.preload(skill);
  effects.preload("system/system_levelup");
}

void FxDirector::preloadByIds(const std::vector<double>& ids) {
  if (!ready) return;
  std::vector<std::string> codes;
  for (double id : ids) {
    if (!(id >= 1.0 && id <= 2147483647.0)) continue;
    auto it = codesById.find(static_cast<int32_t>(id));
    if (it != codesById.end()) codes.push_back(it->second);
  }
  preloadSkillEffects(codes);
}

void readSkillCodesById(std::string_view text, std::unordered_map<int32_t, std::string>& codesById) {
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() <= 2 || line.front() != 'K') continue;
    std::vector<std::string_view> fields;
    for (;;) {
      const size_t tab = line.find('\t');
      fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (fields.size() < 5) continue;
    const int32_t id = vantrel::atoiSaturating(fields[4]);
    if (id > 0) codesById[id] = std::string(fields[1]);
  }
}

void FxDirector::ActorProps::bind(vantrel::render::ActorRenderer* renderer,
                                  std::function<uint32_t(int64_t)> resolveActor) {
  renderer_ = renderer;
  resolveActor_ = std::move(resolveActor);
}

uint32_t FxDirector::ActorProps::addProp(const std::string& model) {
  return renderer_ ? static_cast<uint32_t>(renderer_->addProp(model)) : 0;
}

uint32_t FxDirector::ActorProps::addPropFromEntity(int64_t entityId) {
  if (!renderer_ || !resolveActor_) return 0;
  const uint32_t actorId = resolveActor_(entityId);
  if (actorId == 0) return 0;
  return static_cast<uint32_t>(renderer_->propFromActor(static_cast<int>(actorId)));
}

void FxDirector::ActorProps::setPropMatrix(uint32_t propId, const vantrel::render::Matrix4& matrix) {
  if (renderer_) renderer_->setPropMatrix(static_cast<int>(propId), matrix);
}

void FxDirector::ActorProps::setPropInt(uint32_t propId, int value) {
  if (renderer_) renderer_->setPropInt(static_cast<int>(propId), value);
}

void FxDirector::ActorProps::removeProp(uint32_t propId) {
  if (renderer_) renderer_->removeProp(static_cast<int>(propId));
}

void FxDirector::ActorProps::releaseModel(const std::string& model) {
  if (renderer_) renderer_->releaseModel(model);
}

uint32_t FxDirector::ActorProps::addActorProp(const std::string& model) {
  return renderer_ ? static_cast<uint32_t>(renderer_->addActorProp(model)) : 0;
}

bool FxDirector::ActorProps::playPropClip(uint32_t propId, uint32_t clip) {
  return renderer_ && renderer_->playPropClip(static_cast<int>(propId), clip);
}

bool FxDirector::ActorProps::propBoneMatrix(uint32_t propId, const std::string& bone,
                                            vantrel::render::Matrix4& out) {
  return renderer_ && renderer_->propBoneMatrix(static_cast<int>(propId), bone, out);
}

}  // namespace vantrel_app
