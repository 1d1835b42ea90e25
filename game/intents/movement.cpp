#include "game/intents/movement.h"

#include <cmath>
#include <numbers>

namespace vantrel::game::intents {

double moveDirection(double dx, double dz) {
  constexpr double kTurn = 2 * std::numbers::pi;
  double angle = std::atan2(dx, dz);
  if (angle < 0) angle += kTurn;
  if (!(angle < kTurn)) angle = 0;  // -0 rounding up to a full turn, NaN
  double steps = std::trunc(angle / kTurn * 65535.0);
  return steps > 65535.0 ? 65535.0 : steps;
}

}  // namespace vantrel::game::intents
