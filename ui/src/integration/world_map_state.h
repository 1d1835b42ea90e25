// The record the world map window and the world map element share. Two
// process-wide instances exist: worldMapState (the world map window and its
// desktop twin) and fortressMapState (the fortress war window's map, element
// attribute view="fortress"). The window fills the data pointer, the player
// fields and the marker lists and consumes pending clicks and hit lists; the
// element writes the view size, the fit and the hit lists and rebuilds when
// changeCount moves.
//
// World coordinates are regions (x right, y up); game units convert as
// x / 1920 + 128. View coordinates are dp from the top-left of the element's
// content box; the element multiplies them by dpRatio for pixels.
#pragma once

#include <string>
#include <vector>

#include "rml/observer_ptr.h"
#include "rml/types.h"
#include "ui/src/windows/world_map_data.h"

namespace vantrel::rml {
class Element;
}

namespace vantrel::ui {

// The fit of the view to the shown layer, and the projection between world
// and view coordinates it defines.
struct WorldMapProjection {
  bool valid = false;  // a layer picture (area map or floor) is shown
  float viewWidth = 0, viewHeight = 0;
  double centreX = 0, centreY = 0;  // field map
  float zoom = 32;                  // field map: dp per world unit
  const AreaRecord* areaMap = nullptr;
  const FloorRecord* floor = nullptr;
  float scale = 0;  // floor: dp per floor unit (pixels per unit x layerZoom)
  float panX = 0, panY = 0;
  float drawnWidth = 0, drawnHeight = 0;

  bool hasLayer() const { return valid && (areaMap || floor); }
  // The shown area map's or floor's id; -1 on the field map.
  int layerId() const;
  rml::Vector2f toScreen(double x, double y) const;
  // The exact inverse of toScreen.
  void toWorld(float px, float py, double& x, double& y) const;
  // Always on the field map; on a layer, inside its extent (a floor's extent
  // takes the column and row beyond its last one too).
  bool contains(double x, double y) const;
  // Drawn size over picture size on a layer; 1 on the field map.
  float pixelScale() const;

  friend bool operator==(const WorldMapProjection&, const WorldMapProjection&) = default;
};

struct WorldMapSign {
  double x = 0, y = 0;
};
struct WorldMapOtherPlayer {
  double x = 0, y = 0;
  int count = 1;  // more than 1 shows a badge
};
struct WorldMapZone {
  bool present = false;
  double x = 0, y = 0, radius = 0;
};
struct WorldMapPet {
  double x = 0, y = 0;
  bool dimmed = false;
};
struct WorldMapCreature {
  double x = 0, y = 0;
  int kind = 0;  // 0 peaceful, 1 hostile, 2 unique (ring only), other: neutral
};
struct WorldMapEmblems {
  double x = 0, y = 0;
  std::vector<std::string> emblems;  // dynamic image names
};
struct WorldMapAreaPicture {
  double x = 0, y = 0;
  std::string picture;
  std::string alternative;  // used when `picture` is unknown to the skin pack
  float width = 0, height = 0;
  bool highlighted = false;
  int id = 0;
};
struct WorldMapReturnPoint {
  double x = 0, y = 0;
  int id = 0;
};
struct WorldMapMarker {
  bool present = false;
  double x = 0, y = 0;
};
struct WorldMapLocation {
  bool present = false;
  double x = 0, y = 0;
  int frame = 0;  // animation counter
};
struct WorldMapHighlight {
  bool present = false;
  double x = 0, y = 0;
  int index = -1;
};
// Screen rectangles (dp) of what the last rebuild drew, for the window's clicks.
struct WorldMapHit {
  float x = 0, y = 0, width = 0, height = 0;
  int code = 0;  // place click code, picture id
};
struct WorldMapEntranceHit {
  float x = 0, y = 0;
  int index = 0;  // into WorldMapData::links
};

struct WorldMapPointer {
  bool pressed = false;
  bool dragged = false;
  bool blocked = false;  // set by the window while a press must not start
  float pressX = 0, pressY = 0;
  float lastX = 0, lastY = 0;
  float threshold = 2;       // dp a press may move and still be a click
  bool pressInside = false;  // positions are projected into the captured element
  float scale = 1;
  bool locked = false;  // a pinch owns the press: no pan, no click
  int lockValue = 0;
  bool clickPending = false;
  float clickX = 0, clickY = 0;  // dp in the view
};

struct WorldMapState {
  const WorldMapData* data = nullptr;
  float dpRatio = 1;
  float viewWidth = 0, viewHeight = 0;
  int layer = -1;  // -1 field map, 99999 the player's floor, else an area map or floor id
  bool recentre = true;
  double centreX = 0, centreY = 0;
  float zoom = 32;
  bool layerPanSet = false;
  float layerPanX = 0, layerPanY = 0;
  float layerZoom = 1;
  bool fitAreaMap = false;
  int changeCount = 1;

  // The player.
  bool known = false;
  bool inDungeon = false;
  int dungeonId = 0;  // the player's floor id, 0 unknown
  double x = 0, y = 0;
  FloorRecord currentFloor;  // id 99999 when filled
  int dungeonCode = 0;       // the minimap's dungeon code ("vantrel:dm:" names)
  float facing = 0;          // radians

  // Marker lists.
  std::vector<WorldMapSign> questNpcSigns;
  std::vector<WorldMapSign> partySigns;
  std::vector<WorldMapOtherPlayer> otherPlayers;
  bool zoneMode = false;
  WorldMapZone zone;
  WorldMapZone nextZone;
  float zonePulse = 1;
  std::vector<WorldMapSign> drops;
  std::vector<WorldMapPet> pets;
  std::vector<WorldMapCreature> creatures;
  std::vector<WorldMapEmblems> fortressEmblems;
  std::vector<WorldMapAreaPicture> areaPictures;
  std::vector<WorldMapReturnPoint> returnPoints;
  int selectedReturn = -1;
  int returnListRows = 0;
  WorldMapMarker target;
  WorldMapLocation location;
  WorldMapMarker pulse;
  WorldMapHighlight highlight;
  double boundsMinX = 46, boundsMaxX = 178, boundsMinY = 70, boundsMaxY = 114;
  std::string closedOverlay;

  // Outputs of the element's last rebuild.
  std::vector<WorldMapHit> placeHits;
  std::vector<WorldMapHit> pictureHits;
  std::vector<WorldMapEntranceHit> entranceHits;

  WorldMapProjection fit;
  WorldMapPointer pointer;

  void selectLayer(int newLayer);
  void markChanged();
  // The floor entry of a layer: the current floor for 99999 (when filled),
  // a floor of the data for ids above 2000, else none.
  const FloorRecord* findLayerEntry(int id) const;
  // Fits the view to the layer and size; raises changeCount when the fit moved.
  void fitView();
};

WorldMapState& worldMapState();
WorldMapState& fortressMapState();

// The element that took the world map press (observed; empty when none).
rml::ObserverPtr<rml::Element>& worldMapCaptureSlot();

// The pointer protocol of worldMapState, called by the UI's pointer routing.
void worldMapPointerDown(float x, float y, float threshold);
void worldMapPointerMove(float x, float y);
void worldMapPointerRelease();
void worldMapLockPan(bool locked, int value);

// The view point of a field-map place (an icon mark), anchors and links applied.
rml::Vector2f placeScreenPosition(const WorldMapProjection& projection, const WorldMapData& data,
                                  const MarkRecord& place);
// The part of the world a closed overlay covers; its places are not drawn.
bool isClosedArea(double x, double y);
struct WorldMapRect {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
// The union of a rectangle, more rectangles and tiles (key: x low byte, y above).
WorldMapRect mapBounds(const WorldMapRect& rect, const std::vector<WorldMapRect>& rects,
                       const std::vector<int>& tiles);
// Width in dp of a count badge.
float mapBadgeWidth(int n);
// Row `row` of a list of 155 x 22 dp rows placed right of (x, y) inside a view.
rml::Rect mapListRowRect(int rows, int row, float x, float y, float width, float height);

}  // namespace vantrel::ui
