#include "game/chat_commands.h"

namespace vantrel::game {
namespace {

constexpr ChatCommand kChatCommands[kChatCommandCount] = {
    {"UIIT_STT_CHAT_COMMAND_FINDUSER", "find-user", "/Acquire"},
    {"UIIT_STT_CHAT_COMMAND_TRADE", "exchange", "/Exchange"},
    {"UIIT_STT_CHAT_COMMAND_TRADE2", "exchange", "/trade"},
    {"UIIT_STT_CHAT_COMMAND_PVP_PROPOSAL", "pvp-proposal", "/Fight"},
    {"UIIT_STT_CHAT_COMMAND_PARTY_INVITE", "party-invite", "/InviteToParty"},
    {"UIIT_STT_CHAT_COMMAND_PARTY_EXPEL", "party-banish", "/BanishFromParty"},
    {"UIIT_STT_CHAT_COMMAND_SECRET_TALK", "secret-talk", "/Whisper"},
    {"UIIT_STT_CHAT_COMMAND_STREETSTORE", "stall", "/Stall"},
    {"UIIT_STT_CHAT_COMMAND_PARTY_EXIT", "party-leave", "/LeaveTheParty"},
    {"UIIT_STT_PREMIUM_COMMAND_RETURN_HIGH_SPEED", "premium-return", "/Return"},
    {"UIIT_STT_PREMIUM_COMMAND_REVERSE_RETURN", "premium-reverse-return", "/Reverse Return"},
    {"UIIT_STT_PREMIUM_COMMAND_RESURRECTION_100%", "premium-resurrection", "/Resurrection"},
    {"UIIT_STT_CHAT_COMMAND_FRIEND_INVITE1", "friend-invite", "/invite"},
    {"UIIT_STT_CHAT_COMMAND_FRIEND_INVITE2", "friend-invite", "/friend"},
    {"UIIT_STT_CHAT_COMMAND_GUILD_INVITE1", "guild-invite", "/join"},
    {"UIIT_STT_CHAT_COMMAND_GUILD_INVITE2", "guild-invite", "/guild"},
    {"UIIT_STT_CHAT_COMMAND_BLOCK", "chat-block", "/ban"},
    {"UIIT_STT_CHAT_COMMAND_ADMISSION", "chat-unblock", "/unban"},
    {"UIIT_STT_CHAT_COMMAND_WHISPER_BLOCK", "whisper-block", "/mute"},
    {"UIIT_STT_CHAT_COMMAND_WHISPER_ADMISSION", "whisper-unblock", "/unmute"},
    {"UIIT_STT_CHAT_COMMAND_REPLY1", "reply", "/Reply"},
    {"UIIT_STT_CHAT_COMMAND_REPLY2", "reply", "/r"},
    {"UIIT_STT_CHAT_COMMAND_REPLY3", "reply", "/re"},
    {"UIIT_STT_CHAT_COMMAND_REPLY4", "reply", "/R"},
    {"UIIT_STT_CHAT_COMMAND_WHISPER1", "whisper", "/whisper"},
    {"UIIT_STT_CHAT_COMMAND_WHISPER2", "whisper", "/W"},
    {"UIIT_STT_CHAT_COMMAND_WHISPER3", "whisper", "/w"},
    {"UIIT_STT_CHAT_COMMAND_WHISPER4", "whisper", "/w"},
    {"UIIT_STT_CHAT_COMMAND_WHISPER5", "whisper", "/w"},
};

}  // namespace

std::span<const ChatCommand> chatCommandTable() {
  return kChatCommands;
}

void ChatCommandMatcher::setLocalizedWords(std::vector<std::string> words) {
  if (words.size() == kChatCommandCount) {
    localized_ = std::move(words);
  } else {
    localized_.clear();
  }
}

std::string_view ChatCommandMatcher::action(std::string_view typed) const {
  for (size_t i = 0; i < kChatCommandCount; ++i) {
    const std::string_view word =
        localized_.empty() ? std::string_view(kChatCommands[i].word) : std::string_view(localized_[i]);
    if (word == typed) return kChatCommands[i].action;
  }
  return {};
}

}  // namespace vantrel::game
