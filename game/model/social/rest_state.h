// The own character's rest and emote state: sitting down, seated, standing up
// and a running emote, with the rules the HUD asks before it starts anything.
// Times in seconds; main thread only.
#pragma once

#include <cstdint>

namespace vantrel::game {

// What blocks a start, computed by the HUD before each decision.
struct RestBlockers {
  bool blockA = false;      // busy: forbids every start
  bool blockB = false;      // locked: forbids every start
  bool emoteBlock = false;  // steering: forbids emotes
  bool standOnly = false;   // riding: allows nothing but standing up
  bool sitBlock = false;    // a dialog is open: forbids the sit-or-stand decision
};

struct RestState {
  uint8_t sitState = 0;  // 0 standing, 1 taking a seat, 2 seated, 3 standing up
  double transitionLeft = 0;
  double emoteLeft = 0;
  bool standRequested = false;

  // 0 nothing, 1 sit down, 2 stand up.
  uint8_t sitDecision(const RestBlockers& b) const {
    if (b.blockA || b.blockB || emoteLeft > 0) return 0;
    if (b.standOnly && sitState != 1 && sitState != 2) return 0;
    if (b.sitBlock) return 0;
    if (sitState == 1 || sitState == 2) return 2;
    return sitState == 0 ? 1 : 0;
  }
  bool canSit(const RestBlockers& b) const { return !b.blockA && !b.blockB && sitState == 0; }
  bool canEmote(int32_t emote, const RestBlockers& b) const {
    return emote != 0 && !b.blockA && !b.blockB && !(emoteLeft > 0) && sitState == 0 && !b.standOnly &&
           !b.emoteBlock;
  }
  bool canStartEmote(const RestBlockers& b) const { return !b.blockA && !b.blockB && sitState == 0; }
  void beginSit(double duration) {
    sitState = 1;
    transitionLeft = duration;
    standRequested = false;
  }
  void setEmoteTime(double duration) { emoteLeft = duration; }
  // Only from taking a seat or seated; false and nothing changed otherwise.
  bool standUp(bool animate, double duration) {
    if (sitState != 1 && sitState != 2) return false;
    standRequested = false;
    if (animate) {
      sitState = 3;
      transitionLeft = duration;
    } else {
      sitState = 0;
    }
    return true;
  }
  void advance(double dt) {
    if (sitState == 0) return;
    transitionLeft -= dt;
    if (transitionLeft > 0) return;
    if (sitState == 1)
      sitState = 2;
    else if (sitState == 3)
      sitState = 0;
  }
  // Runs the emote timer; true when a seated (or sitting-down) character should stand.
  bool frameCheck(double dt, bool forceStand, bool otherStand) {
    if (emoteLeft > 0) {
      emoteLeft -= dt;
      if (forceStand) emoteLeft = 0;
    }
    return (sitState == 1 || sitState == 2) && (forceStand || otherStand || standRequested);
  }
};

}  // namespace vantrel::game
