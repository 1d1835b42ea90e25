// The debug command channel: one-line commands written to the property
// "debug.vantrel.cmd" (an override, the environment or debug.props) run once
// each, answered through the log only. Commands reach far into the scene
// (windows, the session, combat, the flows, picks and probes), so "gmf" reads
// only inside the data folder and "pickgrid" writes only into the logs folder.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "app/session/session_codes.h"
#include "app/world/debug_command_rules.h"
#include "app/world/world_scene.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "core/props.h"
#include "gfx/gfx.h"
#include "ui/src/system/world_map_feed.h"

namespace vantrel_app {

namespace {

constexpr const char* kCommandTag = "VantrelWorld";

// Clip space of a world point through the camera record's matrices
// (column-major, the renderer's convention).
void projectClip(const float* view, const float* proj, const float p[3], float out[4]) {
  float eye[4];
  for (int r = 0; r < 4; ++r)
    eye[r] = view[r] * p[0] + view[4 + r] * p[1] + view[8 + r] * p[2] + view[12 + r];
  for (int r = 0; r < 4; ++r)
    out[r] = proj[r] * eye[0] + proj[4 + r] * eye[1] + proj[8 + r] * eye[2] + proj[12 + r] * eye[3];
}

void transformPoint(const float* m, const float p[3], float out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

// Screen point of a clip-space point; false at or behind the eye (w <= 1e-4).
bool toScreen(const float clip[4], float width, float height, float& x, float& y) {
  if (clip[3] <= 1e-4f) return false;
  const float nx = clip[0] / clip[3];
  const float ny = clip[1] / clip[3];
  x = (nx * 0.5f + 0.5f) * width;
  y = (1.0f - (ny * 0.5f + 0.5f)) * height;
  return true;
}

}  // namespace

void WorldScene::pollDebugCommand() {
  const double t = now();
  if (t - lastDebugCommandPoll < 0.3) return;
  lastDebugCommandPoll = t;
  char buffer[vantrel::kPropertyValueBytes] = {};
  vantrel::systemPropertyGet("debug.vantrel.cmd", buffer);
  const std::string value(buffer);
  if (value.empty() || value == lastDebugCommand) return;
  // Before the world only window commands run; the others wait, unremembered.
  if (!inWorld && value.compare(0, 4, "open") != 0) return;
  lastDebugCommand = value;
  runDebugCommand(value);
}

void WorldScene::runDebugCommand(const std::string& line) {
  const debugcmd::Split cmd = debugcmd::split(line);
  const std::string& verb = cmd.verb;
  const std::string& arg = cmd.arg;
  const int n = cmd.n;
  const double t = now();
  logPrint(kLogInfo, kCommandTag, "debug command: %s", line.c_str());
  double ownX = 0.0, ownY = 0.0, ownZ = 0.0;
  ownPosition(ownX, ownY, ownZ);

  if (verb == "stickgeo") {
    const StickGeometry g = hudBridge.stickGeometry();
    logPrint(kLogInfo, kCommandTag, "stickgeo %.0f %.0f %.0f %.0f %.0f %.0f", g.centerX, g.centerY, g.radius,
             g.lockX, g.lockY, g.lockRadius);
  } else if (verb == "tp") {
    int pointerId = 0, touchPhase = 0;
    float x = 0.0f, y = 0.0f;
    const std::string rest = debugcmd::restAfter(line, 3);
    if (std::sscanf(rest.c_str(), "%d %f %f %d", &pointerId, &x, &y, &touchPhase) == 4)
      touchPointer(pointerId, x, y, touchPhase);
  } else if (verb == "bot") {
    const std::string reply = worldFlows.botCommand(debugcmd::restAfter(line, 4));
    logPrint(kLogInfo, kCommandTag, "bot: %s", reply.c_str());
  } else if (verb == "brdemo") {
    debugBattleRoyaleDemo(n);
    logPrint(kLogInfo, kCommandTag, "brdemo %d", n);
  } else if (verb == "brwall") {
    const float r = n >= 1 ? static_cast<float>(n) : 0.0f;
    debugWall[0] = r;
    debugWall[1] = static_cast<float>(ownX) - 100.0f - r;
    debugWall[2] = static_cast<float>(ownZ);
    logPrint(kLogInfo, kCommandTag, "brwall %.0f at %.0f %.0f", debugWall[0], debugWall[1], debugWall[2]);
  } else if (verb == "mapwalk") {
    double x = 0.0, z = 0.0;
    auto& hook = vantrel::ui::worldMapFeed().mapWalkTo;
    if (std::sscanf(arg.c_str(), "%lf,%lf", &x, &z) == 2 && hook) {
      const bool walking = hook(x, z);
      logPrint(kLogInfo, kCommandTag, "mapwalk %s: %s", arg.c_str(), walking ? "walking" : "refused");
    }
  } else if (verb == "goto") {
    double dx = 0.0, dz = 0.0;
    if (std::sscanf(arg.c_str(), "%lf,%lf", &dx, &dz) == 2) worldFlows.walkTo(ownX + dx, ownZ + dz);
  } else if (verb == "fl") {
    const std::string reply = worldFlows.textCommand(debugcmd::restAfter(line, 3), t);
    logPrint(kLogInfo, kCommandTag, "flows: %s", reply.c_str());
  } else if (verb == "uiact") {
    if (uiStarted) {
      const bool taken = ui.dispatchAction(arg);
      logPrint(kLogInfo, kCommandTag, "uiact %s: %s", arg.c_str(), taken ? "taken" : "not taken");
    }
  } else if (verb == "uiat") {
    float x = 0.0f, y = 0.0f;
    if (uiStarted && std::sscanf(debugcmd::restAfter(line, 5).c_str(), "%f,%f", &x, &y) == 2) {
      const std::string elements = ui.describeAt(x, y);
      logPrint(kLogInfo, kCommandTag, "uiat %.0f,%.0f: %s", x, y, elements.c_str());
    }
  } else if (verb == "open") {
    if (uiStarted) debugOpenWindow(arg);
  } else if (!inWorld) {
    return;  // every other verb acts in the world only
  } else if (verb == "gm") {
    const std::string text = debugcmd::restAfter(line, 3);
    if (!text.empty()) session.send(session_code::AdminCommandIntent, text);
  } else if (verb == "gmf") {
    std::string bytes;
    if (readDebugCommandFile(arg, bytes) && !bytes.empty())
      session.send(session_code::AdminCommandIntent, bytes);
  } else if (verb == "ctfregister") {
    ++flagRegisterCounter;
    const std::string body = "{\"action\":\"register\",\"operationId\":\"" +
                             debugcmd::flagOperationId(flagRegisterCounter) + "\",\"npcEntityId\":1}";
    session.send(session_code::FlagWorldIntent, body);
  } else if (verb == "target") {
    const long long id = std::atoll(arg.c_str());
    if (id > 1000) {
      combat.setTarget(id);
      logPrint(kLogInfo, kCommandTag, "debug target #%lld", id);
    } else {
      double distance = 1e18;
      int placed = 0, dead = 0;
      const int64_t best = nearestLiveMonster(false, distance, placed, dead);
      if (best != 0) combat.setTarget(best);
      logPrint(kLogInfo, kCommandTag, "debug target #%lld at %.1f (placed mobs %d, dead %d)",
               static_cast<long long>(best), distance, placed, dead);
    }
  } else if (verb == "pickgrid") {
    debugPickGrid(arg);
  } else if (verb == "pickat") {
    debugPickAt(debugcmd::restAfter(line, 7));
  } else if (verb == "probe" || verb == "clickent" || verb == "rclickent") {
    debugProbe(verb, arg);
  } else if (verb == "talk") {
    debugTalk(arg);
  } else if (verb == "attack") {
    combat.attackTarget();
  } else if (verb == "skill") {
    combat.pressSlot(n < 0 ? 0 : n, t, false);
  } else if (verb == "clear") {
    combat.clearTarget();
  } else if (verb == "respawn") {
    requestReturnPointResurrect();
  } else if (verb == "fxoff") {
    fxDrawingEnabled = false;
    logPrint(kLogInfo, kCommandTag, "fx drawing off (baseline)");
  } else if (verb == "fxon") {
    fxDrawingEnabled = true;
    logPrint(kLogInfo, kCommandTag, "fx drawing on");
  } else if (verb == "models") {
    // The crowd stands in front of the camera, on the own character's ground.
    spawnModelCrowd(extraActorIds, std::min(n, kMaxDebugActors), actorRenderer, static_cast<float>(ownX),
                    static_cast<float>(ownY), static_cast<float>(ownZ), camYaw);
    if (n > 0) logPrint(kLogInfo, kCommandTag, "model crowd: %zu actors", extraActorIds.size());
  } else if (verb == "fxspam") {
    if (!fxReady) {
      logPrint(kLogInfo, kCommandTag, "fxspam: effect data missing");
    } else if (n > 0) {
      const int count = std::min(n, kMaxDebugActors);
      debugSpawns.spawn(count, actorRenderer, fxDirector, ownId, static_cast<float>(ownX),
                        static_cast<float>(ownY), static_cast<float>(ownZ));
      fxFrameSamples.clear();
      logPrint(kLogInfo, kCommandTag, "fxspam: %d synthetic casters", count);
    } else {
      debugSpawns.clear(actorRenderer, &fxDirector.skillFx);
      logPrint(kLogInfo, kCommandTag, "fxspam stopped");
    }
  }
}

void WorldScene::debugOpenWindow(const std::string& word) {
  using vantrel::ui::WindowId;
  const debugcmd::WindowWord w = debugcmd::windowWord(word);
  switch (w.kind) {
    case debugcmd::WindowWord::Open:
      if (w.window >= 0 && w.window <= 255) ui.openWindow(static_cast<WindowId>(w.window));
      break;
    case debugcmd::WindowWord::OpenShop:
      if (gameState.npcTalk.isOpen) ui.openWindow(static_cast<WindowId>(w.window));
      break;
    case debugcmd::WindowWord::Menu:
      ui.showMenu(true);
      break;
    case debugcmd::WindowWord::CloseAll:
      for (int id : {5, 0, 1, 2, 3, 4}) ui.closeWindow(static_cast<WindowId>(id));
      ui.showMenu(false);
      break;
    case debugcmd::WindowWord::Nothing:
      break;
  }
}

void WorldScene::debugBattleRoyaleDemo(int n) {
  const double serverNow = vantrel::wallClockMs();
  char text[1024];
  if (n < 1) {
    std::snprintf(
        text, sizeof text,
        "{\"serverNow\":%.0f,\"enabled\":true,\"open\":false,\"race\":\"eu\",\"rules\":{},\"orb\":null,"
        "\"match\":null}",
        serverNow);
  } else {
    std::snprintf(
        text, sizeof text,
        "{\"serverNow\":%.0f,\"enabled\":true,\"open\":false,\"race\":\"eu\",\"registered\":false,"
        "\"registeredCount\":0,\"rules\":{},\"orb\":null,\"match\":{\"id\":\"demo\",\"phase\":\"fight\","
        "\"seed\":123456789,\"fightAt\":%.0f,\"players\":12,\"alive\":9,\"me\":{\"alive\":true,"
        "\"kills\":2,\"place\":null,\"spectating\":null,\"name\":\"%s\"},\"top\":[{\"rank\":1,\"name\":"
        "\"Alpha\",\"kills\":4},{\"rank\":2,\"name\":\"%s\",\"kills\":2}],\"boxes\":[{\"entityId\":1,"
        "\"gx\":240000,\"gz\":171000,\"phase\":2}],\"endReason\":null,\"winnerName\":null,"
        "\"resultEndsAt\":null}}",
        serverNow, serverNow - 300000.0, ownName.c_str(), ownName.c_str());
  }
  // A name that breaks the document (quotes, or a cut at 1023 bytes) applies nothing.
  if (std::optional<vantrel::net::Json> document = vantrel::net::Json::parse(text))
    battleRoyaleModel.applyState(*document, serverNow);
}

int64_t WorldScene::nearestLiveMonster(bool uniqueOnly, double& distance, int& placed, int& dead) {
  double ownX = 0.0, ownY = 0.0, ownZ = 0.0;
  ownPosition(ownX, ownY, ownZ);
  int64_t best = 0;
  distance = 1e18;
  placed = 0;
  dead = 0;
  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (info.kind != "mob") return;
    ++placed;
    if (info.dead) {
      ++dead;
      return;
    }
    if (uniqueOnly) {
      const int rarity = worldFlows.monsterRarity(info.id);
      if (rarity != 3 && rarity != 8) return;
    }
    const double d = std::hypot(info.x - ownX, info.z - ownZ);
    if (d < distance) {
      distance = d;
      best = info.id;
    }
  });
  return best;
}

int64_t WorldScene::debugPick(float x, float y) {
  WorldFlows::TapContext tap;
  tap.view = lastCamera.view;
  tap.proj = lastCamera.projection;
  tap.width = lastCamera.width;
  tap.height = lastCamera.height;
  tap.dpScale = dpScale();
  tap.tapMode = tapMode;
  return worldFlows.onTapWorld(x, y, tap).targetId;
}

void WorldScene::debugPickGrid(const std::string& file) {
  int cols = 0, rows = 0;
  debugcmd::gridSize(lastCamera.width, lastCamera.height, cols, rows);
  std::map<int64_t, char> letters;
  std::string legend, grid;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int64_t id = debugPick(32.0f * c + 16.0f, 32.0f * r + 16.0f);
      if (id == 0) {
        grid += '.';
        continue;
      }
      auto it = letters.find(id);
      if (it == letters.end()) {
        const char letter = static_cast<char>('A' + letters.size() % 26);
        it = letters.emplace(id, letter).first;
        const RemoteEntities::Info* info = remoteEntities.find(id);
        const std::string name = !info ? std::string() : info->name.empty() ? info->kind : info->name;
        legend += " " + std::string(1, letter) + "=" + std::to_string(id) + ":" + name;
      }
      grid += it->second;
    }
    grid += '|';
  }
  logPrint(kLogInfo, kCommandTag, "pickgrid %dx%d cell 32:%s", cols, rows, legend.c_str());
  logPrint(kLogInfo, kCommandTag, "pickgrid rows %s", grid.c_str());
  if (file.empty()) return;
  const std::string path = debugScreenshotPath(file);
  if (path.empty()) {
    logPrint(kLogWarn, kCommandTag,
             "pickgrid: screenshot name %s refused (a plain file name in the logs folder)", file.c_str());
    return;
  }
  if (requestScreenshot)
    requestScreenshot(path);
  else
    gfx::requestScreenShot({}, path.c_str());
}

void WorldScene::debugPickAt(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(';', start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    float x = 0.0f, y = 0.0f;
    if (std::sscanf(piece.c_str(), "%f,%f", &x, &y) == 2) {
      char part[96];
      std::snprintf(part, sizeof part, " %.0f,%.0f=%lld", x, y, static_cast<long long>(debugPick(x, y)));
      out += part;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  logPrint(kLogInfo, kCommandTag, "pickat:%s", out.c_str());
}

void WorldScene::debugProbe(const std::string& verb, const std::string& arg) {
  // 1. The entity.
  int64_t id = 0;
  const int64_t transport = remoteEntities.transportOf(ownId);
  if (arg == "pet") {
    id = transport != 0 && remoteEntities.actorIdOf(transport) != 0 ? transport : 0;
  } else {
    id = std::atoll(arg.c_str());
  }
  if (id == 0) {
    double distance = 0.0;
    int placed = 0, dead = 0;
    id = nearestLiveMonster(arg == "unique", distance, placed, dead);
  }
  // 2. Its box on screen.
  RemoteEntities::HitBox box;
  // (The own transport's actor box comes from the remote entities too: the
  // transport is one of them.)
  const bool haveBox = id != 0 && lastCamera.valid && remoteEntities.hitBox(id, box);
  if (!haveBox) {
    logPrint(kLogInfo, kCommandTag, "probe: #%lld no box", static_cast<long long>(id));
    return;
  }
  const float width = lastCamera.width, height = lastCamera.height;
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (int corner = 0; corner < 8; ++corner) {
    const float local[3] = {corner & 1 ? box.max[0] : box.min[0], corner & 2 ? box.max[1] : box.min[1],
                            corner & 4 ? box.max[2] : box.min[2]};
    float world[3], clip[4], sx = 0, sy = 0;
    transformPoint(box.transform, local, world);
    projectClip(lastCamera.view, lastCamera.projection, world, clip);
    if (!toScreen(clip, width, height, sx, sy)) continue;
    minX = std::min(minX, sx);
    minY = std::min(minY, sy);
    maxX = std::max(maxX, sx);
    maxY = std::max(maxY, sy);
  }
  // 4. A 9 x 9 sample grid inside it.
  int hit = 0, other = 0, none = 0;
  bool haveClick = false;
  float clickX = 0.0f, clickY = 0.0f;
  std::string grid;
  for (int i = 0; i < 9; ++i) {
    if (i) grid += '|';
    for (int j = 0; j < 9; ++j) {
      const float x = minX + (j + 0.5f) * (maxX - minX) / 9.0f;
      const float y = minY + (i + 0.5f) * (maxY - minY) / 9.0f;
      const int64_t found = debugPick(x, y);
      if (found == id) {
        grid += '#';
        ++hit;
        const bool inside = x > 0 && y > 0 && x < width && y < height;
        if (inside && (!haveClick || (j == 4 && i >= 3 && i <= 5))) {
          haveClick = true;
          clickX = x;
          clickY = y;
        }
      } else if (found != 0) {
        grid += 'o';
        ++other;
      } else {
        grid += '.';
        ++none;
      }
    }
  }
  const RemoteEntities::Info* info = remoteEntities.find(id);
  logPrint(kLogInfo, kCommandTag,
           "probe #%lld %s rarity %d box (%.0f,%.0f)-(%.0f,%.0f): hit %d other %d none %d of 81 %s",
           static_cast<long long>(id), info ? info->name.c_str() : "", worldFlows.monsterRarity(id), minX,
           minY, maxX, maxY, hit, other, none, grid.c_str());
  // 6. The hit capsules on screen.
  RemoteEntities::HitCapsules caps;
  remoteEntities.hitCapsules(id, caps);
  std::string capsText;
  for (const RemoteEntities::Capsule& capsule : caps.body) {
    float ca[4], cb[4], ax = 0, ay = 0, bx = 0, by = 0;
    projectClip(lastCamera.view, lastCamera.projection, capsule.a, ca);
    projectClip(lastCamera.view, lastCamera.projection, capsule.b, cb);
    if (!toScreen(ca, width, height, ax, ay) || !toScreen(cb, width, height, bx, by)) continue;
    char part[128];
    std::snprintf(part, sizeof part, " %.0f,%.0f-%.0f,%.0f/%.1f", ax, ay, bx, by, capsule.radius);
    capsText += part;
  }
  logPrint(kLogInfo, kCommandTag, "probe caps bone %d body %zu mount %zu:%s", caps.followsBones ? 1 : 0,
           caps.body.size(), caps.mount.size(), capsText.c_str());
  // 7. The click.
  if (verb == "probe" || !haveClick) return;
  const int button = verb == "clickent" ? 0 : 1;
  pointerMove(clickX, clickY, 0, 0);
  pointerButton(button, clickX, clickY, false, 0, false);
  pointerButton(button, clickX, clickY, true, 0, false);
  logPrint(kLogInfo, kCommandTag, "clickent #%lld at (%.0f,%.0f): target now %lld",
           static_cast<long long>(id), clickX, clickY, static_cast<long long>(combat.targetId));
}

void WorldScene::debugTalk(const std::string& arg) {
  double ownX = 0.0, ownY = 0.0, ownZ = 0.0;
  ownPosition(ownX, ownY, ownZ);
  const bool list = arg == "list";
  int64_t best = 0;
  double distance = 1e18;
  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (info.kind != "npc") return;
    if (list)
      logPrint(kLogInfo, kCommandTag, "debug npc #%lld %s at %.0f %.0f", static_cast<long long>(info.id),
               info.name.c_str(), info.x, info.z);
    if (!arg.empty() && !list && info.name.find(arg) == std::string::npos) return;
    const double d = std::hypot(info.x - ownX, info.z - ownZ);
    if (d < distance) {
      distance = d;
      best = info.id;
    }
  });
  if (best != 0) worldFlows.talkNpc(best);
  logPrint(kLogInfo, kCommandTag, "debug talk: npc #%lld at %.1f", static_cast<long long>(best), distance);
}

bool WorldScene::readDebugCommandFile(const std::string& path, std::string& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path data = fs::weakly_canonical(fs::path(dataDir), ec);
  if (ec || dataDir.empty() || path.empty()) {
    logPrint(kLogWarn, kCommandTag, "gmf: %s refused (files are read only inside the data folder)",
             path.c_str());
    return false;
  }
  fs::path wanted(path);
  if (wanted.is_relative()) wanted = data / wanted;
  const fs::path real = fs::weakly_canonical(wanted, ec);
  // The resolved file (links followed) must lie below the data folder.
  const auto [dataEnd, realAt] = std::mismatch(data.begin(), data.end(), real.begin(), real.end());
  if (ec || dataEnd != data.end() || realAt == real.end() || !fs::is_regular_file(real, ec)) {
    logPrint(kLogWarn, kCommandTag, "gmf: %s refused (files are read only inside the data folder)",
             path.c_str());
    return false;
  }
  std::ifstream in(real, std::ios::binary);
  char bytes[2048];
  in.read(bytes, sizeof bytes);
  out.assign(bytes, static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return true;
}

std::string WorldScene::debugScreenshotPath(const std::string& name) {
  if (!debugcmd::isPlainFileName(name)) return {};
  std::string folder = debugLogsDir;
  if (folder.empty()) folder = std::filesystem::path(logFilePath()).parent_path().string();
  if (folder.empty()) return {};
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace vantrel_app
