#include "actors/hero/HeroRegen.h"

#include "engine/core/Time.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"

namespace Dunmarrow::Hero {

void HeroRegen::Awake() { health_ = GetComponent<HeroHealth>(); }

void HeroRegen::Update() {
  HeroHealth* h = health_.get();
  if (!h) return;
  const float r = HeroStatSystem::GetSnapshot().healthRegenPerSecond;
  // A dead hero stays dead until the run restores him.
  if (!h->IsAlive()) return;
  if (r > 0 && h->CurrentHealth() < h->MaxHealth()) h->Heal(r * engine::Time::deltaTime());
}

}  // namespace Dunmarrow::Hero
