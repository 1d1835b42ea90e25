// Helpers of the server event filter (GameState::onServerEvent) that other
// code and the tests use directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::game {

class GameState;

// A JSON number as an unsigned 32-bit id: 0 outside (-2^31 - 1, 2^32);
// negative values in range wrap through int32.
uint32_t doubleToU32(double value);

// Error codes the character settings model handles ("CHARACTER_SETTINGS_...").
bool isCharacterSettingsErrorCode(std::string_view code);
// Error codes for the party voice model ("PARTY_VOICE_...", the bare prefix included).
bool isPartyVoiceErrorCode(std::string_view code);

// Called by the intent flush after each intent went out: learn-skill and
// raise-mastery requests note the frame sequence of their operation id, so
// that an Error naming only that sequence can be matched to the request.
void noteSentIntent(GameState& state, uint16_t code, const std::string& json, int sequence);

}  // namespace vantrel::game
