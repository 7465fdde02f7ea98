/*
 * Keeps a health pool and announces its changes. Damage, healing, Init and KillImmediately each
 * change currentHealth_ first, then refresh the bar, then raise OnHealthChanged, so listeners see
 * the new value. Reaching 0 through damage or a kill ends in OnZeroHealth, which raises OnDeath;
 * after that only Init or Awake fills the pool again.
 */
#include "world/health/HealthBase.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "foundation/text/CalcUtils.h"
#include "world/fx/FloatingText.h"
#include "world/resources/StatIconLookup.h"

namespace Dunmarrow {

void HealthBase::Awake() {
  currentHealth_ = static_cast<float>(maxHealth);
  UpdateBar();
  RaiseHealthChanged();
}

void HealthBase::TakeDamage(float amount, float bonusDamage, bool isCritical) {
  // Without this, another hit on an empty pool would raise OnDeath a second time.
  if (currentHealth_ <= 0) return;
  float total = CalculateDamage(amount + bonusDamage);
  // A NaN hit would poison the pool for good; it counts as no damage.
  if (std::isnan(total)) total = 0;
  currentHealth_ = std::max(0.0f, currentHealth_ - total);
  UpdateBar();
  RaiseHealthChanged();
  // Set before the floating text is made, which reads it for its size and icon.
  lastHitWasCritical_ = isCritical;
  // The text shows the whole hit, not the health lost: a total of 50 against 10 health reads 50.
  if (total > 0 && ShouldShowFloatingText()) ShowFloatingDamage(total, bonusDamage);
  AfterDamage(total);
  // Health is read again after AfterDamage, so a change made there counts.
  if (currentHealth_ <= 0) OnZeroHealth();
}

void HealthBase::Heal(float amount) {
  // The negated test turns away NaN along with zero and negative amounts.
  if (!(amount > 0) || currentHealth_ >= static_cast<float>(maxHealth)) return;
  if (currentHealth_ <= 0) return;
  currentHealth_ = std::min(currentHealth_ + amount, static_cast<float>(maxHealth));
  UpdateBar();
  RaiseHealthChanged();
}

void HealthBase::Init(int hp) {
  maxHealth = hp;
  currentHealth_ = static_cast<float>(hp);
  UpdateBar();
  RaiseHealthChanged();
}

void HealthBase::KillImmediately() {
  if (currentHealth_ <= 0) return;
  currentHealth_ = 0;
  UpdateBar();
  RaiseHealthChanged();
  OnZeroHealth();
}

void HealthBase::RaiseHealthChanged() { OnHealthChanged.Raise(currentHealth_, static_cast<float>(maxHealth)); }

void HealthBase::OnZeroHealth() { OnDeath.Raise(); }

void HealthBase::SetHealthBar(engine::ui::Image* bar) {
  healthBar_ = bar;
  UpdateBar();
}

void HealthBase::UpdateBar() {
  engine::ui::Image* bar = healthBar_.get();
  if (!bar) return;
  const float r = maxHealth > 0 ? currentHealth_ / static_cast<float>(maxHealth) : 0.0f;
  // Only the fill has a minimum; the sprite below is chosen by the true ratio.
  bar->setFillAmount(std::max(r, minFillPercent));
  if (barSprites.empty()) return;
  const engine::Sprite* pick = bar->sprite();
  const HealthBarSpriteOption* best = nullptr;
  // Takes the highest minPercent not above r, whatever the list order: with 0, 0.3 and 0.6, a
  // ratio of 0.5 picks 0.3. On a tie the first entry wins, and if none fits the bar keeps its
  // sprite.
  for (const auto& o : barSprites) {
    if (!o.sprite || o.minPercent > r) continue;
    if (!best || o.minPercent > best->minPercent) best = &o;
  }
  if (best) pick = best->sprite;
  if (pick) bar->setSprite(pick);
}

std::string HealthBase::FloatingDamageText(float total, float bonusDamage) const {
  using Harrowick::Utilities::CalcUtils;
  std::string text = CalcUtils::FormatNumber(total);
  // The bonus is already part of the hit: 10 plus a bonus of 5, if CalculateDamage leaves it
  // unchanged, shows 15 followed by a small +5.
  if (bonusDamage != 0) text += "<size=70%><color=#60C560>+" + CalcUtils::FormatNumber(bonusDamage) + "</color></size>";
  if (lastHitWasCritical_) {
    const std::string tag = Upgrades::StatIconLookup::GetIconTag(Hero::HeroStatMapping::CritChance);
    if (!tag.empty()) text = tag + " " + text;
  }
  return text;
}

void HealthBase::ShowFloatingDamage(float total, float bonusDamage) {
  // A critical hit is drawn half as large again, so size 8 becomes 12.
  const float size = GetFloatingTextSize() * (lastHitWasCritical_ ? 1.5f : 1.0f);
  FloatingText::SpawnDamageText(FloatingDamageText(total, bonusDamage), gameObject()->position() + engine::Vec2{0, 1},
                                GetFloatingTextColor(), size, nullptr, GetFloatingTextDuration());
}

}  // namespace Dunmarrow
