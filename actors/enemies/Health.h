#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "world/health/HealthBase.h"

namespace Dunmarrow {
class WorldText;
}

namespace Dunmarrow::Enemies {

class Enemy;

// An enemy's hit points: its level's defence applies to every hit, hits show orange numbers,
// the bar stays hidden until the hero aims at it, and at zero the enemy dies (OnDeath), its
// death sound plays and it goes back to its pool.
class Health : public HealthBase {
 public:
  enum class DeathSfx : int32_t { None = 0, Skeleton = 1 };

  engine::Ref<engine::GameObject> healthBarParent;  // optional
  engine::Ref<WorldText> healthText;                // optional "{current} / {max}" label
  DeathSfx deathSfx = DeathSfx::None;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void TakeDamage(float amount, float bonusDamage, bool isCritical) override;
  // Shows or hides healthBarParent, or the bar's own object when there is no parent.
  void SetHealthBarVisible(bool visible);
  bool HealthBarVisible() const;

  // "{0} / {1}": floor(current), 1 for a sliver strictly between 0 and 1, and floor(max).
  static std::string FormatLabel(float current, float max);

 protected:
  void OnZeroHealth() override;
  engine::Color GetFloatingTextColor() const override;
  float GetFloatingTextSize() const override { return 8.0f; }
  float GetFloatingTextDuration() const override;
  bool ShouldShowFloatingText() const override;

 private:
  void UpdateLabel(float current, float max);
  engine::EventToken labelToken_ = 0;
};

}  // namespace Dunmarrow::Enemies
