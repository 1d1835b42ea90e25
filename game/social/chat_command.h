// The chat line as a command line: whole-line party, guild, job and pet
// commands, the keyword commands of the shared command-word table, and the
// channel checks of messages. Installed into the chat model's command hook.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/intents/intent.h"
#include "game/social/chat_line.h"

namespace vantrel::game {

class GameState;
struct CompanionModel;
enum class ChatTab : uint8_t;

// Hooks of the world scene; any may be empty, and an empty hook is skipped.
struct ChatCommandEnv {
  std::function<uint32_t(const std::string& name)> findPlayerId;
  std::function<void(const std::string& key, const std::string& argument)> notice;
  std::function<bool(const std::string& codeName)> useItemByCode;
  std::function<void()> openStall;
  std::function<bool(uint32_t& id, std::string& kind)> currentTarget;
  std::function<bool(const std::string& raw)> hostCommand;
  std::function<void()> spareHook;  // never called
  std::function<bool(uint32_t entityId)> isEventOpponent;
  std::function<bool(const std::string& line)> fallbackCommand;
};

struct ChatCommandTarget {
  bool hasTarget = false;
  uint32_t targetId = 0;
  std::string kind;  // "player", "npc", "mob"
  bool isPlayer() const { return hasTarget && kind == "player"; }
};

// Puts the command handler into the chat model's command hook.
void installChatInput(GameState& state, ChatCommandEnv env);
// The handler: true when the line was taken (a command ran, or a message was
// refused with a notice).
bool runChatCommand(GameState& state, const ChatCommandEnv& env, const ParsedChat& parsed, ChatTab tab);

// The program-wide command words: 29 texts (one per table row) or anything
// else to go back to the built-in words.
void setChatCommandWords(const std::vector<std::string>& words);
// The command key of the first row whose word is `word`; empty when none.
std::string chatCommandKey(std::string_view word);

// The digits after `offset` (white space around them allowed) as a number;
// -1 when there are none, anything else is there, or it overflows.
int64_t parseCommandNumber(std::string_view text, size_t offset);
bool isValidBlockName(std::string_view name);

// Pet commands typed into the chat.
std::string petCommandOf(std::string_view text);
struct PetCommandAnswer {
  bool handled = false;
  Intent intent;           // code 0: nothing to send
  std::string noticeKey;   // empty: no notice
};
PetCommandAnswer handlePetCommand(const std::string& word, const CompanionModel& companions, bool targetIsMonster,
                                  uint32_t targetId);

// Guild creation and disbanding, job joining and leaving, and pet commands.
bool runGuildJobCommand(GameState& state, const std::string& raw, const ChatCommandTarget& target,
                        const std::function<void(const std::string&, const std::string&)>& notice);

}  // namespace vantrel::game
