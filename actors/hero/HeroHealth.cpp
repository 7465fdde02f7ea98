/*
 * Holds the main hero's health as a replaceable singleton and adapts the damage steps of
 * HealthBase to him. Enemy hits enter through TakeDamageFromEnemy and join TakeDamage, where
 * Immortal can stop them; the other overrides supply the defence, the damage count and the look of
 * the number.
 */
#include "actors/hero/HeroHealth.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "foundation/core/StaticReferences.h"
#include "actors/hero/Combat.h"
#include "actors/hero/HeroController.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::Hero {

void HeroHealth::Awake() {
  controller_ = GetComponent<HeroController>();
  if (HeroHealth* old = Instance(); old && old != this) engine::Destroy(old->gameObject());
  instance_ = this;
  life_ = life();
  HealthBase::Awake();
}

void HeroHealth::OnDestroy() {
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
  }
}

void HeroHealth::TakeDamage(float amount, float bonusDamage, bool isCritical) {
  if (Immortal) return;
  HealthBase::TakeDamage(amount, bonusDamage, isCritical);
}

void HeroHealth::TakeDamageFromEnemy(float amount, int, float bonusDamage, bool isCritical) {
  TakeDamage(amount, bonusDamage, isCritical);
}

void HeroHealth::SetCurrentHealthSilently(float value) {
  // std::clamp needs its low bound at or below the high one, so a negative maxHealth is treated as
  // 0. With a maximum of 100, 130 becomes 100 and -5 becomes 0.
  const float max = static_cast<float>(std::max(maxHealth, 0));
  currentHealth_ = std::clamp(value, 0.0f, max);
  RefreshUI();
}

void HeroHealth::RefreshUI() {
  UpdateBar();
  RaiseHealthChanged();
}

float HeroHealth::CalculateDamage(float fullDamage) {
  // Looks the controller up again if Awake found none; without one the damage passes through
  // unreduced.
  if (!controller_) controller_ = GetComponent<HeroController>();
  if (!controller_) return fullDamage;
  return Combat::ApplyDefense(fullDamage, controller_->Defense());
}

void HeroHealth::AfterDamage(float total) {
  auto* tracker = Stats::GameplayStatTracker::Instance();
  if (!tracker) tracker = engine::Runtime::Current().FindObjectOfType<Stats::GameplayStatTracker>();
  if (tracker) tracker->AddDamageTaken(total);
}

engine::Color HeroHealth::GetFloatingTextColor() const {
  engine::Color c = engine::Color::White();
  engine::Color::TryParseHtml("#C56260", c);
  return c;
}

float HeroHealth::GetFloatingTextDuration() const {
  return Harrowick::SaveData::StaticReferences::PlayerDamageTextDuration();
}

bool HeroHealth::ShouldShowFloatingText() const {
  return Harrowick::SaveData::StaticReferences::PlayerFloatingDamage();
}

}  // namespace Dunmarrow::Hero
