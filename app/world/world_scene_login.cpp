// The world scene's login side until the start screens and the connect phase
// exist: the login flow is configured at start-up and a saved session is
// resumed; once its roster is ready, the game session enters the world with the
// remembered character.
#include <algorithm>

#include "app/world/world_scene.h"
#include "assets/build_inputs.h"
#include "core/props.h"

namespace vantrel_app {

namespace {

std::string property(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

}  // namespace

void WorldScene::interimLoginStart() {
  std::string gateway = property("debug.vantrel.gateway");
  if (gateway.empty()) gateway = std::string(vantrel::build::gatewayUrl());
  loginFlow.configure(gateway, vantrel::build::caBundle());
  loginFlow.store = SessionStore(dataDir);
  if (!devLogin) loginFlow.tryResume();
}

void WorldScene::interimLoginStep() {
  loginSnapshot = loginFlow.snapshot();
  const LoginFlow::Snapshot& s = loginSnapshot;
  if (!session.started.load() && s.state == LoginFlow::Ready && s.resumed && !s.resumeToSelect &&
      s.resumeCharacterId >= 0) {
    auto chosen = std::find_if(s.characters.begin(), s.characters.end(), [&](const LoginFlow::Character& c) {
      return c.characterId == s.resumeCharacterId;
    });
    if (chosen != s.characters.end()) {
      selectedCharacter = *chosen;
      ConnectTarget target;
      target.realtimeUrl = loginFlow.realtimeUrl();
      target.tokenProvider = [this] { return loginFlow.requireAdmittedToken(); };
      target.characterId = static_cast<uint64_t>(chosen->characterId);
      target.language = "en";
      session.connect(target);
      loginFlow.rememberCharacter(chosen->characterId);
      resumedEntry = true;
    }
  }
}

}  // namespace vantrel_app
