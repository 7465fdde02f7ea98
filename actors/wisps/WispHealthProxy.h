#pragma once
#include "engine/core/Component.h"
#include "world/health/IDamageable.h"
#include "world/health/IHasHealth.h"

namespace Dunmarrow::Hero {

// A Wisp's hit points are the main hero's: reads and hits go to HeroHealth::Instance().
// Without a main hero it reads 0 and ignores hits.
class WispHealthProxy : public engine::Component, public IDamageable, public IHasHealth {
 public:
  float CurrentHealth() const override;
  float MaxHealth() const override;
  void TakeDamage(float amount, float bonusDamage, bool isCritical) override;
};

}  // namespace Dunmarrow::Hero
