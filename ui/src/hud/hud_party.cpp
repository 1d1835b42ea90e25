// The HUD frame update's buff and state cells, the party list's placement in
// free room and the party rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/integration/hud_art_pack.h"

namespace vantrel::ui {
namespace {

std::string gaugeWidth(double gauge) {
  return HudView::formatValue(std::round(gauge * 1000) / 10, 1, "%");
}

game::Edges edgesOf(const game::Rect& r) {
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

}  // namespace

void HudView::updateBuffsAndParty(const HudData& data) {
  // A document that lacked cells at bind time has none to fill.
  if (buffCells.size() == size_t(kCells)) updateBuffCells(data);
  placeParty(data);
  updatePartyRows(data);
}

void HudView::updateBuffCells(const HudData& data) {
  int states = 0;
  for (const HudStatusEffect& state : data.statusEffects) {
    if (states >= kStateCells) break;
    const AbnormalStateRow* row = abnormalStateInfo(state.name);
    if (!row) continue;
    const BuffCell& cell = buffCells[size_t(kBuffCells + states)];
    setShown(cell.cell, true);
    setAttr(cell.picture, "src", std::string(row->icon));
    const float gauge = std::isfinite(state.fraction) ? state.fraction : 0.0f;
    setShown(cell.gauge, gauge > 0);
    if (gauge > 0) setStyle(cell.gaugeWidth, "width", gaugeWidth(gauge));
    ++states;
  }
  for (int j = states; j < kStateCells; ++j) setShown(buffCells[size_t(kBuffCells + j)].cell, false);

  const int buffs = int(std::min(data.selfBuffs.size(), size_t(kBuffCells)));
  for (int m = 0; m < kBuffCells; ++m) {
    const BuffCell& cell = buffCells[size_t(m)];
    setShown(cell.cell, m < buffs);
    if (m >= buffs) continue;
    const HudBuff& buff = data.selfBuffs[size_t(m)];
    setAttr(cell.picture, "iid", std::to_string(buff.refId));
    setShown(cell.frame1, buff.linkKind == 1);
    setShown(cell.frame2, buff.linkKind == 2);
    const float gauge = std::isfinite(buff.fraction) ? buff.fraction : 0.0f;
    setShown(cell.gauge, gauge > 0);
    if (gauge > 0) setStyle(cell.gaugeWidth, "width", gaugeWidth(std::min(gauge, 1.0f)));
  }
  if (buffs != buffCount || states != stateCount) layoutBuffs(buffs, states);
}

void HudView::updatePartyRows(const HudData& data) {
  const int members = int(data.party.size());
  for (int r = 0; r < kPartyRows && size_t(r) < partyRows.size(); ++r) {
    const PartyRowElements& row = partyRows[size_t(r)];
    const bool shown = r < members && r < partyShown;
    setShown(row.row, shown);
    if (!shown) continue;
    const HudPartyMember& member = data.party[size_t(r)];
    const bool face =
        !member.portrait.empty() && currentHudArtPack && currentHudArtPack->find(member.portrait);
    setShown(row.face, face);
    if (face) setAttr(row.face, "src", member.portrait);
    setShown(row.letter, !face);
    setShown(row.china, !member.secondModelSet);
    setShown(row.europe, member.secondModelSet);
    setShown(row.job1, member.jobType == 1);
    setShown(row.job2, member.jobType == 2);
    setShown(row.job3, member.jobType == 3);
    setShown(row.leader, member.isLeader);
    setRml(row.letter, firstCharacter(member.name));
    setRml(row.name, member.name);
    setRml(row.level, member.level >= 1 ? std::to_string(member.level) : std::string());
    const auto fraction = [](float f) { return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f; };
    setStyle(row.hp, "width", formatPercent(double(fraction(member.hpFraction)) * 100));
    setStyle(row.mp, "width", formatPercent(double(fraction(member.mpFraction)) * 100));
    for (size_t q = 0; q < row.buffs.size(); ++q) {
      const bool on = q < member.buffRefIds.size() && member.buffRefIds[q] != -1;
      setShown(row.buffs[q], on);
      if (on) setAttr(row.buffs[q], "iid", std::to_string(member.buffRefIds[q]));
    }
    if (row.row) {
      row.row->SetClass("sel", member.isTarget);
      row.row->SetClass("off", member.dead || member.offline || !member.inRange);
    }
  }
}

void HudView::placeParty(const HudData& data) {
  const float s = layout.scale;
  const int n = int(std::min(data.party.size(), size_t(kPartyRows)));
  if (n == 0) {
    partyShown = 0;
    return;
  }
  const bool quest = (!data.questTitle.empty() || !data.questText.empty()) && !channelPanelShown;
  const game::Rect plate = rect("plate");
  const bool comp0 = data.companionSlots[0].shown, comp1 = data.companionSlots[1].shown;
  char key[160];
  std::snprintf(key, sizeof key, "%d|%.2f|%.2f|%.3f|%d|%d|%d|%d|%d|%.1f", n, double(layout.width),
                double(layout.height), double(s), int(quest), int(minimapHidden), int(data.uniqueNearby),
                int(comp0), int(comp1), double(plate.y));
  if (key == partyKey && partyPlacement.found) {
    partyShown = partyPlacement.rowsShown >= 0 ? partyPlacement.rowsShown : n;
    return;
  }
  partyKey = key;

  game::StackedPanelRequest request;
  request.rows = n;
  request.preferredX = plate.x;
  float anchorY = buffRow.h > 0 ? buffRow.y + buffRow.h + 4 * s : buffRow.y;
  if (layout.shiftBuffGrid) {
    const game::Rect grade = rect("battle-grade");
    anchorY = std::max(anchorY, grade.y + grade.h + 4 * s);
  }
  request.preferredTop = anchorY;
  request.upperTop = plate.y - 4 * s + 56 * s;
  request.bottomLimit = layout.height;
  request.outerRight = layout.width * 0.5f - 8;
  request.preferredRight = request.outerRight;
  request.baseScale = s;
  request.allowFewerRows = true;

  std::vector<game::Edges>& obstacles = request.obstacles[0];
  const auto add = [&obstacles](const game::Rect& r) {
    if (r.w > 0 && r.h > 0) obstacles.push_back(edgesOf(r));
  };
  add(plate);
  add(buffRow);
  add(rect("pvp"));
  if (quest) add(rect("quest"));
  for (std::string_view id : {"joystick", "chat", "chatbox", "attack"}) add(rect(id));
  static constexpr std::string_view kSlotNames[] = {"slot0", "slot1", "slot2", "slot3", "slot4",
                                                    "slot5", "slot6", "slot7", "slot8", "slot9"};
  for (int i = 0; i < slotCount(); ++i) add(rect(kSlotNames[i]));
  add(rect("tsel"));
  add(rect("bottg"));
  if (data.uniqueNearby) add(rect("utarget"));
  add(rect("page"));
  add(rect("imbue"));
  if (data.weaponSwapShown)
    for (std::string_view id : {"wsw0", "wsw1", "wsw2", "wsw3"}) add(rect(id));
  if (minimapHidden) {
    add(rect("minimap-toggle"));
    const game::Rect status = rect("status"), menu = rect("menu");
    add({status.x, menu.y + menu.h + 4 * s, status.w, status.h});
  } else {
    add(rect("minimap"));
  }
  add(rect("menu"));
  add(rect("hunt"));
  if (comp0) add(rect("comp0"));
  if (comp1) add(rect("comp1"));
  // The target card region and the band above the chat strip go apart: the
  // search gives them up before the fixed boxes.
  const float half = layout.width * 0.5f;
  request.obstacles[1].push_back(
      {half - 118 * s, plate.y - 4 * s, half + 118 * s, plate.y - 4 * s + 184 * s});
  const game::Rect strip = rect("chatbox");
  request.obstacles[2].push_back({strip.x, strip.y - 60 * s, strip.x + 288 * s, strip.y});

  const bool low = layout.height < 420;
  for (float step : game::scaleSteps(n))
    if (!low || step <= 0.8f) request.scales.push_back(step * s);

  game::Placement placement = game::placeStackedPanel(request);
  if (partyCacheRows_ == n && partyCacheWidth_ == layout.width && partyCacheHeight_ == layout.height)
    if (std::optional<game::Placement> kept = partyCache_.reuse(request, &placement)) placement = *kept;
  if (!placement.found) {
    partyShown = n;
    return;
  }
  partyCache_.store(placement, request);
  partyCacheRows_ = n;
  partyCacheWidth_ = layout.width;
  partyCacheHeight_ = layout.height;
  partyPlacement = placement;
  partyShown = placement.rowsShown >= 0 ? placement.rowsShown : n;
  const float m = placement.scale;
  place("party", {placement.left, placement.top, 122 * m, 44 * m * kPartyRows});
  setStyle(element("party"), "font-size", formatDp(m));
  for (size_t i = 0; i < partyRows.size() && i < size_t(kPartyRows); ++i)
    setStyle(partyRows[i].row, "top", formatDp(float(i) * 44 * m));
}

}  // namespace vantrel::ui
