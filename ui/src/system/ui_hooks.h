// The record of hooks through which the UI reaches the game: everything the
// windows and the HUD need from the world scene (bug reports and help
// requests, the game-master console's data and web requests, the attack key,
// resurrection, quick slots, targets, HUD verbs, gates, busy checks, pages in
// the browser). The world scene fills it and hands it over whole with
// UiSystem::setHooks; every hook may be empty, and an empty hook makes its
// caller do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/framework/window_id.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::ui {

// The current target as the GM console sees it.
struct GmTarget {
  int kind = 0;  // 1 monster, 2 player, 0 anything else or none
  uint32_t id = 0;
  std::string name;
  bool dead = false;
};

// One monster of the GM console's spawn list.
struct GmMob {
  std::string code;
  std::string name;
  int32_t value1 = 0;
  int32_t value2 = 0;
};

// The outcome of a bug report submit: 1 sent, 2 refused, 3 too soon (wait
// `waitMs`), 0 anything else.
struct BugReportSubmit {
  int status = 0;
  double waitMs = 0.0;
};

struct UiHooks {
  std::function<void(bool open)> bugReportShown;                            // 0
  std::function<void()> bugCaptureStart;                                    // 1
  std::function<void()> bugCaptureCancel;                                   // 2
  std::function<bool()> bugCaptureRunning;                                  // 3
  std::function<double()> bugCaptureElapsedMs;                              // 4
  std::function<BugReportSubmit(const std::string& note)> bugReportSubmit;  // 5
  std::function<int()> bugUploadStatus;                                     // 6
  std::function<bool()> bugReportStored;                                    // 7
  std::function<bool(const std::string& operationId, const std::string& category,
                     const std::string& targetUser, const std::string& email, const std::string& content,
                     const std::string& characterId)>
      sendHelpRequest;                                                                         // 8
  std::function<int()> helpRequestStatus;                                                      // 9
  std::function<int()> gmLevel;                                                                // 10
  std::function<bool(const std::string& command)> sendGmCommand;                               // 11
  std::function<GmTarget()> gmTarget;                                                          // 12
  std::function<uint32_t()> ownEntityId;                                                       // 13
  std::function<bool(int& region, double& x, double& y, double& z)> ownRegionPosition;         // 14
  std::function<int()> channelId;                                                              // 15
  std::function<void(std::vector<GmMob>& out)> gmMobList;                                      // 16
  std::function<bool(std::function<void(int region, double x, double z)> done)> pickMapPoint;  // 17
  std::function<void(const std::string& text)> hudNotice;                                      // 18
  std::function<int(const std::string& method, const std::string& path, const std::string& body)>
      gmHttpRequest;                                                                         // 19
  std::function<bool(int id, int& status, std::string& body)> gmHttpResult;                  // 20
  std::function<void()> attackKey;                                                           // 21
  std::function<void(int index)> resurrect;                                                  // 22
  std::function<void(int page, HudSkillSlot* out, int count)> fillSkillSlots;                // 23
  std::function<void(int digit)> slotDigit;                                                  // 24
  std::function<void()> clearTarget;                                                         // 25
  std::function<void()> targetSelf;                                                          // 26
  std::function<void(uint32_t id)> selectTarget;                                             // 27
  std::function<void(std::string_view verb)> hudButton;                                      // 28
  std::function<bool(const std::string& verb)> pcCommand;                                    // 29
  std::function<void(int strength)> haptic;                                                  // 30
  std::function<uint32_t()> targetPlayerId;                                                  // 31
  std::function<uint32_t()> targetMobId;                                                     // 32
  std::function<bool(uint32_t id)> isEnemyTeam;                                              // 33
  std::function<std::string(uint32_t id)> portraitName;                                      // 34
  std::function<std::string(const std::string& code)> entityName;                            // 35
  std::function<void(uint32_t skill, const std::string& name)> useSkill;                     // 36
  std::function<void(uint32_t skill, const std::string& name, uint32_t target)> useSkillOn;  // 37
  std::function<bool(uint32_t skill, const std::string& name)> skillUsable;                  // 38
  std::function<double(const std::string& skill)> cooldownLeft;                              // 39
  std::function<void(WindowId id, bool open)> windowShown;                                   // 40
  std::function<void(const std::string& gate, bool returnPoint)> gateAction;                 // 41
  std::function<std::vector<std::string>(const std::string& gate)> gateDestinations;         // 42
  std::function<void(const std::string& gate, int index)> gateChoose;                        // 43
  std::function<bool()> ownBusy;                                                             // 44
  std::function<bool()> stateFlagClear;                                                      // 45
  std::function<void()> cancelAction;                                                        // 46
  std::function<void(const std::string& url)> openUrl;                                       // 47
  std::function<void()> reserved48;  // 48: stays empty
  std::function<void()> reserved49;  // 49: stays empty
};

}  // namespace vantrel::ui
