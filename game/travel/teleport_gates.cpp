#include "game/travel/teleport_gates.h"

#include "core/text.h"
#include "game/data/text_files.h"
#include "game/intents/messages.h"
#include "game/settings/number_text.h"
#include "game/text/formatting.h"

namespace vantrel::game {

namespace {

int intField(std::string_view field) { return saturatingCast<int>(parseNumberField(field)); }

std::string unescapeGateText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

TeleportLink readLink(const std::vector<std::string_view>& f) {
  return {std::string(f[1]), std::string(f[2]), intField(f[3]), intField(f[4]), intField(f[5])};
}

}  // namespace

double parseNumberField(std::string_view field) { return leadingDouble(field); }

bool teleportLevelBlocked(int level, int levelMin, int levelMax) {
  return (levelMin > 0 && level < levelMin) || (levelMax > 0 && level > levelMax);
}

bool TeleportGates::loadPointsFile(const std::filesystem::path& path) {
  std::string text;
  return readWholeFile(path, text) && parsePoints(text);
}

bool TeleportGates::loadGatesFile(const std::filesystem::path& path) {
  std::string text;
  return readWholeFile(path, text) && parseGates(text);
}

bool TeleportGates::parsePoints(std::string_view text) {
  points.clear();
  pointIndex.clear();
  links.clear();
  forEachLine(text, [this](std::string_view line) {
    if (line.size() <= 2 || line[1] != '\t' || (line[0] != 'P' && line[0] != 'L')) return;
    const std::vector<std::string_view> f = splitTabs(line);
    if (f[0] == "P" && f.size() >= 8) {
      TeleportPoint point;
      point.id = f[1];
      point.code = f[2];
      point.regionId = intField(f[3]);
      point.x = parseNumberField(f[4]);
      point.y = parseNumberField(f[5]);
      point.z = parseNumberField(f[6]);
      point.radius = parseNumberField(f[7]);
      pointIndex[point.id] = points.size();
      points.push_back(std::move(point));
    } else if (f[0] == "L" && f.size() >= 6) {
      links.push_back(readLink(f));
    }
  });
  return !points.empty();
}

bool TeleportGates::parseGates(std::string_view text) {
  gateObjects.clear();
  gateTexts.clear();
  std::vector<TeleportLink> gateLinks;
  bool sawGateLink = false;
  forEachLine(text, [&](std::string_view line) {
    if (line.size() <= 3 || line[0] != 'G' || line[2] != '\t') return;
    const std::vector<std::string_view> f = splitTabs(line);
    const char kind = line[1];
    if (kind == 'B' && f.size() >= 11) {
      GateObject gate;
      gate.code = f[1];
      gate.name = f[2];
      gate.regionId = intField(f[3]);
      gate.x = parseNumberField(f[4]);
      gate.y = parseNumberField(f[5]);
      gate.z = parseNumberField(f[6]);
      gate.extraA = parseNumberField(f[7]);
      gate.extent = parseNumberField(f[8]);
      gate.note = f[9];
      gate.label = f[10];
      if (f.size() >= 12 && f[11] != "-") gate.model = f[11];
      if (f.size() >= 15) {
        gate.modelArgA = parseNumberField(f[12]);
        gate.modelArgB = parseNumberField(f[13]);
        gate.modelArgC = parseNumberField(f[14]);
      }
      if (f.size() >= 16) {
        const double scale = parseNumberField(f[15]);
        if (scale > 0) gate.modelScale = scale;
      }
      gateObjects.push_back(std::move(gate));
    } else if (kind == 'L' && f.size() >= 6) {
      gateLinks.push_back(readLink(f));
      sawGateLink = true;
    } else if (kind == 'P' && f.size() >= 5) {
      const auto it = pointIndex.find(std::string(f[1]));
      if (it == pointIndex.end()) return;
      TeleportPoint& point = points[it->second];
      point.gateCode = f[2] == "-" ? std::string() : std::string(f[2]);
      point.gpText1 = f[3];
      point.gpText2 = f[4];
    } else if (kind == 'T' && f.size() >= 3) {
      gateTexts[std::string(f[1])] = unescapeGateText(f[2]);
    } else if (kind == 'V' && f.size() >= 2) {
      for (GateObject& gate : gateObjects) {
        if (gate.code == f[1]) gate.visible = true;
      }
    }
  });
  if (sawGateLink) links = std::move(gateLinks);
  return !gateObjects.empty();
}

void TeleportGates::takeOverTables(TeleportGates&& parsed) {
  points = std::move(parsed.points);
  pointIndex = std::move(parsed.pointIndex);
  links = std::move(parsed.links);
  gateObjects = std::move(parsed.gateObjects);
  gateTexts = std::move(parsed.gateTexts);
}

const TeleportPoint* TeleportGates::find(const std::string& id) const {
  const auto it = pointIndex.find(id);
  return it == pointIndex.end() ? nullptr : &points[it->second];
}

std::vector<const TeleportLink*> TeleportGates::linksFrom(const TeleportPoint& point) const {
  std::vector<const TeleportLink*> out;
  for (const TeleportLink& link : links) {
    if (link.from == point.id) out.push_back(&link);
  }
  return out;
}

void TeleportGates::applyTeleportAccepted(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object) return;
  const net::Json* dest = msg.find("destination");
  if (!dest || dest->type != net::Json::Type::Object) return;
  const net::Json* region = dest->find("regionId");
  if (!region || !region->isNumber()) return;
  readyPending = true;
  arrivalPending = true;
  const int64_t regionValue = region->type == net::Json::Type::Int ? region->intValue
                                                                   : saturatingCast<int64_t>(region->doubleValue);
  arrivalRegion = static_cast<int>(static_cast<uint16_t>(regionValue & 0xFFFF));
  destination = TeleportPoint();
  destination.id = net::jsonString(dest->find("id"));
  destination.code = net::jsonString(dest->find("code"));
  destination.regionId = arrivalRegion;
  destination.x = net::Json::numberOr(dest->find("x"), 0.0);
  destination.y = net::Json::numberOr(dest->find("y"), 0.0);
  destination.z = net::Json::numberOr(dest->find("z"), 0.0);
  hasGold = false;
  gold = 0;
  const net::Json* goldValue = msg.find("gold");
  if (!goldValue) return;
  if (goldValue->type == net::Json::Type::String) {
    hasGold = readDecimalUint64(goldValue->stringValue, gold);
  } else if (goldValue->type == net::Json::Type::Int) {
    hasGold = goldValue->intValue >= 0;
    if (hasGold) gold = static_cast<uint64_t>(goldValue->intValue);
  } else if (goldValue->type == net::Json::Type::Double) {
    hasGold = goldValue->doubleValue >= 0;  // NaN fails this too
    if (hasGold) gold = saturatingCast<uint64_t>(goldValue->doubleValue);
  }
}

Intent TeleportGates::takeArrivalReady() {
  if (!readyPending) return {};
  readyPending = false;
  net::proto::TeleportReadyIntent record;
  record.regionId = arrivalRegion;
  return intents::makeIntent<intents::code::TeleportReadyIntent>(record);
}

}  // namespace vantrel::game
