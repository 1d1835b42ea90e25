#include "game/social/chat_command.h"

#include <charconv>
#include <mutex>

#include "core/text.h"
#include "game/chat_commands.h"
#include "game/intents/builders.h"
#include "game/intents/messages.h"
#include "game/model/events/npc_services_model.h"
#include "game/model/social/social_intents.h"
#include "game/model/social/social_models.h"
#include "game/state/game_state.h"
#include "game/text/formatting.h"

namespace vantrel::game {
namespace {

// Space, tab, line feed, vertical tab, form feed and carriage return.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}


bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string joinTokens(const std::vector<std::string>& tokens, size_t from) {
  std::string out;
  for (size_t i = from; i < tokens.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += tokens[i];
  }
  return out;
}

std::mutex& wordsMutex() {
  static std::mutex m;
  return m;
}
ChatCommandMatcher& matcher() {
  static ChatCommandMatcher m;
  return m;
}

void showNotice(const ChatCommandEnv& env, const std::string& key, const std::string& arg = {}) {
  if (env.notice) env.notice(key, arg);
}

// Guild commands carry 32-bit ids and amounts: a larger number is refused
// like one with a letter in it, never cut to its low 32 bits.
std::optional<uint32_t> guildNumber(std::string_view raw, size_t offset) {
  const int64_t n = parseCommandNumber(raw, offset);
  if (n < 0 || n > 4294967295LL) return std::nullopt;
  return static_cast<uint32_t>(n);
}

bool runWholeLine(GameState& state, const ChatCommandEnv& env, const ParsedChat& p, const ChatCommandTarget& target) {
  const std::string& raw = p.raw;
  if (raw == "/leaveparty") {
    state.submitIntent(intents::partyLeave());
    return true;
  }
  if (raw == "/invite") {
    if (target.isPlayer()) {
      if (env.isEventOpponent && env.isEventOpponent(target.targetId)) {
        showNotice(env, "UIIT_MSG_PARTYERR_CREATE_PARTY_REFUSED");
      } else {
        state.submitIntent(state.party.inviteIntent(static_cast<int64_t>(target.targetId)));
      }
    } else {
      showNotice(env, "UIIT_MSG_STRGERR_CANNOT_FIND_TARGET");
    }
    return true;
  }
  if (startsWith(raw, "/p ") || startsWith(raw, "/g ")) {
    state.submitIntent(intents::chat(raw[1] == 'p' ? "party" : "guild", raw.substr(3), "", state.chat.pendingLinks));
    return true;
  }
  if (raw == "/guildinvite") {
    if (target.isPlayer()) state.submitIntent(intents::guildInvite(static_cast<int32_t>(target.targetId)));
    return true;
  }
  if (raw == "/leaveguild") {
    state.submitIntent(intents::guildLeave());
    return true;
  }
  if (startsWith(raw, "/kickguild ")) {
    if (auto n = guildNumber(raw, 11)) state.submitIntent(intents::guildKick(*n));
    return true;
  }
  if (startsWith(raw, "/delegateguild ")) {
    if (auto n = guildNumber(raw, 15)) state.submitIntent(intents::guildDelegate(*n));
    return true;
  }
  if (startsWith(raw, "/donategp ")) {
    if (auto n = guildNumber(raw, 10)) state.submitIntent(intents::guildDonate(*n));
    return true;
  }
  if (runGuildJobCommand(state, raw, target, env.notice)) return true;
  if (env.hostCommand && env.hostCommand(raw)) return true;
  return false;
}

bool runChannelChecks(GameState& state, const ChatCommandEnv& env, const ParsedChat& p) {
  const std::string& channel = p.channel;
  if (channel == "party" && !state.party.inParty()) {
    showNotice(env, "UIIT_MSG_PARTYERR_CANT_FIND_PARTY");
    return true;
  }
  if ((channel == "guild" || channel == "union") && !state.guild.hasGuild) {
    showNotice(env, "UIIT_MSG_GUILD_NON_EXISTING");
    return true;
  }
  if (channel == "academy") {
    showNotice(env, "UIIT_MSG_TC_ERROR_NOT_POSITION");
    return true;
  }
  if (channel == "union" && state.guildUnion.allianceId == 0 && state.guildUnion.guilds.empty()) {
    showNotice(env, "UIIT_MSG_UNION_NOT_ERROR");
    return true;
  }
  return false;
}

// The player of that name near the own character, through the host; 0 when none.
uint32_t findPlayer(const ChatCommandEnv& env, const std::string& arg) {
  if (arg.empty() || !env.findPlayerId) return 0;
  return env.findPlayerId(arg);
}

void runKeyword(GameState& state, const ChatCommandEnv& env, const ParsedChat& p) {
  const std::string key = chatCommandKey(p.command);
  const std::string arg = p.tokens.size() >= 2 ? p.tokens[1] : std::string();
  if (env.fallbackCommand &&
      (key.empty() || ((key == "chat-block" || key == "whisper-block") && p.tokens.size() >= 3))) {
    if (env.fallbackCommand(joinTokens(p.tokens, 0))) return;
  }
  ChatModel& chat = state.chat;
  if (key == "exchange") {
    if (uint32_t id = findPlayer(env, arg)) state.submitIntent(intents::exchangeRequest(id));
  } else if (key == "party-invite") {
    if (uint32_t id = findPlayer(env, arg)) {
      if (env.isEventOpponent && env.isEventOpponent(id)) {
        showNotice(env, "UIIT_MSG_PARTYERR_CREATE_PARTY_REFUSED");
      } else {
        state.submitIntent(state.party.inviteIntent(static_cast<int64_t>(id)));
      }
    }
  } else if (key == "guild-invite") {
    if (uint32_t id = findPlayer(env, arg)) state.submitIntent(intents::guildInvite(static_cast<int32_t>(id)));
  } else if (key == "party-banish") {
    if (arg.empty() || !state.party.inParty()) return;
    const int64_t own = state.ownEntityId;
    if (state.party.leaderEntityId != own) return;
    const std::string wanted = vantrel::asciiLower(arg);
    for (const PartyMember& m : state.party.members)
      if (vantrel::asciiLower(m.name) == wanted && m.entityId != own) state.submitIntent(intents::partyLeave(m.entityId));
  } else if (key == "party-leave") {
    if (state.party.inParty()) state.submitIntent(intents::partyLeave());
  } else if (key == "stall") {
    if (env.openStall) env.openStall();
  } else if (key == "premium-return" || key == "premium-reverse-return" || key == "premium-resurrection") {
    if (!env.useItemByCode) return;
    const char* item = key == "premium-return"           ? "ITEM_MALL_RETURN_SCROLL_HIGH_SPEED"
                       : key == "premium-reverse-return" ? "ITEM_MALL_REVERSE_RETURN_SCROLL"
                                                         : "ITEM_MALL_RESURRECTION_100P_SCROLL";
    env.useItemByCode(item);
  } else if (key == "friend-invite") {
    if (!arg.empty()) state.submitIntent(intents::friendRequest(arg));
  } else if (key == "chat-block") {
    if (arg.empty()) return;
    if (!isValidBlockName(arg)) {
      showNotice(env, "UIO_MSG_ERROR_CHARACTER_WRONGSTRING");
    } else if (chat.isChatBlocked(arg)) {
      showNotice(env, "UIIT_MSG_COSPETERR_PETNAME_SUMENESS");
    } else {
      chat.addChatBlock(arg);
      showNotice(env, "UIIT_MSG_CHAT_BLOCK_MSG", arg);
    }
  } else if (key == "chat-unblock") {
    if (!arg.empty() && chat.removeChatBlock(arg)) showNotice(env, "UIIT_MSG_CHAT_ADMISSION", arg);
  } else if (key == "whisper-block") {
    if (arg.empty()) return;
    if (!isValidBlockName(arg)) {
      showNotice(env, "UIO_MSG_ERROR_CHARACTER_WRONGSTRING");
    } else {
      state.submitIntent(intents::whisperBlockAdd(arg));
    }
  } else if (key == "whisper-unblock") {
    if (!arg.empty()) state.submitIntent(intents::whisperBlockRemove(arg));
  } else if (key == "reply") {
    if (chat.replyTarget.empty()) return;
    const std::string text = joinTokens(p.tokens, 1);
    if (!text.empty()) {
      state.submitIntent(intents::chat("whisper", text, chat.replyTarget, chat.pendingLinks));
    } else {
      chat.pendingWhisperTarget = chat.replyTarget;
    }
  } else if (key == "whisper") {
    if (p.tokens.size() >= 3)
      state.submitIntent(intents::chat("whisper", joinTokens(p.tokens, 2), p.tokens[1], chat.pendingLinks));
  }
  // "find-user", "pvp-proposal", "secret-talk" and words not in the table do nothing.
}

}  // namespace

void installChatInput(GameState& state, ChatCommandEnv env) {
  GameState* owner = &state;
  state.chat.commandHook = [owner, env = std::move(env)](const ParsedChat& parsed, ChatTab tab) {
    return runChatCommand(*owner, env, parsed, tab);
  };
}

bool runChatCommand(GameState& state, const ChatCommandEnv& env, const ParsedChat& p, ChatTab) {
  if (p.kind == 3 || (p.kind == 2 && startsWith(p.raw, "/"))) {
    ChatCommandTarget target;
    if (env.currentTarget) target.hasTarget = env.currentTarget(target.targetId, target.kind);
    if (!target.hasTarget) {
      target.targetId = 0;
      target.kind.clear();
    }
    if (runWholeLine(state, env, p, target)) return true;
    if (p.kind == 3) {
      runKeyword(state, env, p);
      return true;
    }
    return runChannelChecks(state, env, p);
  }
  if (p.kind == 4) {
    runKeyword(state, env, p);
    return true;
  }
  if (p.kind == 2) return runChannelChecks(state, env, p);
  return false;
}

void setChatCommandWords(const std::vector<std::string>& words) {
  std::vector<std::string> resolved;
  if (words.size() == kChatCommandCount) {
    const auto table = chatCommandTable();
    resolved.reserve(kChatCommandCount);
    for (size_t row = 0; row < kChatCommandCount; ++row) {
      const std::string_view w = vantrel::trimAsciiSpace(words[row]);
      resolved.emplace_back(!w.empty() && w.front() == '/' ? w : std::string_view(table[row].word));
    }
  }
  std::lock_guard lock(wordsMutex());
  matcher().setLocalizedWords(std::move(resolved));
}

std::string chatCommandKey(std::string_view word) {
  std::lock_guard lock(wordsMutex());
  return std::string(matcher().action(word));
}

int64_t parseCommandNumber(std::string_view text, size_t offset) {
  if (offset > text.size()) return -1;
  const std::string_view digits = vantrel::trimAsciiSpace(text.substr(offset));
  if (digits.empty()) return -1;
  for (char c : digits)
    if (c < '0' || c > '9') return -1;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

bool isValidBlockName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (isSpace(c) || c == '#' || c == '$' || c == '%' || c == '&' || c == '/' || c == '@') return false;
  return true;
}

std::string petCommandOf(std::string_view text) {
  std::string lowered = vantrel::asciiLower(text);
  while (!lowered.empty() && lowered.back() == ' ') lowered.pop_back();
  static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
      {"/attack", "attack"},         {"/follow", "follow"},       {"/charm", "charm"},
      {"/return", "unsummon"},       {"/aggressive", "aggressive"}, {"/defensive", "defensive"},
      {"/dismount", "dismount"},
  };
  for (const auto& [typed, word] : kWords)
    if (lowered == typed) return std::string(word);
  return {};
}

PetCommandAnswer handlePetCommand(const std::string& word, const CompanionModel& companions, bool targetIsMonster,
                                  uint32_t targetId) {
  PetCommandAnswer answer;
  if (word.empty()) return answer;
  answer.handled = true;
  if (word == "dismount" || word == "unsummon") {
    const double cos = companions.transportId != 0 ? companions.transportId : companions.mountId;
    if (cos == 0 && !(word == "unsummon" && companions.growthPetId != 0)) {
      answer.noticeKey = "UIIT_MSG_COSERR_YOU_DONT_HAVE_ACTIVE_COS_OBJ";
      return answer;
    }
    if (cos != 0) {
      net::proto::PetCommandIntent record;
      record.operationId = makeUuid();
      record.cosId = cos;
      record.action = word;
      answer.intent = intents::makeIntent<intents::code::PetCommandIntent>(record);
      return answer;
    }
  }
  if (companions.growthPetId == 0) {
    answer.noticeKey = "UIIT_MSG_COSERR_YOU_DONT_HAVE_ACTIVE_COS_OBJ";
    return answer;
  }
  net::proto::GrowthPetCommandIntent record;
  record.operationId = makeUuid();
  record.cosId = companions.growthPetId;
  record.action = word;
  if (word == "attack") {
    if (!targetIsMonster || targetId == 0) return answer;  // nothing to attack
    record.targetEntityId = static_cast<double>(targetId);
  }
  answer.intent = intents::makeIntent<intents::code::GrowthPetCommandIntent>(record);
  return answer;
}

bool runGuildJobCommand(GameState& state, const std::string& raw, const ChatCommandTarget& target,
                        const std::function<void(const std::string&, const std::string&)>& notice) {
  const std::string lowered = vantrel::asciiLower(vantrel::trimAsciiSpace(raw));
  const std::string word = petCommandOf(lowered);
  if (!word.empty()) {
    PetCommandAnswer answer =
        handlePetCommand(word, state.companions, target.hasTarget && target.kind == "mob", target.targetId);
    if (!answer.noticeKey.empty() && notice) notice(answer.noticeKey, {});
    if (answer.intent.code != 0) state.submitIntent(std::move(answer.intent));
    return answer.handled;
  }
  const bool atNpc = target.hasTarget && target.kind == "npc";
  if (startsWith(raw, "/createguild ")) {
    if (atNpc) {
      std::string requested;
      state.submitIntent(intents::guildCreate(requested, target.targetId, std::string(vantrel::trimAsciiSpace(raw.substr(13)))));
    }
    return true;
  }
  if (raw == "/disbandguild") {
    state.submitIntent(intents::guildDisband());
    return true;
  }
  if (lowered.size() >= 9 && startsWith(lowered, "/joinjob ")) {
    const std::string_view job = vantrel::trimAsciiSpace(std::string_view(lowered).substr(9));
    uint8_t jobType = job == "trader" ? 1 : job == "thief" ? 2 : job == "hunter" ? 3 : 0;
    if (jobType == 0) return false;
    if (atNpc) state.submitIntent(intents::trijobJoin(target.targetId, jobType));
    return true;
  }
  if (raw == "/leavejob") {
    if (atNpc) state.submitIntent(intents::trijobLeave(target.targetId));
    return true;
  }
  return false;
}

}  // namespace vantrel::game
