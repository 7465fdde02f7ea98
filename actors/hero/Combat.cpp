#include "actors/hero/Combat.h"

#include <cmath>

namespace Dunmarrow {

float Combat::ApplyDefense(float incomingDamage, float defense) {
  return ApplyDefense(incomingDamage, defense, DefaultArmorScalarN);
}

float Combat::ApplyDefense(float incomingDamage, float defense, float tuning) {
  // `!(x > 0)` also turns a NaN hit into no damage.
  if (!(incomingDamage > 0)) return 0;
  const float d = defense > 0 ? defense : 0;  // NaN defence counts as none
  const float k = tuning > 0 ? tuning : DefaultArmorScalarN;
  // An infinite defence would give inf / inf; it blocks all but nothing of a positive hit.
  if (std::isinf(d)) return 0;
  return incomingDamage * (1 - d / (d + k));
}

float Combat::ApplyDefense(float incomingDamage, float defense, int enemyLevel, float tuning) {
  return ApplyDefense(incomingDamage, defense, tuning);
}

}  // namespace Dunmarrow
