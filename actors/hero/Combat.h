#pragma once

namespace Dunmarrow {

// Defence, one formula everywhere (receivers of damage and every damage preview):
// damage x (1 - d / (d + k)) with d = max(0, defence), k = 25; 0 for damage of 0 or less.
class Combat {
 public:
  static constexpr float DefaultArmorScalarN = 25.0f;

  static float ApplyDefense(float incomingDamage, float defense);
  // `tuning` replaces 25 when it is above 0.
  static float ApplyDefense(float incomingDamage, float defense, float tuning);
  // The enemy level is not used.
  static float ApplyDefense(float incomingDamage, float defense, int enemyLevel, float tuning);
};

}  // namespace Dunmarrow
