// Party matching: the listings of the last list answer, the join requests that
// reach the leader (one shown at a time, the rest queued, each lapsing after
// 29 s), the last matching result and a serial of matching notices. Builds the
// five PartyMatchIntent requests and filters the listings for display.
// Readers compare changeCounter (and noticeSerial for notices).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/intents/intent.h"

namespace vantrel::game {

struct PartyListing {
  int32_t listingId = 0;
  uint32_t leaderEntityId = 0;
  std::string leaderName;
  std::string race;
  std::string purpose;  // "hunting" or "trade"
  std::string title;
  std::string expMode;
  std::string itemMode;
  std::string leaderClass;
  int32_t members = 0;
  int32_t maxMembers = 0;
  int32_t minLevel = 0;
  int32_t maxLevel = 0;
  int32_t job = 0;  // job type of the listing, 0 for none
};

struct PartyApplicant {
  uint32_t applicantEntityId = 0;
  std::string applicantName;
  std::string race;
  std::string position;
  std::string guildName;
  int32_t level = 0;
  float age = 0;  // seconds since the request came
};

struct ListingFilter {
  std::string text;  // matched against the leader's name
  int32_t minLevel = 0;  // 0 or less: none
  int32_t maxLevel = 0;  // 0 or less: none
  int32_t purpose = 2;   // 0 hunting only, 1 trade only, anything else all
  uint32_t selfEntityId = 0;
  uint32_t partyLeaderEntityId = 0;  // the own party's leader while in a party
};

// Job types 1 and 3 see each other; any other type only its own.
bool jobsCompatible(int32_t a, int32_t b);

inline constexpr float kPartyApplicantLapseSeconds = 29.0f;

class PartyMatchModel {
 public:
  std::vector<PartyListing> listings;
  std::optional<PartyApplicant> applicant;
  std::vector<PartyApplicant> applicantQueue;  // oldest first
  uint32_t noticeSerial = 0;
  std::string result;
  uint32_t changeCounter = 0;

  bool applyListings(const net::Json& msg);
  bool applyJoinRequest(const net::Json& msg);
  // Counts a notice key that concerns party matching.
  void countNotice(const std::string& key);

  // The listings to show: the own listing (or the own party leader's) first,
  // then the others that pass the filter, each group in server order.
  std::vector<PartyListing> filteredListings(const ListingFilter& filter, int32_t ownJobType) const;
  static const PartyListing* findListing(const std::vector<PartyListing>& list, int32_t listingId);

  Intent listIntent() const;
  Intent joinIntent(uint32_t listingId) const;
  Intent registerIntent(const std::string& title, const std::string& purpose, int32_t minLevel, int32_t maxLevel,
                        const std::string& expMode, const std::string& itemMode) const;
  Intent deleteIntent(uint32_t listingId) const;
  // Answers the shown applicant and shows the next one.
  Intent respondIntent(bool accept);

  void tick(float dt);
  void advanceApplicants();
  // Empties the listings, applicants and result; noticeSerial stays.
  void clear();
  void reset() { clear(); }
};

}  // namespace vantrel::game
