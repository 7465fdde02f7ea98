/*
 * Forwards health reads and damage to the main hero, looked up afresh on each call, so no pointer
 * is kept that could outlive him and Wisps share one pool.
 */
#include "actors/wisps/WispHealthProxy.h"

#include "actors/hero/HeroHealth.h"

namespace Dunmarrow::Hero {

float WispHealthProxy::CurrentHealth() const {
  const HeroHealth* h = HeroHealth::Instance();
  return h ? h->CurrentHealth() : 0.0f;
}

float WispHealthProxy::MaxHealth() const {
  const HeroHealth* h = HeroHealth::Instance();
  return h ? h->MaxHealth() : 0.0f;
}

void WispHealthProxy::TakeDamage(float amount, float bonusDamage, bool isCritical) {
  if (HeroHealth* h = HeroHealth::Instance()) h->TakeDamage(amount, bonusDamage, isCritical);
}

}  // namespace Dunmarrow::Hero
