#include "app/world/effect_presenters.h"

#include "core/file_bytes.h"

namespace vantrel_app {

const std::vector<EquipEffectRow>* EquipEffectPresenter::rowsFor(const std::string& name) {
  if (localRows) {
    auto local = localRows->find(name);
    if (local != localRows->end()) return &local->second;
  }
  if (webActorDir.empty() || name.size() <= 4) return nullptr;
  auto it = webRows.find(name);
  if (it == webRows.end()) {
    std::vector<EquipEffectRow> rows;
    std::string text;
    const std::string path = webActorDir + "/" + name.substr(0, name.size() - 4) + ".efx";
    if (vantrel::readWholeFile(path, vantrel::kMaxLoadedFileBytes, text) == vantrel::FileReadStatus::ok) {
      forEachTableLine(text, [&rows](std::string_view line) {
        EquipEffectRow row;
        if (parseEquipEffectRow(line, row)) rows.push_back(std::move(row));
      });
    }
    it = webRows.emplace(name, std::move(rows)).first;
  }
  return it->second.empty() ? nullptr : &it->second;
}

}  // namespace vantrel_app
