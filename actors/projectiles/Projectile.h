#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
struct Prefab;
}
namespace Dunmarrow::Skills {
class Skill;
}

namespace Dunmarrow {

class IDamageable;
class IHasHealth;

// A pooled shot. It homes in on its target and, once within hitDistance, delivers the hit:
// to an enemy through IDamageable, to the hero (or a Wisp, at half cost to the hero) through
// the hero's health, or, for a hero shot whose skill rolls it, as an instant kill by the
// reaper. Then the hit sound, a short-lived hit effect, and back to the pool. A target that is
// gone or dead before the hit takes the shot back to its pool with no hit at all.
class Projectile : public engine::Component {
 public:
  float speed = 5;
  float hitDistance = 0.1f;
  const engine::Prefab* hitEffectPrefab = nullptr;
  float effectDuration = 0.5f;
  bool rotateToFaceTarget = true;

  // The enabled projectiles (of the live world: a world torn down without hooks drops out).
  static std::vector<Projectile*> Active();

  void Init(engine::GameObject* target, float damage, bool fromHero, const engine::Prefab* hitEffect,
            const Skills::Skill* combatSkill, float bonusDamage, bool isCritical, int attackerLevel);

  float Damage() const { return damage_; }
  void SetDamage(float d) { damage_ = d; }
  float BonusDamage() const { return bonusDamage_; }
  bool FromHero() const { return fromHero_; }
  bool IsCritical() const { return isCritical_; }
  int AttackerLevel() const { return attackerLevel_; }
  engine::GameObject* Target() const { return target_.get(); }
  const engine::Prefab* EffectPrefab() const { return effectPrefab_; }

  // The hit effect at the shot's position, back to its pool after effectDuration.
  void SpawnEffect();

  // Lets enemies start their shots through this class (done on the first Awake too).
  static void InstallEnemyLauncher();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Hit();
  void ReturnToPool();

  engine::Ref<engine::GameObject> target_;
  float damage_ = 0;
  float bonusDamage_ = 0;
  bool fromHero_ = false;
  const Skills::Skill* combatSkill_ = nullptr;
  bool isCritical_ = false;
  int attackerLevel_ = -1;
  IHasHealth* targetHasHealth_ = nullptr;
  IDamageable* targetDamageable_ = nullptr;
  const engine::Prefab* effectPrefab_ = nullptr;

  inline static std::map<Projectile*, std::weak_ptr<int>> active_;
};

}  // namespace Dunmarrow
