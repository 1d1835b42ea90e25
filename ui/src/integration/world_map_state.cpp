#include "ui/src/integration/world_map_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rml/dom/element.h"

namespace vantrel::ui {

namespace {

// An area map that can be drawn and projected: a non-negative tile set, an
// extent of some width and height and a picture of some size (a zero extent
// or picture would put every point at an infinite or undefined position).
bool usableArea(const AreaRecord& area) {
  return area.tileSet >= 0 && area.x1 > area.x0 && area.y1 > area.y0 && area.mapWidth > 0 &&
         area.mapHeight > 0;
}

bool usableFloor(const FloorRecord& floor) {
  return floor.tileSize > 0 && floor.width > 0 && floor.height > 0;
}

// Clamps a layer pan: with content wider than the view it stays within
// [low, high], otherwise `centred`.
float clampPan(float pan, bool wider, float low, float high, float centred) {
  return wider ? std::clamp(pan, low, high) : centred;
}

}  // namespace

// --- projection

int WorldMapProjection::layerId() const {
  if (!valid) return -1;
  if (areaMap) return areaMap->id;
  if (floor) return floor->id;
  return -1;
}

rml::Vector2f WorldMapProjection::toScreen(double x, double y) const {
  if (valid && floor) {
    return {float((x - floor->regionXMin) * scale + panX), float((floor->regionYMax + 1 - y) * scale + panY)};
  }
  if (valid && areaMap) {
    return {float((x - areaMap->x0) / (areaMap->x1 - areaMap->x0) * drawnWidth + panX),
            float((areaMap->y1 - y) / (areaMap->y1 - areaMap->y0) * drawnHeight + panY)};
  }
  return {float((x - centreX) * zoom + viewWidth / 2.0), float(viewHeight / 2.0 - (y - centreY) * zoom)};
}

void WorldMapProjection::toWorld(float px, float py, double& x, double& y) const {
  if (valid && floor) {
    x = (px - double(panX)) / scale + floor->regionXMin;
    y = floor->regionYMax + 1 - (py - double(panY)) / scale;
  } else if (valid && areaMap) {
    x = (px - double(panX)) / drawnWidth * (areaMap->x1 - areaMap->x0) + areaMap->x0;
    y = areaMap->y1 - (py - double(panY)) / drawnHeight * (areaMap->y1 - areaMap->y0);
  } else {
    x = (px - viewWidth / 2.0) / zoom + centreX;
    y = centreY - (py - viewHeight / 2.0) / zoom;
  }
}

bool WorldMapProjection::contains(double x, double y) const {
  if (valid && floor)
    return x >= floor->regionXMin && x <= floor->regionXMax + 1 && y >= floor->regionYMin &&
           y <= floor->regionYMax + 1;
  if (valid && areaMap) return x >= areaMap->x0 && x <= areaMap->x1 && y >= areaMap->y0 && y <= areaMap->y1;
  return true;
}

float WorldMapProjection::pixelScale() const {
  if (valid && floor) return drawnWidth / floor->width;
  if (valid && areaMap) return drawnWidth / areaMap->mapWidth;
  return 1;
}

// --- the state

WorldMapState& worldMapState() {
  static WorldMapState state;
  return state;
}

WorldMapState& fortressMapState() {
  static WorldMapState state;
  return state;
}

rml::ObserverPtr<rml::Element>& worldMapCaptureSlot() {
  static rml::ObserverPtr<rml::Element> slot;
  return slot;
}

void WorldMapState::selectLayer(int newLayer) {
  layer = newLayer;
  recentre = true;
  layerPanSet = false;
  if (layer < 0) zoom = 32;
  layerZoom = 1;
  highlight.index = -1;
  highlight.present = false;
  ++changeCount;
}

void WorldMapState::markChanged() {
  ++changeCount;
  recentre = true;
  layerPanSet = false;
}

const FloorRecord* WorldMapState::findLayerEntry(int id) const {
  if (id == 99999) return currentFloor.id == 99999 ? &currentFloor : nullptr;
  if (id > 2000 && data) return data->findFloor(id);
  return nullptr;
}

void WorldMapState::fitView() {
  const float w = viewWidth, h = viewHeight;
  WorldMapProjection result;
  result.viewWidth = w;
  result.viewHeight = h;
  const AreaRecord* area = layer >= 0 && data ? data->findAreaMap(layer) : nullptr;
  if (area && !usableArea(*area)) area = nullptr;
  const FloorRecord* floor = area ? nullptr : findLayerEntry(layer);
  if (floor && !usableFloor(*floor)) floor = nullptr;

  if (area && w > 0 && h > 0) {
    if (fitAreaMap) layerZoom = std::min(w / area->mapWidth, h / area->mapHeight);
    const float dw = layerZoom * area->mapWidth, dh = layerZoom * area->mapHeight;
    double fx = 0.5, fy = 0.5;
    if (known && !inDungeon && x >= area->x0 && x <= area->x1 && y >= area->y0 && y <= area->y1) {
      fx = (x - area->x0) / (area->x1 - area->x0);
      fy = (area->y1 - y) / (area->y1 - area->y0);
    }
    float panX = layerPanSet ? layerPanX : float(w / 2 - fx * dw);
    float panY = layerPanSet ? layerPanY : float(h / 2 - fy * dh);
    panX = clampPan(panX, dw > w, w - dw, 0, (w - dw) / 2);
    panY = clampPan(panY, dh > h, h - dh, 0, (h - dh) / 2);
    layerPanX = panX;
    layerPanY = panY;
    layerPanSet = true;
    result.valid = true;
    result.areaMap = area;
    result.panX = panX;
    result.panY = panY;
    result.drawnWidth = dw;
    result.drawnHeight = dh;
    result.zoom = zoom;
  } else if (!area && floor && w > 0 && h > 0) {
    const float s = layerZoom;
    const float dw = s * floor->width, dh = s * floor->height;
    const float scale = s * floor->tileSize;
    double focusX = dw / 2.0, focusY = dh / 2.0;
    if (known && inDungeon && floor->id != 99999 && (dungeonId == 0 || dungeonId == floor->id) &&
        x >= floor->regionXMin && x <= floor->regionXMax + 1 && y >= floor->regionYMin &&
        y <= floor->regionYMax + 1) {
      focusX = (x - floor->regionXMin) * scale;
      focusY = (floor->regionYMax + 1 - y) * scale;
    }
    float panX = layerPanSet ? layerPanX : float(w / 2 - focusX);
    float panY = layerPanSet ? layerPanY : float(h / 2 - focusY);
    if (floor->id != 99999) {
      const float mL = floor->marginLeft * s, mR = floor->marginRight * s;
      const float mT = floor->marginTop * s, mB = floor->marginBottom * s;
      panX = clampPan(panX, w < dw - mL - mR, w - dw + mR, -mL, (w - (dw - mL - mR)) / 2 - mL);
      panY = clampPan(panY, h < dh - mT - mB, h - dh + mB, -mT, (h - (dh - mT - mB)) / 2 - mT);
    }
    layerPanX = panX;
    layerPanY = panY;
    layerPanSet = true;
    result.valid = true;
    result.floor = floor;
    result.scale = scale;
    result.panX = panX;
    result.panY = panY;
    result.drawnWidth = dw;
    result.drawnHeight = dh;
    result.zoom = zoom;
  } else {
    if (!area && !floor && layer != 99999) layer = -1;
    const double midX = (boundsMinX + boundsMaxX) / 2, midY = (boundsMinY + boundsMaxY) / 2;
    double cx = centreX, cy = centreY;
    if (recentre) {
      const bool onField = known && !inDungeon;
      cx = onField ? x : midX;
      cy = onField ? y : midY;
    }
    const double halfWidth = w / 2.0 / zoom, halfHeight = h / 2.0 / zoom;
    cx = 2 * halfWidth < boundsMaxX - boundsMinX
             ? std::clamp(cx, boundsMinX + halfWidth, boundsMaxX - halfWidth)
             : midX;
    cy = 2 * halfHeight < boundsMaxY - boundsMinY
             ? std::clamp(cy, boundsMinY + halfHeight, boundsMaxY - halfHeight)
             : midY;
    if (!recentre) {
      centreX = cx;
      centreY = cy;
    }
    result.centreX = cx;
    result.centreY = cy;
    result.zoom = zoom;
  }
  if (!(result == fit)) {
    fit = result;
    ++changeCount;
  }
}

// --- pointer protocol

void worldMapPointerDown(float x, float y, float threshold) {
  WorldMapPointer& p = worldMapState().pointer;
  if (!p.pressed) return;
  p.threshold = threshold;
  rml::Vector2f point{x, y};
  if (rml::Element* element = worldMapCaptureSlot().get(); element && element->Project(point))
    p.pressInside = true;
  p.pressX = p.lastX = point.x;
  p.pressY = p.lastY = point.y;
}

void worldMapPointerMove(float x, float y) {
  WorldMapState& state = worldMapState();
  WorldMapPointer& p = state.pointer;
  if (!p.pressed) return;
  rml::Vector2f point{x, y};
  float scale = 1;
  if (p.pressInside) {
    rml::Element* element = worldMapCaptureSlot().get();
    if (!element || !element->Project(point)) return;
  } else {
    scale = p.scale > 0 ? p.scale : 1;
  }
  if (p.locked) {
    p.lastX = point.x;
    p.lastY = point.y;
    return;
  }
  const float s = scale * state.dpRatio;
  const float dx = (point.x - p.lastX) / s, dy = (point.y - p.lastY) / s;
  if (!state.fit.hasLayer()) {
    if (state.recentre) {
      state.centreX = state.fit.centreX;
      state.centreY = state.fit.centreY;
      state.recentre = false;
    }
    state.centreX -= dx / state.zoom;
    state.centreY += dy / state.zoom;
  } else {
    if (!state.layerPanSet) {
      state.layerPanX = state.fit.panX;
      state.layerPanY = state.fit.panY;
    }
    state.layerPanX += dx;
    state.layerPanY += dy;
    state.layerPanSet = true;
  }
  ++state.changeCount;
  p.lastX = point.x;
  p.lastY = point.y;
  if (std::abs(point.x - p.pressX) / s + std::abs(point.y - p.pressY) / s > p.threshold) p.dragged = true;
}

void worldMapPointerRelease() {
  worldMapState().pointer.pressed = false;
  worldMapCaptureSlot() = rml::ObserverPtr<rml::Element>();
}

void worldMapLockPan(bool locked, int value) {
  WorldMapPointer& p = worldMapState().pointer;
  p.locked = locked;
  p.lockValue = locked ? value : 0;
  if (locked) p.dragged = true;
}

// --- geometry for the window

rml::Vector2f placeScreenPosition(const WorldMapProjection& projection, const WorldMapData& data,
                                  const MarkRecord& place) {
  // The place's own position: its pivot (when set) is projected and the
  // top-left corner kept at the pivot's distance in dp.
  auto own = [&](const MarkRecord& mark) {
    const float ax = mark.hasPivot ? mark.pivotX : mark.offsetX;
    const float ay = mark.hasPivot ? mark.pivotY : mark.offsetY;
    rml::Vector2f p = projection.toScreen(mark.regionX + ax / 32.0, mark.regionY + 1 - ay / 32.0);
    if (mark.hasPivot) {
      p.x += mark.offsetX - mark.pivotX;
      p.y += mark.offsetY - mark.pivotY;
    }
    return p;
  };
  if (place.anchorId != 0) {
    for (const MarkRecord& other : data.marks) {
      if (&other == &place || other.id != place.anchorId || !other.isIcon || other.layer != place.layer ||
          other.regionX != place.regionX || other.regionY != place.regionY)
        continue;
      rml::Vector2f p = own(other);
      p.x += float((place.regionX - other.regionX) * 32 + place.offsetX - other.offsetX);
      p.y += float(place.offsetY - other.offsetY - (place.regionY - other.regionY) * 32);
      return p;
    }
  }
  return own(place);
}

bool isClosedArea(double x, double y) {
  return (x >= 46 && x < 58 && y >= 84 && y < 96.3) || (x >= 55.5 && x < 77 && y >= 70.9 && y < 90);
}

WorldMapRect mapBounds(const WorldMapRect& rect, const std::vector<WorldMapRect>& rects,
                       const std::vector<int>& tiles) {
  WorldMapRect out = rect;
  auto grow = [&](double minX, double minY, double maxX, double maxY) {
    out.minX = std::min(out.minX, minX);
    out.minY = std::min(out.minY, minY);
    out.maxX = std::max(out.maxX, maxX);
    out.maxY = std::max(out.maxY, maxY);
  };
  for (const WorldMapRect& r : rects) grow(r.minX, r.minY, r.maxX, r.maxY);
  for (int key : tiles) {
    const double tx = key & 0xFF, ty = key >> 8;
    grow(tx, ty, tx + 1, ty + 1);
  }
  return out;
}

float mapBadgeWidth(int n) {
  int digits = 1;
  for (long long v = std::llabs(n); v >= 10; v /= 10) ++digits;
  return std::max(5.0f * digits + 6, 12.0f);
}

rml::Rect mapListRowRect(int rows, int row, float x, float y, float width, float height) {
  const float listHeight = rows * 22.0f;
  const float left = std::max(std::min(x + 10, width - 155 - 2), 2.0f);
  const float top = std::max(std::min(y - listHeight / 2, height - listHeight - 2), 2.0f) + row * 22.0f;
  return {left, top, 155, 22};
}

}  // namespace vantrel::ui
