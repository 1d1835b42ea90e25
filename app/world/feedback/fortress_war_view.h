// The fortress war as the player sees it: the status panel text, the battle
// rank icon with its PK counters, the war notices and the war music. The world
// scene updates it once a frame from its HUD step with the fortress war model;
// every update drains the model's five message queues, so each fortress
// message is shown exactly once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/model/social/fortress_war.h"

namespace vantrel_app {

class FortressWarView {
 public:
  std::function<std::string(const std::string& key)> text;
  std::function<void(const std::string& key, const std::vector<std::string>& args)> rawMessage;
  std::function<std::string(unsigned entityId)> entityName;
  std::function<std::string()> ownName;
  std::function<void(const std::string&)> announce;

  std::string statusText;  // empty outside a war
  std::string musicMode;   // "fortress_war" or empty
  std::string rankIcon;
  std::string pkText;
  int lastFortressHere = -1;
  int activeFortress = 0;
  int warStartCount = 0;
  int warEndCount = 0;
  std::string countdownKey;

  // Once a frame: `fortressHere` is the fortress area under the character
  // (0 outside every one).
  void update(vantrel::game::FortressWarModel& model, double nowMs, int fortressHere);
  void reset();
  // The character died in the world.
  void reviveNotice();
  // The revive panel's texts; empty unless a war runs where the character is.
  std::vector<std::string> reviveTexts(const vantrel::game::FortressWarModel& model, double value,
                                       const std::string& text) const;

  void dispatch(const std::string& key, const std::vector<std::string>& args);
  void announceMessage(const std::string& key, const std::vector<std::string>& args);
  std::string label(const std::string& key, const std::string& fallback) const;
  void updatePkText(vantrel::game::FortressWarModel& model);

 private:
  std::string fortressName(int fortressId) const;
};

// Counter i of the model, 0 outside 0..52.
int fortressCounter(const vantrel::game::FortressWarModel& model, int i);

}  // namespace vantrel_app
