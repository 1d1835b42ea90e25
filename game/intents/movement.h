// Move request helpers: the heading of a direction move.
#pragma once

namespace vantrel::game::intents {

// The heading of travel along (dx, dz) as 0-65535 for a full turn: 0 is +z,
// 16383 is +x. Never above 65535.
double moveDirection(double dx, double dz);

}  // namespace vantrel::game::intents
