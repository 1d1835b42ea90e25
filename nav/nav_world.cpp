#include "nav/nav_world.h"

#include <algorithm>
#include <cmath>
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

bool NavWorld::lineBlocked(double ax, double ay, double az, double bx, double by, double bz) const {
  const float from[3] = {float(ax), float(ay), float(az)};
  const float to[3] = {float(bx), float(by), float(bz)};
  return areasBlock(from, to);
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

namespace {

double cross(double ax, double az, double bx, double bz) {
  return ax * bz - az * bx;
}

// Whether segments p-q and a-b touch or cross.
bool segmentsMeet(double px, double pz, double qx, double qz, double ax, double az, double bx, double bz) {
  const double d1 = cross(qx - px, qz - pz, ax - px, az - pz);
  const double d2 = cross(qx - px, qz - pz, bx - px, bz - pz);
  const double d3 = cross(bx - ax, bz - az, px - ax, pz - az);
  const double d4 = cross(bx - ax, bz - az, qx - ax, qz - az);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto onSegment = [](double sx, double sz, double ex, double ez, double x, double z) {
    return std::min(sx, ex) <= x && x <= std::max(sx, ex) && std::min(sz, ez) <= z && z <= std::max(sz, ez);
  };
  return (d1 == 0 && onSegment(px, pz, qx, qz, ax, az)) || (d2 == 0 && onSegment(px, pz, qx, qz, bx, bz)) ||
         (d3 == 0 && onSegment(ax, az, bx, bz, px, pz)) || (d4 == 0 && onSegment(ax, az, bx, bz, qx, qz));
}

bool insidePolygon(const std::vector<std::pair<double, double>>& polygon, double x, double z) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const auto& [xi, zi] = polygon[i];
    const auto& [xj, zj] = polygon[j];
    if ((zi > z) != (zj > z) && x < (xj - xi) * (z - zi) / (zj - zi) + xi) inside = !inside;
  }
  return inside;
}

bool segmentCrossesArea(const NavArea& area, const float from[3], const float to[3]) {
  if (area.polygon.size() < 3) return false;
  const double x0 = from[0], z0 = from[2], x1 = to[0], z1 = to[2];
  // The bounding box is a quick reject when the area has one (read areas do;
  // areas built in code may leave it zero).
  const bool boxed = area.maxX > area.minX || area.maxZ > area.minZ;
  if (boxed && (std::max(x0, x1) < area.minX || std::min(x0, x1) > area.maxX ||
                std::max(z0, z1) < area.minZ || std::min(z0, z1) > area.maxZ))
    return false;
  // An area with a height range blocks only what passes through that range.
  if (area.maxY > area.minY && (std::max(from[1], to[1]) < area.minY || std::min(from[1], to[1]) > area.maxY))
    return false;
  if (insidePolygon(area.polygon, x0, z0) || insidePolygon(area.polygon, x1, z1)) return true;
  for (size_t i = 0, j = area.polygon.size() - 1; i < area.polygon.size(); j = i++) {
    const auto& [ax, az] = area.polygon[j];
    const auto& [bx, bz] = area.polygon[i];
    if (segmentsMeet(x0, z0, x1, z1, ax, az, bx, bz)) return true;
  }
  return false;
}

}  // namespace

bool NavWorld::areasBlock(const float from[3], const float to[3]) const {
  for (const std::vector<NavArea>* areas : {&blockedAreas, &extraFootprints, &dynamicAreas})
    for (const NavArea& area : *areas)
      if (segmentCrossesArea(area, from, to)) return true;
  return false;
}

bool NavWorld::segmentBlocked(const float from[3], const float to[3]) const {
  if (areasBlock(from, to)) return true;
  if (!surface) return false;
  // The surface along the segment, about every 10 units.
  const float dx = to[0] - from[0], dz = to[2] - from[2];
  const float length = std::sqrt(dx * dx + dz * dz);
  if (!std::isfinite(length)) return true;
  const int steps = std::max(1, std::min(4096, int(std::ceil(length / 10.0f))));
  float last = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / float(steps);
    const float h = heightAt(from[0] + dx * t, from[2] + dz * t);
    if (std::isnan(h)) continue;
    if (!std::isnan(last) && std::fabs(h - last) > kMaxStep) return true;
    last = h;
  }
  return false;
}

}  // namespace vantrel::nav
