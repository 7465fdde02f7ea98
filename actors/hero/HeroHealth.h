#pragma once
#include <memory>

#include "world/health/HealthBase.h"

namespace Dunmarrow::Hero {

class HeroController;

// The main hero's hit points: the hero's defence applies to every hit, damage taken is
// counted, and hits show red numbers. Wisps forward their hits here.
class HeroHealth : public HealthBase {
 public:
  static HeroHealth* Instance() { return life_.expired() ? nullptr : instance_; }

  // While set, damage is ignored.
  bool Immortal = false;

  void Awake() override;
  void OnDestroy() override;

  void TakeDamage(float amount, float bonusDamage, bool isCritical) override;
  // An enemy shot; the attacker's level does not change the hero's damage.
  void TakeDamageFromEnemy(float amount, int enemyLevel, float bonusDamage, bool isCritical);
  // Current health = value clamped to [0, maximum], bar and event; no number, no death.
  void SetCurrentHealthSilently(float value);
  void RefreshUI();

  HeroController* Controller() const { return controller_.get(); }

 protected:
  float CalculateDamage(float fullDamage) override;
  void AfterDamage(float total) override;
  engine::Color GetFloatingTextColor() const override;
  float GetFloatingTextSize() const override { return 6.0f; }
  float GetFloatingTextDuration() const override;
  bool ShouldShowFloatingText() const override;

 private:
  engine::Ref<HeroController> controller_;
  inline static HeroHealth* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Hero
