#pragma once
#include <limits>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "actors/hero/HeroBase.h"
#include "world/skills/WispType.h"

namespace Dunmarrow::Enemies {
class Health;
}

namespace Dunmarrow::Hero {

class WispDurationFill;

// A temporary, translucent copy of the hero: fights, works tasks of some skills, or both, for
// a limited time, then goes back to its pool. When its time runs out mid-fight or mid-task it
// lingers until that enemy dies or that task is done. Shares the main hero's stats and hit
// points (hits on it go to him through WispHealthProxy).
class WispController : public HeroBase {
 public:
  // The enabled Wisps that fight (kinds Combat and All), and every enabled Wisp.
  static const std::vector<WispController*>& CombatWisps();
  static const std::vector<WispController*>& AllWisps();
  // CombatWisps as actors, for the enemies' target search.
  static const std::vector<HeroBase*>& CombatWispActors();

  // ---- Set on the object template ----
  engine::Ref<engine::GameObject> combatIndicator, miningIndicator, woodcuttingIndicator, fishingIndicator,
      farmingIndicator, lootingIndicator;
  engine::Ref<engine::GameObject> durationBarParent;
  engine::Ref<WispDurationFill> durationFill;
  std::string durationGreenSprite, durationYellowSprite, durationRedSprite;
  float taskAcquireGraceSeconds = 1.0f;
  float maxLingerOnExpiry = 0.0f;  // 0: no limit

  // ---- Summons state ----
  std::vector<const Skills::Skill*> capableSkills;  // empty: any
  const std::vector<const Skills::Skill*>* CapableSkills() const override { return &capableSkills; }
  float lifetime = 10.0f;                           // +infinity: unlimited
  bool disableSkills = false;
  bool combatEnabled = false;
  WispType Type = WispType::All;
  bool Initialized = false;

  bool IsWispActor() const override { return true; }
  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Starts a summons of `type` for `duration` seconds working `skills` (empty: any).
  void Init(const std::vector<const Skills::Skill*>& skills, float duration, WispType type);
  // True when the Wisp goes on to finish its fight or task (its buff ended).
  bool TryDeferExpiration();
  // Back to the pool (or destroyed when it has none).
  void Release();

  void UpdateIndicators();
  void AssignTask();

  float Remaining() const { return remaining_; }
  float SpawnTime() const { return spawnTime_; }
  bool ExpirationDeferred() const { return expirationDeferred_; }
  float DefaultAggroRange() const { return defaultAggroRange_; }
  const std::string& DurationLastAppliedSprite() const { return durationLastAppliedSprite_; }
  bool MayTakeTasks() const { return Type != WispType::Combat; }

 protected:
  bool ProvidesOwnTaskController() const override {
    return Type == WispType::Combat || Type == WispType::TaskOnly;
  }

 private:
  bool BeginExpirationDeferral();
  void ClearDeferral();
  void UpdateDurationBar();
  // False when the Wisp was released this frame.
  bool StepDeferred();
  bool StepTaskWork();
  void JoinLists();
  void LeaveLists();
  bool HasWorkInList() const;
  bool Capable(const Skills::Skill* skill) const;

  inline static std::vector<WispController*> combatWisps_;
  inline static std::vector<WispController*> allWisps_;
  inline static std::vector<HeroBase*> combatActors_;
  // Every listed Wisp's life: a world torn down without hooks leaves no dangling entry.
  inline static std::vector<std::pair<WispController*, std::weak_ptr<int>>> listed_;
  static void PruneLists();

  float remaining_ = 10.0f;
  float spawnTime_ = 0.0f;
  float defaultAggroRange_ = 20.0f;
  std::string durationBaseSprite_, durationLastAppliedSprite_;
  bool expirationDeferred_ = false;
  engine::Ref<Enemies::Health> deferredEnemyHealth_;
  Tasks::ITask* deferredTask_ = nullptr;
  std::weak_ptr<int> deferredTaskLife_;
  bool deferredTaskTracked_ = false;
  float deferStartTime_ = 0.0f;
};

}  // namespace Dunmarrow::Hero
