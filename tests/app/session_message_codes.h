// Server message codes that several game session tests send from the loopback
// game server.
#pragma once

#include <cstdint>

namespace vantrel_app::test_codes {

inline constexpr uint16_t kServerHello = 0x8001;
inline constexpr uint16_t kWorldEntered = 0x8010;
inline constexpr uint16_t kNotice = 0x8050;
inline constexpr uint16_t kNpcTalkChanged = 0x8079;
inline constexpr uint16_t kError = 0xFFFF;

}  // namespace vantrel_app::test_codes
