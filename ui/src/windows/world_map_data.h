// The world map data ("worldmap.vwi"): areas with their pictures and world
// extents, the icons and labels placed on each map layer, the dungeon floors,
// the places offered for selection and the stairs between floors. The world
// map element draws from it; the world map window owns it and hands the view
// state a pointer.
//
// This holds the records and the lookups the map element needs; reading the
// file belongs to the world map window's data reader.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel::ui {

// A map area ("M"): a picture cut into 128-pixel tiles laid over a world rectangle.
struct AreaRecord {
  int id = 0;
  int kind = 0;  // 1: shown, selected and hit-tested
  std::string tag;
  int imageWidth = 0;  // picture pixels
  int imageHeight = 0;
  float mapWidth = 0;  // laid-out size at zoom 1; marks on the area use these units
  float mapHeight = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // west, south, east, north edges (regions)
  int tileSet = 0;                        // tiles are world-table rows tileSet + 128; negative: unusable
  int tileColumns = 0;                    // at most 8
  int tileRows = 0;
  char nameMode = '-';
  std::string name;
  bool hasGridBounds = false;
  int gridX0 = 0, gridY0 = 0, gridX1 = 0, gridY1 = 0;
};

// An icon ("I") or a text label ("T") placed on a layer (0 the field map, else
// an area or floor id). On the field map offsets are pixels at 32 per region
// from the region's north-west corner; on a layer they are picture pixels.
struct MarkRecord {
  int id = 0;
  int layer = 0;
  int target = 0;  // layer a click on the icon opens; 0 none
  bool isIcon = false;
  double regionX = 0, regionY = 0;
  float offsetX = 0, offsetY = 0;
  float width = 0, height = 0;  // dp
  std::string image;
  int anchorId = 0;  // icon of the same layer and region this one keeps its distance to
  bool hasPivot = false;
  float pivotX = 0, pivotY = 0;  // point projected in place of the top-left corner
  uint8_t red = 255, green = 255, blue = 255;
  bool style1 = false, bold = false, style3 = false;
  char textMode = 'e';
  std::string text;
  int arrow = 0;
};

// A dungeon floor ("D"): a grid of region tiles. Rows run from regionYMax
// (top) down to regionYMin, columns from regionXMin to regionXMax.
struct FloorRecord {
  int id = 0;  // above 2000; 99999 is the player's floor built at run time
  int dungeonId = 0;
  int floor = 0;  // from 1
  int floorCount = 0;
  int tileColumns = 0;
  int tileRows = 0;
  float width = 0, height = 0;  // picture size at zoom 1
  int regionXMin = 0, regionYMax = 0, regionXMax = 0, regionYMin = 0;
  float tileScale = 0;
  float tileSize = 0;  // picture pixels per region (256 x tileScale)
  std::string tag;
  float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  std::string name;
  std::string floorName;
  char numbering = 'F';  // 'B' or 'b': basement numbering, stairs turn round
};

// A place that can be offered for selection ("O").
struct PlaceRecord {
  int id = 0;
  int region = 0;
  double localX = 0, localY = 0;
  int group = -1;
  int role = 0;
  int param1 = 0, param2 = 0;
  char code = '-';
  std::string label;
};

// A stair or passage from one floor to another ("L"); game units.
struct FloorLinkRecord {
  int dungeonId = 0;
  int floor = 0;
  double x = 0, height = 0, z = 0;
  int targetDungeonId = 0;
  int targetFloor = 0;
  bool flagG = false;
};

class WorldMapData {
 public:
  std::vector<AreaRecord> areas;
  std::vector<MarkRecord> marks;
  std::vector<FloorRecord> floors;
  std::vector<PlaceRecord> places;
  std::vector<FloorLinkRecord> links;

  // Appends an area and points its id at it (a later area of one id wins).
  void addArea(AreaRecord area);
  // The area map of that id through the id index, or null.
  const AreaRecord* findAreaMap(int id) const;
  // The first floor of that id, or null.
  const FloorRecord* findFloor(int id) const;
  // The floor a stair leads to, or null.
  const FloorRecord* findTargetFloor(const FloorLinkRecord& link) const;
  // +1 (up) when the stair's floor is below the target's, else -1; turned
  // round when the target floor is numbered as a basement ('B' or 'b').
  static int connectionDirection(const FloorLinkRecord& link, const FloorRecord* target);

 private:
  std::unordered_map<int32_t, size_t> areaIndex_;
};

}  // namespace vantrel::ui
