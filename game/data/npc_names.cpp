#include "game/data/npc_names.h"

#include "core/json.h"
#include "game/data/text_files.h"
#include "game/settings/number_text.h"

namespace vantrel::game {

using net::Json;

bool NpcNameTable::load(const std::string& path) {
  std::string text;
  if (!readWholeFile(path, text)) return false;
  return parse(text);
}

bool NpcNameTable::parse(std::string_view text) {
  entries_.clear();
  const std::optional<Json> root = Json::parse(text);
  if (!root || root->type != Json::Type::Object) return false;
  for (const auto& [key, value] : root->objectValue) {
    if (value.type != Json::Type::Array || value.arrayValue.empty()) continue;
    const uint32_t id = leadingUint32(key);
    const Json& code = value.arrayValue[0];
    NpcNameEntry& e = entry(id);
    e.codeName = code.type == Json::Type::String ? code.stringValue : std::string();
    const bool hasName = value.arrayValue.size() > 1 && value.arrayValue[1].type == Json::Type::String;
    e.displayName = hasName ? value.arrayValue[1].stringValue : std::string();
  }
  return !entries_.empty();
}

const NpcNameEntry* NpcNameTable::findByCode(std::string_view codeName) const {
  const NpcNameEntry* best = nullptr;
  for (const auto& [id, e] : entries_) {
    if (e.codeName == codeName && (!best || id < best->id)) best = &e;
  }
  return best;
}

NpcNameEntry& NpcNameTable::entry(uint32_t id) {
  NpcNameEntry& e = entries_[id];
  e.id = id;
  return e;
}

const NpcNameEntry* NpcNameTable::find(uint32_t id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

void NpcTalkTarget::open(int32_t entity, uint32_t refId, bool cleared, int32_t fortress, int32_t tax) {
  isOpen = true;
  rolesCleared = cleared;
  fortressId = fortress > 0 ? fortress : 0;
  taxRatio = fortressId > 0 && tax > 0 ? tax : 0;
  entityId = entity;
  npcRefId = refId;
  ++changeCounter;
  ++openCounter;
}

void NpcTalkTarget::reset() {
  ++changeCounter;
  entityId = 0;
  npcRefId = 0;
  isOpen = false;
}

std::string NpcTalkTarget::displayName() const {
  if (!names || !isOpen) return {};
  const NpcNameEntry* e = names->find(npcRefId);
  if (!e) return {};
  return e->displayName.empty() ? e->codeName : e->displayName;
}

void bumpIfDirty(NpcTalkTarget& talk) {
  if (!talk.isOpen) return;
  ++talk.changeCounter;
  talk.isOpen = false;
}

bool isRepairNpc(std::string_view code) {
  if (code.size() <= 3 || !code.starts_with("NPC_")) return false;
  auto has = [code](std::string_view part) { return code.find(part) != std::string_view::npos; };
  for (std::string_view town : {"CH", "WC", "KT", "EU", "CA"}) {
    for (std::string_view kind : {"SMITH", "ARMOR"}) {
      std::string wanted = "NPC_";
      wanted.append(town).append("_").append(kind);
      if (has(wanted)) return true;
    }
  }
  for (std::string_view part : {"NPC_SD_M_AREA_SMITH", "NPC_SD_M_AREA_ARMOR", "NPC_SD_T_AREA_SMITH",
                                "NPC_SD_T_AREA_ARMOR", "_FORTRESS_SMITH"}) {
    if (has(part)) return true;
  }
  return false;
}

bool isTransportRoute(std::string_view a, std::string_view b) {
  auto has = [](std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
  };
  if (has(a, "_FERRY")) return true;
  return has(a, "_FLYSHIP") && has(b, "_FLYSHIP") && (has(a, "_RM_FLYSHIP") || has(b, "_RM_FLYSHIP"));
}

}  // namespace vantrel::game
