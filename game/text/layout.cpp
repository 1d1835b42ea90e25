#include "game/text/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::game {
namespace {

constexpr float kCellWidth = 21 * 0.94f;
constexpr float kCellHeight = 27 * 0.94f;

bool overlaps(float x, float y, float w, float h, const Edges& r) {
  return x < r.right && x + w > r.left && y < r.bottom && y + h > r.top;
}

}  // namespace

LayoutMetrics uiMetrics(float widthPx, float heightPx, Edges insetsPx, float scale) {
  LayoutMetrics m;
  if (!(scale > 0)) scale = std::clamp(std::min(widthPx, heightPx) / 412.0f, 1.0f, 4.0f);
  m.scale = scale;
  m.width = widthPx / scale;
  m.height = heightPx / scale;
  m.insetLeft = std::max(insetsPx.left, 0.0f) / scale;
  m.insetTop = std::max(insetsPx.top, 0.0f) / scale;
  const float right = std::max(insetsPx.right, 0.0f) / scale;
  const float bottom = std::max(insetsPx.bottom, 0.0f) / scale;
  m.safeWidth = std::max(m.width - m.insetLeft - right, 0.0f);
  m.safeHeight = std::max(m.height - m.insetTop - bottom, 0.0f);
  return m;
}

Rect sheetFrameRect(float width, float height, float leftInset, float rightInset, float minWidth,
                    float widthFraction) {
  const float left = leftInset + 8;
  const float right = rightInset + 8;
  Rect r;
  if (height <= 500 || width <= 900) {
    const float available = std::max(width - left - right, 0.0f);
    r.w = std::min({available, 960.0f, std::max(width * widthFraction, minWidth)});
    r.x = std::round((available - r.w) * 0.5f + left);
    r.y = height * 0.075f;
    r.h = height * 0.85f;
  } else {
    const float side = (width - std::min(width * 0.8f, 960.0f)) * 0.5f;
    r.x = std::max(side, left);
    r.w = width - r.x - std::max(side, right);
    r.h = std::min(height * 0.8f, 600.0f);
    r.y = (height - r.h) * 0.5f;
  }
  return r;
}

float roundToFraction(float value, float scale) {
  return std::round(value * scale) / scale;
}

Rect noticeBoxRect(const Rect& area, float anchorTop, float anchorHeight) {
  Rect r;
  r.w = std::min(area.w - 16, 300.0f);
  r.h = 92;
  r.y = anchorTop + anchorHeight + 6;
  r.x = area.x + area.w * 0.5f - r.w * 0.5f;
  if (area.x + area.w - 8 - r.w < r.x) {
    r.x = area.x + area.w - 8 - r.w;
  } else if (area.x + 8 > r.x) {
    r.x = area.x + 8;
  }
  return r;
}

Rect sideBoxRect(const Rect& area) {
  Rect r;
  r.w = std::min(area.w - 8, 360.0f);
  r.x = area.x + area.w - 4 - r.w;
  r.y = area.y + 4;
  r.h = std::max(area.h - 8, 120.0f);
  return r;
}

int iconGridColumns(float width, float scale) {
  const double columns = std::floor((width / (std::max(scale, 0.1f) * 0.94) + 1) / 21);
  return int(std::clamp(std::isfinite(columns) ? columns : 4.0, 4.0, 18.0));
}

int iconGridRows(int first, int second, int columns) {
  const int d = std::max(columns, 1);
  const auto rowsOf = [d](int count) { return (std::max(count, 0) + d - 1) / d; };
  return rowsOf(first) + rowsOf(second);
}

Offset iconCellOffset(int index, int columns, int rowOffset) {
  const int d = std::max(columns, 1);
  return {float(index % d) * kCellWidth, float(rowOffset + index / d) * kCellHeight};
}

std::optional<Rect> HudMetrics::find(std::string_view id) const {
  for (const HudElement& e : elements)
    if (e.id == id) return e.rect;
  return std::nullopt;
}

HudMetrics hudMetrics(const LayoutMetrics& m, int buttonCount) {
  HudMetrics hud;
  const float margin = std::max(m.hudMargin, 0.0f);
  const float lx = m.insetLeft + margin;
  const float uw = std::max(m.safeWidth - 2 * margin, 0.0f);
  const float rs = m.width - uw - lx;
  const float t = m.insetTop;
  const float bi = m.height - m.safeHeight - t;
  const float p = m.width - rs;
  const float rightInset = std::max(m.width - m.insetLeft - m.safeWidth, 0.0f);

  const float fit = std::min(uw / 700, m.safeHeight / 380);
  const float factor = m.hudScaleFactor > 0 ? std::clamp(m.hudScaleFactor, 0.7f, 1.1f) : 0.85f;
  const float s = std::round(std::max(std::min(fit, factor), 0.7f) * 1000) / 1000;
  const float c = s * std::clamp(m.height * 0.20859534f / 132, 0.592308f, 1.0f);
  const float z = m.buttonFactor > 0 ? m.buttonFactor : 1;
  const float f = m.joystickFactor > 0 ? m.joystickFactor : 1;
  const int n = std::clamp(buttonCount, 0, 10);

  const float rm = m.width - (rightInset / 2 + margin);
  const float r = rm - 8 * s;
  const float b = m.height - bi - 10 * s;
  const float y = m.height - bi - 24 * s;
  const float mapW = std::ceil(130 * c);
  const float mapH = std::ceil(132 * c);
  const float i = rm - 6 * s - mapW - 52 * s;
  const float sz = s * z;

  hud.scale = s;
  hud.minimapUnit = c;
  hud.left = lx;
  hud.top = t;
  hud.usableWidth = uw;
  hud.rightSpace = rs;
  hud.bottomInset = bi;
  hud.rightEdge = p;
  hud.width = m.width;
  hud.height = m.height;
  hud.safeHeight = m.safeHeight;
  hud.liftContextRow = m.liftContextRow;
  hud.shiftBuffGrid = m.shiftBuffGrid;
  hud.buffColumns = iconGridColumns(224 * s, s);
  hud.chatRightLimit = p - (292 * z + 60) * s;

  auto& e = hud.elements;
  const auto add = [&e](std::string_view id, float x, float yy, float w, float h) {
    e.push_back({id, {x, yy, w, h}});
  };
  add("plate", lx + 4 * s, t + 4 * s, 224 * s, 60 * s);
  add("portrait", lx + 8 * s, t + 7 * s, 42 * s, 42 * s);
  add("pvp", lx + 232 * s, t + 4 * s, 44 * s, 44 * s);
  add("fort-info", lx, t + 68 * s, 24 * s, 24 * s);
  add("battle-grade", lx, t + 96 * s, 24 * s, 24 * s);
  const float targetX = std::max(lx + 324 * s, m.width / 2) - 92 * s;
  add("target", targetX, t, 184 * s, 48 * s);
  add("target-wide", std::max(lx + 350 * s, m.width / 2) - 118 * s, t, 236 * s, 48 * s);
  add("target-corner", targetX + 151 * s, t + 5 * s, 28 * s, 28 * s);
  const float mapX = rm - 2 * s - 130 * c;
  const float mapY = t + 2 * s;
  add("minimap", mapX, mapY, 130 * c, 132 * c);
  add("minimap-dial", mapX + 14 * c, mapY + 16 * c, 105 * c, 105 * c);
  add("menu", i, t + 2 * s, 52 * s, 52 * s);
  add("hunt", i - 40 * s, t + 2 * s, 36 * s, 36 * s);
  add("bug", i - 80 * s, t + 2 * s, 36 * s, 36 * s);
  add("comp0", i - 120 * s, t + 2 * s, 36 * s, 36 * s);
  add("comp1", i - 160 * s, t + 2 * s, 36 * s, 36 * s);
  add("minimap-toggle", i + 16 * s, t - 34 * s + mapH, 36 * s, 36 * s);
  add("status", p - 146 * s, t + 6 * s + mapH, 144 * s, 13 * s);
  add("status-alt", rm - 38 * s - mapW / 2 - 144 * s, t + 4 * s + mapH, 144 * s, 13 * s);
  add("quest", p - 202 * s, std::max(t + 115 * s, t + 6 * s + mapH + 27 * s), 200 * s, 25 * s);
  const float expHeight = std::max(12 * s, 11.0f);
  add("expbar", lx + 8, m.height - bi / 2 - 4 * s - expHeight, m.width - lx - rs - 16, expHeight);
  add("attack", r - 84 * sz, b - 84 * sz, 84 * sz, 84 * sz);
  static constexpr std::string_view kSlots[10] = {"slot0", "slot1", "slot2", "slot3", "slot4",
                                                  "slot5", "slot6", "slot7", "slot8", "slot9"};
  for (int k = 0; k < n; ++k)
    add(kSlots[k], r - ((3 - k % 4) * 50 + 136) * sz, b - ((2 - k / 4) * 50 + 60) * sz, 44 * sz, 44 * sz);
  add("tsel", r - 64 * sz, b - 160 * sz, 44 * sz, 44 * sz);
  add("bottg", r - 62 * sz, b - 206 * sz, 40 * sz, 40 * sz);
  add("utarget", r - 332 * sz, b - 158 * sz, 40 * sz, 40 * sz);
  add("imbue", r - 332 * sz, b - 108 * sz, 40 * sz, 40 * sz);
  add("page", r - 332 * sz, b - 58 * sz, 40 * sz, 40 * sz);
  static constexpr std::string_view kContext[3] = {"ctx0", "ctx1", "ctx2"};
  const float lift = m.liftContextRow ? 42 : 0;
  for (int k = 0; k < 3; ++k)
    add(kContext[k], r - (140 + 52 * k) * sz, b - (lift + 214) * sz, 48 * sz, 48 * sz);
  static constexpr std::string_view kWeaponSwap[4] = {"wsw0", "wsw1", "wsw2", "wsw3"};
  for (int k = 0; k < 4; ++k)
    add(kWeaponSwap[k], r - ((3 - k) * 50 + 132) * sz, b - 202 * sz, 36 * sz, 36 * sz);
  add("joystick", lx + 28 * s, y - (120 * f + 12) * s, 120 * f * s, 120 * f * s);
  add("stick-area", lx, t + 0.35f * m.safeHeight, 0.4f * uw, 0.65f * m.safeHeight);
  add("chat", lx + (120 * f + 38) * s, y - 50 * s, 44 * s, 44 * s);
  const float chatX = lx + (120 * f + 88) * s;
  const float chatW = std::max(std::min(288 * s, hud.chatRightLimit - chatX), 0.0f);
  add("chatbox", chatX, y - 56 * s, chatW, 56 * s);
  add("guide", chatX, y - 116 * s, chatW, 56 * s);
  add("buffs", lx + 4 * s, t + 68 * s, 0, 0);
  add("inner", lx + 4 * s, t + 4 * s, uw - 8 * s, m.safeHeight - 8 * s);

  // Party frames: the largest scale whose full panel of seven rows (176 x k)
  // still clears the joystick.
  hud.partyX = lx + 4 * s;
  hud.partyTop = t + 68 * s;
  hud.partyScale = 0.6f;
  for (float k : {1.0f, 0.9f, 0.8f, 0.7f, 0.6f}) {
    if (y - (120 * f + 12) * s - 8 * s >= 176 * s * k + hud.partyTop) {
      hud.partyScale = k;
      break;
    }
  }
  hud.partyRowWidth = 122 * s * hud.partyScale;
  hud.partyFirstRow = 40 * s * hud.partyScale;
  hud.partyRowPitch = 44 * s * hud.partyScale;
  return hud;
}

Rect iconGridRect(const HudMetrics& hud, int rows) {
  const float s = hud.scale;
  const Rect anchor = hud.find("buffs").value_or(Rect{});
  Rect r;
  r.x = anchor.x + (hud.shiftBuffGrid ? 24 * s : 0);
  r.y = anchor.y + 4 * s;
  if (rows > 0) {
    r.w = float((hud.buffColumns - 1) * 21 + 20) * 0.94f * s;
    r.h = float((rows - 1) * 27 + 24) * 0.94f * s;
  }
  return r;
}

MinimapDock minimapDockRects(const HudMetrics& hud, bool extended, bool minimapHidden) {
  const float s = hud.scale;
  const Rect map = hud.find("minimap").value_or(Rect{});
  const float centre = map.w >= 80 * s ? map.x + map.w / 2 : map.x + map.w - 40 * s;
  MinimapDock dock;
  dock.dock = {centre - 40 * s, map.y + map.h + 3 * s, 80 * s, 24 * s};
  dock.channelBox = {centre - 32 * s, dock.dock.y + dock.dock.h + 3 * s, 64 * s, 18 * s};
  const float below = minimapHidden ? 0 : (extended ? 21 : 0) + 27;
  dock.questTop = std::max(hud.top + 115 * s, hud.top + 6 * s + std::ceil(132 * hud.minimapUnit) + below * s);
  return dock;
}

ScaleSteps scaleSteps(int count) {
  const float first = count <= 2 ? 1.0f : count <= 4 ? 0.88f : count <= 6 ? 0.76f : 0.66f;
  ScaleSteps steps{first};
  for (float s : {1.0f, 0.9f, 0.8f, 0.7f, 0.6f})
    if (s < first - 0.05f) steps.push_back(s);
  steps.push_back(0.5f);
  return steps;
}

std::vector<Edges> solidRects(std::span<const Edges> rects) {
  std::vector<Edges> out;
  out.reserve(rects.size());
  for (const Edges& r : rects)
    if (r.right > r.left && r.bottom > r.top) out.push_back(r);
  return out;
}

namespace {

ScaleSteps candidateScales(const StackedPanelRequest& q, int rows) {
  return q.scales.empty() ? scaleSteps(rows) : q.scales;
}

// One scan: every scale of scaleSteps(rows) not below minScale, tops from
// startTop downward and lefts from the preferred x rightward, both in steps of
// 2 dp; the first spot free of every obstacle wins.
Placement scan(const StackedPanelRequest& q, int rows, const std::vector<Edges>& obstacles, float minScale,
               float rightLimit, float startTop) {
  const float leftLimit = std::round(q.preferredX);
  for (float s : candidateScales(q, rows)) {
    if (s < minScale) continue;
    const float w = std::ceil(122 * s);
    const float h = std::ceil(float((rows - 1) * 44 + 40) * s);
    // Doubles: a step of 2 never vanishes in the rounding of a large value.
    for (double yy = std::round(startTop); yy + h <= q.bottomLimit; yy += 2) {
      const float y = float(yy);
      for (double xx = leftLimit; xx + w <= rightLimit; xx += 2) {
        const float x = float(xx);
        const Edges* hit = nullptr;
        for (const Edges& o : obstacles) {
          if (overlaps(x, y, w, h, o)) {
            hit = &o;
            break;
          }
        }
        if (!hit) {
          Placement p;
          p.left = x;
          p.top = y;
          p.right = x + w;
          p.bottom = y + h;
          p.scale = s;
          p.rows = rows;
          p.found = true;
          return p;
        }
        // Stepping right only helps past a narrow obstacle that starts left
        // of the panel's column.
        if (hit->left >= leftLimit || hit->right >= leftLimit + 122) break;
      }
    }
  }
  return {};
}

std::vector<Edges> gather(const StackedPanelRequest& q, std::initializer_list<int> lists) {
  std::vector<Edges> all;
  for (int k : lists) {
    const std::vector<Edges> solid = solidRects(q.obstacles[k]);
    all.insert(all.end(), solid.begin(), solid.end());
  }
  return all;
}

// Stages 1 to 4 for `rows` rows.
Placement searchRows(const StackedPanelRequest& q, int rows) {
  const ScaleSteps steps = candidateScales(q, rows);
  if (steps.empty()) return {};
  const float minScale = std::min(steps.front(), 0.7f * q.baseScale) - 1e-4f;
  const std::vector<Edges> all = gather(q, {0, 1, 2});
  Placement p = scan(q, rows, all, minScale, std::min(q.outerRight, q.preferredRight), q.preferredTop);
  if (p.found) return p;
  p = scan(q, rows, all, minScale, q.outerRight, q.preferredTop);
  if (p.found) return p;
  const float anyScale = -std::numeric_limits<float>::infinity();
  for (const std::vector<Edges>& obstacles : {gather(q, {0, 2}), gather(q, {0})}) {
    p = scan(q, rows, obstacles, anyScale, q.outerRight, q.preferredTop);
    if (p.found) return p;
    if (q.preferredTop > q.upperTop) {
      p = scan(q, rows, obstacles, anyScale, q.outerRight, q.upperTop);
      if (p.found) return p;
    }
  }
  return {};
}

}  // namespace

Placement placeStackedPanel(const StackedPanelRequest& q) {
  const int rows = std::clamp(q.rows, 1, 7);
  Placement p = searchRows(q, rows);
  if (p.found) return p;
  if (q.allowFewerRows) {
    for (int shown = rows - 1; shown >= 1; --shown) {
      p = searchRows(q, shown);
      if (!p.found) continue;
      p.rows = rows;
      p.fewerRows = 1;
      p.rowsShown = shown;
      p.rowsLeftOut = rows - shown;
      return p;
    }
  }
  const ScaleSteps steps = candidateScales(q, rows);
  const float s = steps.empty() ? 1.0f : steps.back();
  p = {};
  p.left = std::round(q.preferredX);
  p.top = std::round(q.preferredTop);
  p.right = p.left + std::ceil(122 * s);
  p.bottom = p.top + std::ceil(float((rows - 1) * 44 + 40) * s);
  p.scale = s;
  p.rows = rows;
  p.forced = 1;
  p.found = true;
  return p;
}

double placementRank(const Placement& p) {
  if (!p.found || p.forced) return std::numeric_limits<double>::infinity();
  const double side = p.rowsShown >= 0 ? 2 : p.fewerRows ? 1 : 0;
  return std::round((1.0 - double(p.scale)) * 1000) * 10000 + double(p.rowsLeftOut) * 10'000'000 +
         side * 1'000'000'000 + std::max(std::round(double(p.top)), 0.0);
}

std::optional<Placement> PlacementCache::reuse(const StackedPanelRequest& q,
                                               const Placement* candidate) const {
  if (!stored_) return std::nullopt;
  const Placement& p = stored_->placement;
  if (!p.found || p.forced || p.rows != std::clamp(q.rows, 1, 7) || stored_->preferredX != q.preferredX ||
      stored_->preferredTop != q.preferredTop)
    return std::nullopt;
  if (candidate && placementRank(p) > placementRank(*candidate)) return std::nullopt;
  for (const Edges& o : gather(q, {0, 1, 2}))
    if (overlaps(p.left, p.top, p.right - p.left, p.bottom - p.top, o)) return std::nullopt;
  return p;
}

void PlacementCache::store(const Placement& placement, const StackedPanelRequest& q) {
  stored_ = Stored{placement, q.preferredX, q.preferredTop};
}

Rect placeMenuBox(const MenuBoxRequest& q) {
  const float w = 170 * q.scale;
  const float h = q.height;
  const float m = q.margin;
  const float maxLeft = std::max(q.areaWidth - w - m, m);
  const float maxTop = std::max(q.areaHeight - h - m, m);
  const float prefLeft = std::clamp(q.anchor.x - q.gap - w, m, maxLeft);
  const float prefTop = std::clamp(q.anchor.y, m, maxTop);
  const auto candidates = [](float preferred, float low, float high, float step) {
    std::vector<float> out{preferred};
    for (double v = low; v <= high; v += step) out.push_back(float(v));
    out.push_back(high);
    return out;
  };
  const std::vector<float> lefts =
      candidates(prefLeft, m, maxLeft, std::max(std::round(q.areaWidth / 120), 8.0f));
  const std::vector<float> tops =
      candidates(prefTop, m, maxTop, std::max(std::round(q.areaHeight / 90), 6.0f));
  const auto area = [](double l, double t, double r, double b, const Rect& o) {
    const double iw = std::min(r, double(o.x) + o.w) - std::max(l, double(o.x));
    const double ih = std::min(b, double(o.y) + o.h) - std::max(t, double(o.y));
    return iw > 0 && ih > 0 ? iw * ih : 0.0;
  };
  bool have = false;
  double bestScore = 0, bestDistance = 0;
  Rect best{prefLeft, prefTop, w, h};
  for (float top : tops) {
    for (float left : lefts) {
      const double l = double(left) - m, t = double(top) - m, r = double(left) + w + m,
                   b = double(top) + h + m;
      double score = area(l, t, r, b, q.anchor);
      for (const Rect& o : q.avoid) score += area(l, t, r, b, o);
      const double distance = std::hypot(double(left) - prefLeft, double(top) - prefTop);
      if (!have || score < bestScore || (score == bestScore && distance < bestDistance)) {
        have = true;
        bestScore = score;
        bestDistance = distance;
        best = {left, top, w, h};
      }
    }
  }
  return best;
}

ChatBoxMetrics chatBoxMetrics(const HudMetrics& hud, const Rect& anchor, std::optional<float> bottomLimit) {
  const bool docked = bottomLimit.has_value();
  const Rect area = hud.find("inner").value_or(Rect{hud.left, hud.top, hud.usableWidth, hud.safeHeight});
  ChatBoxMetrics c;
  Rect& box = c.box;
  box.x = hud.width <= 720 || docked ? anchor.x + 8 : area.x;
  if (docked) {
    box.w = anchor.w - 16;
  } else {
    const float limit = hud.chatRightLimit > box.x ? hud.chatRightLimit : area.x + area.w;
    box.w = std::min(limit - box.x, 540.0f);
  }
  box.w = std::max(box.w, 160.0f);
  float bottom = area.y + area.h;
  if (docked) bottom = std::min(bottom, *bottomLimit - 6);
  box.h = std::clamp(0.66f * hud.height, 200.0f, 360.0f);
  if (docked) box.h = std::min(box.h, std::max(bottom - (anchor.y + 4), 64.0f));
  box.y = bottom - box.h;
  c.textSize = std::clamp(std::round(hud.height * 0.1f), 32.0f, 44.0f);
  if (!docked) c.textSize = std::min(c.textSize, std::max(std::floor((box.h - 124) * 0.5f), 32.0f));
  c.tabWidth = box.w < 260 ? 56 : box.w < 320 ? 64 : 72;
  c.tabColumn = !docked || box.h >= 110;
  c.input = {box.x + 8, box.y + box.h - 8 - 48, box.w - 16, 48};
  const float tabs = c.tabColumn ? c.tabWidth : 0;
  c.messages.x = box.x + 8 + tabs;
  c.messages.y = box.y + 8;
  c.messages.w = std::max(box.w - 16 - tabs, 40.0f);
  c.messages.h = std::max(c.input.y - 8 - c.messages.y, 0.0f);
  return c;
}

}  // namespace vantrel::game
