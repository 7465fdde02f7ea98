#pragma once

namespace Dunmarrow {

// The one way damage reaches anything with hit points. amount + bonusDamage is the raw hit;
// bonusDamage is the part that came from bonuses (shown separately).
class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual void TakeDamage(float amount, float bonusDamage, bool isCritical) = 0;
};

}  // namespace Dunmarrow
