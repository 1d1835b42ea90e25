#include "nav/nav_world.h"

#include <cstring>

namespace vantrel::nav {

namespace {

// A cursor over little-endian bytes: a read past the end fails, yields 0 and
// leaves the position where it was.
struct Cursor {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool ok = true;

  bool fits(uint64_t n) const { return n <= size - pos; }
  bool skip(uint64_t n) {
    if (!fits(n)) return ok = false;
    pos += static_cast<size_t>(n);
    return true;
  }
  template <typename T>
  T read() {
    T value{};
    if (!fits(sizeof(T))) {
      ok = false;
      return value;
    }
    std::memcpy(&value, data + pos, sizeof(T));
    pos += sizeof(T);
    return value;
  }
  // A count of elements of `elementBytes` that must not exceed the data's
  // size and must fit whole; skipped.
  bool skipArray(uint32_t count, uint64_t elementBytes) {
    if (count > size) return ok = false;
    return skip(uint64_t(count) * elementBytes);
  }
};

// One object record; its part nav ids go to `navIds`.
bool readObject(Cursor& c, std::vector<uint32_t>& navIds) {
  c.skip(48 + 1 + 12 + 1);
  const uint32_t keys = c.read<uint32_t>();
  if (!c.ok || !c.skipArray(keys, 8)) return false;
  const uint32_t parts = c.read<uint32_t>();
  if (!c.ok || parts > c.size) return false;
  for (uint32_t i = 0; i < parts && c.ok; ++i) {
    navIds.push_back(c.read<uint32_t>());
    c.skip(32);
  }
  return c.ok;
}

bool readRegion(Cursor& c, std::vector<uint32_t>& navIds, std::pair<int32_t, int32_t>& xz) {
  xz.first = c.read<int32_t>();
  xz.second = c.read<int32_t>();
  const uint8_t flags = c.read<uint8_t>();
  if (flags & 0x01) c.skip(9409 * 4);
  if (flags & 0x04) c.skip(9216);
  if (flags & 0x02) {
    const uint32_t lines = c.read<uint32_t>();
    if (!c.ok || !c.skipArray(lines, 36)) return false;
    c.skip((flags & 0x20) ? 9216 * 2 : 9216 * 4);
    c.skip(9216 * 2);
    const uint32_t zones = c.read<uint32_t>();
    if (!c.ok || zones > c.size) return false;
    for (uint32_t i = 0; i < zones && c.ok; ++i) {
      c.skip(33);
      const uint16_t n = c.read<uint16_t>();
      c.skip(uint64_t(n) * 2);
    }
    c.read<int32_t>();
    const uint32_t keys = c.read<uint32_t>();
    if (!c.ok || !c.skipArray(keys, 16)) return false;
  }
  if (flags & 0x08) c.skip(36 + 144);
  const uint32_t objects = c.read<uint32_t>();
  if (!c.ok || objects > c.size) return false;
  for (uint32_t i = 0; i < objects; ++i) {
    if (!readObject(c, navIds)) return false;
  }
  if (flags & 0x10) {
    const uint32_t rects = c.read<uint32_t>();
    if (!c.ok || !c.skipArray(rects, 36)) return false;
  }
  return c.ok;
}

bool fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool readNavBlob(const uint8_t* data, size_t size, NavBlob& out, std::string* error) {
  if (size < 4 || std::memcmp(data, "VANV", 4) != 0) return fail(error, "bad magic");
  Cursor c{data, size};
  c.pos = 4;
  const uint32_t version = c.read<uint32_t>();
  if (!c.ok || version < 1 || version > 3) return fail(error, "unsupported version");
  out.version = version;
  out.originX = c.read<int32_t>();
  out.originZ = c.read<int32_t>();
  const uint32_t navCount = c.read<uint32_t>();
  const uint32_t regionCount = c.read<uint32_t>();
  const uint8_t dungeon = c.read<uint8_t>();
  if (!c.ok || navCount > size || regionCount > 4096) return fail(error, "bad header");

  for (uint32_t i = 0; i < navCount; ++i) {
    const uint32_t vertices = c.read<uint32_t>();
    if (!c.ok || !c.skipArray(vertices, 12)) return fail(error, "truncated blob (navs)");
    const uint32_t triangles = c.read<uint32_t>();
    if (!c.ok || !c.skipArray(triangles, 12)) return fail(error, "truncated blob (navs)");
    const uint32_t edges = c.read<uint32_t>();
    if (!c.ok || !c.skipArray(edges, 28)) return fail(error, "truncated blob (navs)");
    c.skip(3);
    if (version == 2) c.skip(8);
    if (!c.ok) return fail(error, "truncated blob (navs)");
    ++out.navCount;
  }

  std::vector<uint32_t> navIds;
  for (uint32_t i = 0; i < regionCount; ++i) {
    std::pair<int32_t, int32_t> xz;
    if (!readRegion(c, navIds, xz)) return fail(error, "truncated blob (regions)");
    out.regions.push_back(xz);
  }

  if (dungeon != 0) {
    out.hasDungeon = true;
    const uint32_t objects = c.read<uint32_t>();
    if (!c.ok || objects > size) return fail(error, "truncated blob (dungeon)");
    for (uint32_t i = 0; i < objects; ++i) {
      if (!readObject(c, navIds)) return fail(error, "truncated blob (dungeon)");
      ++out.dungeonObjects;
    }
    if (version == 3) {
      const uint32_t links = c.read<uint32_t>();
      if (!c.ok || links > size) return fail(error, "truncated blob (cave links)");
      for (uint32_t i = 0; i < links && c.ok; ++i) {
        const int32_t a = c.read<int32_t>();
        const int32_t b = c.read<int32_t>();
        if (c.ok) out.caveLinks.emplace_back(a, b);
      }
    }
    if (!c.ok) return fail(error, "truncated blob (dungeon)");
  }

  for (uint32_t id : navIds) {
    if (id >= out.navCount) return fail(error, "bad nav id");
  }
  return true;
}

bool readBlockedAreaFile(const uint8_t* data, size_t size, std::vector<NavArea>& out) {
  if (size < 8 || std::memcmp(data, "VNBA", 4) != 0) return false;
  Cursor c{data, size};
  c.pos = 4;
  const uint32_t count = c.read<uint32_t>();
  if (count > size) return false;
  out.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t points = c.read<uint32_t>();
    if (!c.ok || points > size) return false;
    NavArea area;
    if (c.fits(uint64_t(points) * 16)) {
      for (uint32_t p = 0; p < points; ++p) {
        const double x = c.read<double>();
        const double z = c.read<double>();
        area.polygon.emplace_back(x, z);
      }
    }
    double* bounds[6] = {&area.minX, &area.minZ, &area.maxX, &area.maxZ, &area.minY, &area.maxY};
    for (double* value : bounds) *value = c.read<double>();
    out.push_back(std::move(area));
    if (!c.ok) return false;
  }
  return true;
}

bool NavWorld::loadBlob(const uint8_t* data, size_t size, NavWorld& world, std::string& error) {
  NavBlob blob;
  if (!readNavBlob(data, size, blob, &error)) return false;
  world.build(blob);
  return true;
}

void NavWorld::build(const NavBlob& blob) {
  originX = blob.originX;
  originZ = blob.originZ;
  regions = blob.regions;
  dungeon = blob.hasDungeon;
}

namespace {

bool pointInPolygon(const std::vector<std::pair<double, double>>& polygon, double x, double z) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const auto& a = polygon[i];
    const auto& b = polygon[j];
    if ((a.second > z) != (b.second > z) &&
        x < (b.first - a.first) * (z - a.second) / (b.second - a.second) + a.first)
      inside = !inside;
  }
  return inside;
}

double cross(double ax, double az, double bx, double bz, double cx, double cz) {
  return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
}

bool segmentsCross(double ax, double az, double bx, double bz, double cx, double cz, double dx, double dz) {
  const double d1 = cross(cx, cz, dx, dz, ax, az);
  const double d2 = cross(cx, cz, dx, dz, bx, bz);
  const double d3 = cross(ax, az, bx, bz, cx, cz);
  const double d4 = cross(ax, az, bx, bz, dx, dz);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool areaCrossed(const NavArea& area, double ax, double az, double bx, double bz) {
  const auto& p = area.polygon;
  if (p.size() < 3) return false;
  if (pointInPolygon(p, ax, az) || pointInPolygon(p, bx, bz)) return true;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if (segmentsCross(ax, az, bx, bz, p[j].first, p[j].second, p[i].first, p[i].second)) return true;
  return false;
}

}  // namespace

bool NavWorld::lineBlocked(double ax, double, double az, double bx, double, double bz) const {
  for (const std::vector<NavArea>* list : {&blockedAreas, &dynamicAreas, &extraFootprints})
    for (const NavArea& area : *list)
      if (areaCrossed(area, ax, az, bx, bz)) return true;
  return false;
}

float NavWorld::traceSegment(float x0, float z0, float y0, float x1, float z1) const {
  if (lineBlocked(x0, y0, z0, x1, y0, z1)) return std::numeric_limits<float>::quiet_NaN();
  return heightAt(x1, z1);
}

void NavWorld::setObjectHidden(int regionKey, int objectId, bool hidden) {
  if (hidden) {
    hiddenObjects.insert({regionKey, objectId});
  } else {
    hiddenObjects.erase({regionKey, objectId});
  }
}

}  // namespace vantrel::nav
