#include "game/social/party_match.h"

#include <algorithm>
#include <cmath>

#include "game/social/json_read.h"
#include "core/text.h"

namespace vantrel::game {
namespace sj = social_json;
namespace {

constexpr uint16_t kPartyMatchIntent = 0x0067;

// A 32-bit entity id: numbers outside -2^31 .. 2^32-1 give 0; negative ones
// keep their low 32 bits.
uint32_t readEntityId(const net::Json* v) {
  if (!sj::isNumber(v)) return 0;
  const double d = std::trunc(v->asDouble());
  if (!(d >= -2147483648.0 && d <= 4294967295.0)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(d));
}

PartyListing readListing(const net::Json& o) {
  PartyListing l;
  l.listingId = sj::integer<int32_t>(sj::member(o, "listingId"));
  l.leaderEntityId = readEntityId(sj::member(o, "leaderEntityId"));
  l.leaderName = sj::text(sj::member(o, "leaderName"));
  l.race = sj::text(sj::member(o, "race"));
  l.purpose = sj::text(sj::member(o, "purpose"));
  l.title = sj::text(sj::member(o, "title"));
  l.expMode = sj::text(sj::member(o, "expMode"));
  l.itemMode = sj::text(sj::member(o, "itemMode"));
  l.leaderClass = sj::text(sj::member(o, "leaderClass"));
  l.members = sj::integer<int32_t>(sj::member(o, "members"));
  l.maxMembers = sj::integer<int32_t>(sj::member(o, "maxMembers"));
  l.minLevel = sj::integer<int32_t>(sj::member(o, "minLevel"));
  l.maxLevel = sj::integer<int32_t>(sj::member(o, "maxLevel"));
  l.job = sj::integer<int32_t>(sj::member(o, "job"));
  return l;
}


Intent makeIntent(net::Json object) {
  return Intent{kPartyMatchIntent, object.dump()};
}

}  // namespace

bool jobsCompatible(int32_t a, int32_t b) {
  if (a == b) return true;
  return (a == 1 || a == 3) && (b == 1 || b == 3);
}

bool PartyMatchModel::applyListings(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object) return false;
  result = sj::text(msg.find("result"));
  const net::Json* entries = msg.find("entries");
  if (entries && entries->type == net::Json::Type::Array) {
    listings.clear();
    for (const net::Json& e : entries->arrayValue)
      if (e.type == net::Json::Type::Object) listings.push_back(readListing(e));
  }
  ++changeCounter;
  return true;
}

bool PartyMatchModel::applyJoinRequest(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object) return false;
  PartyApplicant a;
  a.applicantEntityId = readEntityId(msg.find("applicantEntityId"));
  a.applicantName = sj::text(msg.find("applicantName"));
  a.race = sj::text(msg.find("race"));
  a.position = sj::text(msg.find("position"));
  a.guildName = sj::text(msg.find("guildName"));
  a.level = sj::integer<int32_t>(msg.find("level"));
  a.age = 0;
  if (!applicant) {
    applicant = std::move(a);
    ++changeCounter;
  } else if (applicant->applicantEntityId == a.applicantEntityId) {
    applicant->age = 0;
  } else {
    const bool queued = std::any_of(applicantQueue.begin(), applicantQueue.end(), [&](const PartyApplicant& q) {
      return q.applicantEntityId == a.applicantEntityId;
    });
    if (!queued) applicantQueue.push_back(std::move(a));
  }
  return true;
}

void PartyMatchModel::countNotice(const std::string& key) {
  if (key.rfind("PARTYMATCH_", 0) == 0 || key == "PARTY_FULL" || key == "PARTY_FULL_FREE") ++noticeSerial;
}

std::vector<PartyListing> PartyMatchModel::filteredListings(const ListingFilter& filter, int32_t ownJobType) const {
  const std::string search(vantrel::trimAsciiSpace(vantrel::asciiLower(filter.text)));
  std::vector<PartyListing> out;
  std::vector<bool> taken(listings.size(), false);
  for (size_t i = 0; i < listings.size(); ++i) {
    const uint32_t leader = listings[i].leaderEntityId;
    if ((filter.selfEntityId != 0 && leader == filter.selfEntityId) ||
        (filter.partyLeaderEntityId != 0 && leader == filter.partyLeaderEntityId)) {
      out.push_back(listings[i]);
      taken[i] = true;
    }
  }
  for (size_t i = 0; i < listings.size(); ++i) {
    if (taken[i]) continue;
    const PartyListing& l = listings[i];
    if (!jobsCompatible(l.job, ownJobType)) continue;
    if (!search.empty() && vantrel::asciiLower(l.leaderName).find(search) == std::string::npos) continue;
    if (filter.minLevel > 0 && l.maxLevel < filter.minLevel) continue;
    if (filter.maxLevel > 0 && l.minLevel > filter.maxLevel) continue;
    if (filter.purpose == 0 && l.purpose != "hunting") continue;
    if (filter.purpose == 1 && l.purpose != "trade") continue;
    out.push_back(l);
  }
  return out;
}

const PartyListing* PartyMatchModel::findListing(const std::vector<PartyListing>& list, int32_t listingId) {
  for (const PartyListing& l : list)
    if (l.listingId == listingId) return &l;
  return nullptr;
}

Intent PartyMatchModel::listIntent() const {
  net::Json o = net::Json::object();
  o.set("action", "list");
  return makeIntent(std::move(o));
}

Intent PartyMatchModel::joinIntent(uint32_t listingId) const {
  net::Json o = net::Json::object();
  o.set("action", "join");
  o.set("listingId", static_cast<int64_t>(listingId));
  return makeIntent(std::move(o));
}

Intent PartyMatchModel::registerIntent(const std::string& title, const std::string& purpose, int32_t minLevel,
                                       int32_t maxLevel, const std::string& expMode,
                                       const std::string& itemMode) const {
  net::Json o = net::Json::object();
  o.set("action", "register");
  o.set("title", title);
  o.set("purpose", purpose);
  o.set("minLevel", static_cast<int64_t>(minLevel));
  o.set("maxLevel", static_cast<int64_t>(maxLevel));
  o.set("expMode", expMode);
  o.set("itemMode", itemMode);
  return makeIntent(std::move(o));
}

Intent PartyMatchModel::deleteIntent(uint32_t listingId) const {
  net::Json o = net::Json::object();
  o.set("action", "delete");
  o.set("listingId", static_cast<int64_t>(listingId));
  return makeIntent(std::move(o));
}

Intent PartyMatchModel::respondIntent(bool accept) {
  net::Json o = net::Json::object();
  o.set("action", "respond");
  o.set("applicantEntityId", static_cast<int64_t>(applicant ? applicant->applicantEntityId : 0));
  o.set("accept", accept);
  applicant.reset();
  advanceApplicants();
  ++changeCounter;
  return makeIntent(std::move(o));
}

void PartyMatchModel::tick(float dt) {
  for (PartyApplicant& q : applicantQueue) q.age += dt;
  if (!applicant) return;
  applicant->age += dt;
  if (applicant->age >= kPartyApplicantLapseSeconds) {
    applicant.reset();
    advanceApplicants();
    ++changeCounter;
  }
}

void PartyMatchModel::advanceApplicants() {
  while (!applicantQueue.empty()) {
    PartyApplicant next = std::move(applicantQueue.front());
    applicantQueue.erase(applicantQueue.begin());
    if (next.age < kPartyApplicantLapseSeconds) {
      applicant = std::move(next);
      return;
    }
  }
}

void PartyMatchModel::clear() {
  listings.clear();
  applicant.reset();
  applicantQueue.clear();
  result.clear();
  ++changeCounter;
}

}  // namespace vantrel::game
