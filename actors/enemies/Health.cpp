/*
 * Runs an enemy's health from hit to death. TakeDamage reduces the hit by the enemy's defence,
 * lowers the health, updates bar and listeners, shows the number and, at zero, calls OnZeroHealth,
 * which announces the death and returns the object to its pool. The label follows through the
 * health event, subscribed while the component is enabled.
 */
#include "actors/enemies/Health.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Image.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/Combat.h"
#include "actors/enemies/Enemy.h"
#include "world/fx/FloatingText.h"
#include "world/fx/WorldText.h"
#include "world/audio/AudioManager.h"
#include "world/resources/StatIconLookup.h"

namespace Dunmarrow::Enemies {

using Harrowick::SaveData::StaticReferences;

void Health::Awake() {
  HealthBase::Awake();
  SetHealthBarVisible(false);
}

void Health::OnEnable() {
  labelToken_ = OnHealthChanged.Subscribe([this](float current, float max) { UpdateLabel(current, max); }, this);
  // Health may have changed while nothing was subscribed, so the label is brought up to date at
  // once.
  UpdateLabel(currentHealth_, static_cast<float>(maxHealth));
}

void Health::OnDisable() {
  OnHealthChanged.Unsubscribe(labelToken_);
  labelToken_ = 0;
}

std::string Health::FormatLabel(float current, float max) {
  // A sliver of health still reads as alive.
  const double shown = (current > 0 && current < 1) ? 1.0 : std::floor(static_cast<double>(current));
  // The largest float has 39 digits; two of them with signs, the separator and the closing zero
  // take 84 characters.
  char buf[96];
  // A current of 0.4 with a max of 10 reads "1 / 10", 7.9 reads "7 / 10", and an infinite or NaN
  // current reads 0.
  std::snprintf(buf, sizeof buf, "%.0f / %.0f", std::isfinite(shown) ? shown : 0.0,
                std::floor(static_cast<double>(max)));
  return buf;
}

void Health::UpdateLabel(float current, float max) {
  if (WorldText* label = healthText.get()) label->text = FormatLabel(current, max);
}

void Health::SetHealthBarVisible(bool visible) {
  if (engine::GameObject* parent = healthBarParent.get()) {
    parent->SetActive(visible);
    return;
  }
  if (engine::ui::Image* bar = HealthBar()) bar->gameObject()->SetActive(visible);
}

bool Health::HealthBarVisible() const {
  if (engine::GameObject* parent = healthBarParent.get()) return parent->activeSelf();
  if (engine::ui::Image* bar = HealthBar()) return bar->gameObject()->activeSelf();
  return false;
}

void Health::TakeDamage(float amount, float bonusDamage, bool isCritical) {
  // Hits on a dead enemy stop here, so they cannot raise OnDeath or release the object a second
  // time.
  if (currentHealth_ <= 0) return;
  lastHitWasCritical_ = isCritical;
  const Enemy* enemy = GetComponent<Enemy>();
  float total = Combat::ApplyDefense(amount + bonusDamage, enemy ? enemy->GetDefense() : 0.0f);
  // A NaN hit would leave the pool unkillable; it counts as no damage.
  if (std::isnan(total)) total = 0;
  // Health stops at 0 but `total` is not cut: a hit of 5 on 3 health still shows 5 and passes 5 to
  // AfterDamage.
  currentHealth_ = std::max(0.0f, currentHealth_ - total);
  UpdateBar();
  RaiseHealthChanged();
  if (ShouldShowFloatingText()) {
    std::string text = Harrowick::Utilities::CalcUtils::FormatNumber(total);
    if (isCritical) {
      const std::string tag = Upgrades::StatIconLookup::GetIconTag(Hero::HeroStatMapping::CritChance);
      if (!tag.empty()) text = tag + " " + text;
    }
    // A critical hit is drawn at size 12 instead of 8.
    FloatingText::SpawnDamageText(text, gameObject()->position() + engine::Vec2{0, 1}, GetFloatingTextColor(),
                                  GetFloatingTextSize() * (isCritical ? 1.5f : 1.0f), nullptr,
                                  GetFloatingTextDuration());
  }
  AfterDamage(total);
  // Death comes last because it may release the object, whose position and components the steps
  // above still use.
  if (currentHealth_ <= 0) OnZeroHealth();
}

void Health::OnZeroHealth() {
  // Raised before the release, so listeners run while the enemy is still out of its pool.
  OnDeath.Raise();
  if (deathSfx == DeathSfx::Skeleton) {
    if (Audio::AudioManager* audio = Audio::AudioManager::Instance()) audio->PlaySkeletonDeathClip();
  }
  if (GetComponent<Enemy>()) Harrowick::Utilities::Pooling::PoolManager::Release(gameObject());
}

engine::Color Health::GetFloatingTextColor() const {
  return engine::Color::FromRgba8(0xC6, 0x9B, 0x60);
}

float Health::GetFloatingTextDuration() const { return StaticReferences::EnemyDamageTextDuration(); }

bool Health::ShouldShowFloatingText() const { return StaticReferences::EnemyFloatingDamage(); }

}  // namespace Dunmarrow::Enemies
