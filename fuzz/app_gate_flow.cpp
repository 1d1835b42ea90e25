// The gate rules and the gate flow on any input. The first byte chooses:
// bit 0 clear: the rest is a JobCaveStatus body (JSON) read by the status
// reader and handed to the gate flow; set: the rest is teleport data (both
// file forms, split at the first form feed) that the flow builds its targets,
// destinations, labels and tap shapes from while walking over every gate.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/world/feedback/gate_flow.h"
#include "core/json.h"
#include "game/model/events/gate_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::game;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    const auto json = vantrel::net::Json::parse(text);
    JobCaveStatus status;
    if (json && readJobCaveStatus(*json, status)) {
      if (status.thiefCount < 0 || status.merchantCount < 0 || status.traders < 0 || status.hunters < 0 ||
          status.thieves < 0 || status.channel < 0 || status.margin < 1 || status.partyMargin < 1 ||
          status.partySide < 0 || status.partySide > 2)
        std::abort();
    }
    vantrel_app::GateFlow flow;
    flow.onJobCaveStatus(json ? &*json : nullptr);
    return 0;
  }

  const size_t split = text.find('\f');
  TeleportGates gates;
  gates.parsePoints(text.substr(0, split));
  if (split != std::string_view::npos) gates.parseGates(text.substr(split + 1));

  vantrel_app::GateFlow flow;
  vantrel_app::GateFlow::Env env;
  double x = 0, z = 0;
  int sent = 0;
  env.gates = &gates;
  env.localToWorld = [](int, double lx, double lz, double& wx, double& wz) {
    wx = lx;
    wz = lz;
  };
  env.currentRegion = [&] { return gates.points.empty() ? 0 : gates.points.front().regionId; };
  env.position = [&](double& px, double& py, double& pz) {
    px = x;
    py = 0;
    pz = z;
  };
  env.text = [](const std::string& key) { return key + " %s %d"; };
  env.ask = [](const std::string&, std::function<void(bool)> answer) { answer(true); };
  env.openGateBoard = [](const vantrel_app::GateBoardRequest& r) {
    for (int i = -1; i <= static_cast<int>(r.rows.size()); ++i) r.choose(i);
  };
  env.submit = [&](const Intent& intent) {
    if (intent.code == 0) std::abort();
    ++sent;
  };
  env.walkTo = [](double, double) { return true; };
  flow.bind(env);
  flow.update();
  const size_t count = flow.gateTargets().size();
  for (size_t i = 0; i < count && i < 64; ++i) {
    const GateTarget t = flow.gateTargets()[i];
    x = t.x;
    z = t.z;
    flow.update();
    flow.tapTarget(static_cast<int>(i));
    if (t.gate) {
      flow.destinationLabels(*t.gate);
      flow.chooseDestination(*t.gate, 0);
      flow.offerDestinations(*t.gate);
      flow.designateReturnPoint(*t.gate);
    }
    std::vector<vantrel_app::TapShape> shapes;
    flow.addTapShapes(shapes);
    for (const auto& s : shapes)
      if (s.index < 0 || static_cast<size_t>(s.index) >= flow.gateTargets().size()) std::abort();
  }
  return 0;
}
