#include "game/social/party_model.h"

#include "game/intents/builders.h"
#include "game/data/json_read.h"

namespace vantrel::game {

namespace sj = json_read;

void PartyMember::apply(const net::Json& o, bool full) {
  if (full) {
    entityId = sj::integer<int32_t>(sj::member(o, "entityId"));
    name = sj::text(sj::member(o, "name"));
    offline = sj::boolean(sj::member(o, "offline"), false);
  }
  auto has = [&](const char* key) { return full || sj::member(o, key) != nullptr; };
  if (has("level")) level = sj::integer<int32_t>(sj::member(o, "level"));
  if (has("hp")) hp = sj::number(sj::member(o, "hp"));
  if (has("maxHp")) maxHp = sj::number(sj::member(o, "maxHp"));
  if (has("mp")) mp = sj::number(sj::member(o, "mp"));
  if (has("maxMp")) maxMp = sj::number(sj::member(o, "maxMp"));
  if (has("dead")) dead = sj::boolean(sj::member(o, "dead"), false);
  if (has("inRange")) inRange = sj::boolean(sj::member(o, "inRange"), true);
  if (has("refCharId")) refCharId = sj::integer<uint32_t>(sj::member(o, "refCharId"));
  if (has("guildName")) guildName = sj::text(sj::member(o, "guildName"));
  if (has("euClass")) euClass = sj::text(sj::member(o, "euClass"));
  if (has("jobType")) {
    jobType = sj::integer<int32_t>(sj::member(o, "jobType"));
    if (jobType < 1 || jobType > 3) jobType = 0;
  }
  if (has("regionId") || has("x") || has("z")) {
    const net::Json* r = sj::member(o, "regionId");
    const net::Json* px = sj::member(o, "x");
    const net::Json* pz = sj::member(o, "z");
    hasPosition = sj::isNumber(r) && sj::isNumber(px) && sj::isNumber(pz);
    regionId = sj::number(r);
    x = sj::number(px);
    z = sj::number(pz);
  }
  if (has("channelId")) {
    const net::Json* c = sj::member(o, "channelId");
    channelId = sj::number(c);
    hasChannel = sj::isNumber(c);
  }
  if (has("buffs")) {
    buffs.clear();
    nonCopyBuffs.clear();
    const net::Json* list = sj::member(o, "buffs");
    if (list && list->type == net::Json::Type::Array) {
      for (const net::Json& buff : list->arrayValue) {
        std::string code = sj::text(sj::member(buff, "skillCode"));
        if (code.empty()) continue;
        const net::Json* ownerCopy = sj::member(buff, "ownerCopy");
        if (!(sj::isBool(ownerCopy) && ownerCopy->boolValue)) nonCopyBuffs.push_back(code);
        buffs.push_back(std::move(code));
      }
    }
  }
}

bool PartyModel::applyParty(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object) return false;
  const net::Json* id = msg.find("partyId");
  if (sj::isNumber(id)) {
    const int64_t previousId = partyId;
    const int32_t previousLeader = leaderEntityId;
    partyId = sj::integer<int64_t>(id);
    leaderEntityId = sj::integer<int32_t>(msg.find("leaderEntityId"));
    leaderChanged = previousId == partyId && previousLeader != 0 && previousLeader != leaderEntityId;
    if (std::string mode = sj::text(msg.find("expMode")); !mode.empty()) expMode = std::move(mode);
    if (std::string mode = sj::text(msg.find("itemMode")); !mode.empty()) itemMode = std::move(mode);
    allowInvite = sj::boolean(msg.find("allowInvite"), false);
    members.clear();
    const net::Json* list = msg.find("members");
    if (list && list->type == net::Json::Type::Array) {
      for (const net::Json& entry : list->arrayValue) {
        if (entry.type != net::Json::Type::Object) continue;
        PartyMember member;
        member.apply(entry, true);
        members.push_back(std::move(member));
      }
    }
  } else {
    partyId = -1;
    leaderEntityId = 0;
    members.clear();
  }
  ++changeCounter;
  return true;
}

namespace {

bool visibleFieldsEqual(const PartyMember& a, const PartyMember& b) {
  return a.level == b.level && a.hp == b.hp && a.maxHp == b.maxHp && a.mp == b.mp && a.maxMp == b.maxMp &&
         a.dead == b.dead && a.inRange == b.inRange && a.guildName == b.guildName && a.refCharId == b.refCharId &&
         a.channelId == b.channelId && a.hasChannel == b.hasChannel && a.euClass == b.euClass &&
         a.jobType == b.jobType && a.hasPosition == b.hasPosition && a.regionId == b.regionId && a.x == b.x &&
         a.z == b.z && a.buffs == b.buffs;
}

}  // namespace

bool PartyModel::applyMemberChanges(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object || partyId < 0) return false;
  const net::Json* id = msg.find("partyId");
  if (!sj::isNumber(id) || sj::integer<int64_t>(id) != partyId) return false;
  const net::Json* list = msg.find("members");
  if (!list || list->type != net::Json::Type::Array || list->arrayValue.empty()) return false;
  bool changed = false;
  for (const net::Json& entry : list->arrayValue) {
    if (entry.type != net::Json::Type::Object) continue;
    const int32_t entityId = sj::integer<int32_t>(entry.find("entityId"));
    for (PartyMember& member : members) {
      if (member.entityId != entityId) continue;
      const PartyMember before = member;
      member.apply(entry, false);
      if (!visibleFieldsEqual(before, member)) changed = true;
      break;
    }
  }
  if (!changed) return false;
  leaderChanged = false;
  ++changeCounter;
  return true;
}

bool PartyModel::applyInvite(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object) return false;
  PendingPartyInvite pending;
  pending.inviterEntityId = sj::integer<int32_t>(msg.find("inviterEntityId"));
  pending.inviterName = sj::text(msg.find("inviterName"));
  pending.expiresTick = sj::number(msg.find("expiresTick"));
  pending.expiresInMs = sj::number(msg.find("expiresInMs"));
  invite = std::move(pending);
  ++changeCounter;
  ++inviteSerial;
  return true;
}

Intent PartyModel::inviteIntent(int64_t targetEntityId) const {
  return draftSet ? intents::partyInvite(targetEntityId, draftExpMode, draftItemMode)
                  : intents::partyInvite(targetEntityId, std::string(), std::string());
}

Intent PartyModel::respondInvite(bool accept) {
  const int32_t inviter = invite ? invite->inviterEntityId : 0;
  Intent intent = intents::partyRespond(inviter, accept);
  if (invite) {
    invite.reset();
    ++changeCounter;
  }
  return intent;
}

void PartyModel::dismissInvite() {
  if (!invite) return;
  invite.reset();
  ++changeCounter;
}

void PartyModel::reset() {
  partyId = -1;
  leaderEntityId = 0;
  members.clear();
  invite.reset();
  allowInvite = false;
  itemMode = "free";
  expMode = "free";
  ++changeCounter;
}

}  // namespace vantrel::game
