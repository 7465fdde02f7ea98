#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "world/health/IDamageable.h"
#include "world/health/IHasHealth.h"

namespace engine {
namespace ui {
class Image;
}
class Sprite;
}  // namespace engine

namespace Dunmarrow {

// Hit points of anything in a run: an integer maximum and a fractional current value, an
// optional bar, OnHealthChanged after every change and OnDeath at zero, and a floating number
// for each hit. Once at zero every further hit is ignored; callers restore a pool with Init.
class HealthBase : public engine::Component, public IDamageable, public IHasHealth {
 public:
  struct HealthBarSpriteOption {
    const engine::Sprite* sprite = nullptr;
    float minPercent = 0;  // fill ratio 0..1 from which this picture is used
  };

  int maxHealth = 10;
  float minFillPercent = 0.05f;
  std::vector<HealthBarSpriteOption> barSprites;

  // (current, max)
  engine::Event<float, float> OnHealthChanged;
  engine::Event<> OnDeath;

  // Creation: current health = maximum, bar, event.
  void Awake() override;

  void TakeDamage(float amount, float bonusDamage, bool isCritical) override;
  // Raises current health, capped at the maximum. A dead pool is not raised: it is restored
  // with Init, so nothing revives without a death having been handled.
  virtual void Heal(float amount);
  // Maximum and current health both become hp.
  virtual void Init(int hp);
  virtual void UpdateBar();
  // Current health to 0 and death, bypassing damage.
  void KillImmediately();
  void RaiseHealthChanged();

  float CurrentHealth() const override { return currentHealth_; }
  // A plain store: no bar update, no event.
  void SetCurrentHealth(float v) { currentHealth_ = v; }
  float MaxHealth() const override { return static_cast<float>(maxHealth); }
  bool IsAlive() const { return currentHealth_ > 0; }
  bool LastHitWasCritical() const { return lastHitWasCritical_; }

  engine::ui::Image* HealthBar() const { return healthBar_.get(); }
  // Stores the bar and redraws it (the run display binds the hero's bar this way).
  void SetHealthBar(engine::ui::Image* bar);

  // The floating text of a hit of `total` after defence with `bonusDamage` before it.
  std::string FloatingDamageText(float total, float bonusDamage) const;

 protected:
  virtual float CalculateDamage(float fullDamage) { return fullDamage; }
  virtual void AfterDamage(float total) {}
  virtual void OnZeroHealth();
  virtual engine::Color GetFloatingTextColor() const = 0;
  virtual float GetFloatingTextSize() const = 0;
  virtual float GetFloatingTextDuration() const = 0;
  virtual bool ShouldShowFloatingText() const { return true; }
  // Shows the damage number above the object.
  void ShowFloatingDamage(float total, float bonusDamage);

  float currentHealth_ = 0;
  bool lastHitWasCritical_ = false;

 private:
  engine::Ref<engine::ui::Image> healthBar_;
};

}  // namespace Dunmarrow
