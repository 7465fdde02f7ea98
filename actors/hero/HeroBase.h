#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "foundation/utilities/ISecondaryAnimatorTarget.h"
#include "world/tasks/TaskWorker.h"
#include "world/skills/MilestoneType.h"
#include "world/services/ServiceSlot.h"

namespace engine {
class Animator;
class PathAgent;
class PathDestinationSetter;
class SpriteRenderer;
}  // namespace engine
namespace Dunmarrow {
class DiceRoller;
}
namespace Dunmarrow::Enemies {
class Enemy;
class Health;
}  // namespace Dunmarrow::Enemies
namespace Dunmarrow::Skills {
class Skill;
class SkillController;
}  // namespace Dunmarrow::Skills
namespace Dunmarrow::Tasks {
class ITask;
class TaskController;
}  // namespace Dunmarrow::Tasks
namespace Dunmarrow::Services {
class IBuffManager;
class IEquipmentController;
class IMapUI;
}  // namespace Dunmarrow::Services

namespace Dunmarrow::Hero {

class HeroHealth;
class HeroStats;

// The actor that walks a run map: the main hero (HeroController) and each Wisp. Every frame
// it faces and animates, fights when an enemy is at hand, and otherwise takes the earliest
// open task from the map's task list, walks to it and works it. With nothing to take it walks
// on (main hero) or follows the main hero (Wisp).
//
// Lives on an object with a PathAgent, a PathDestinationSetter, an Animator and a
// SpriteRenderer (taken from the object when not set), and for the main hero a HeroHealth.
// Every collaborator is optional; without `stats` the actor does not behave at all.
class HeroBase : public Tasks::TaskWorker, public Utilities::ISecondaryAnimatorTarget {
 public:
  enum class State : int32_t { Idle = 0, MovingToTask = 1, PerformingTask = 2, Combat = 3 };

  // Raised after the main hero's combat die result.
  inline static engine::Event<> OnMainHeroDiceChanged;

  HeroBase();
  ~HeroBase() override;

  // ---- Set on the object template ----
  const HeroStats* stats = nullptr;  // content asset; required for any behaviour
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool fourDirectional = true;  // false: faces only left or right
  engine::Ref<engine::GameObject> projectileOrigin;
  engine::Ref<DiceRoller> diceRoller;
  std::string diceQuestID = "Protect the Town";
  const Skills::Skill* combatSkill = nullptr;
  float idleWalkStep = 5.0f;

  // ---- Hooks of a frame and of the lifetime (Wisps run the base version first) ----
  virtual bool IsWispActor() const = 0;
  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- Task work ----
  // Hands the actor a task (or none); the task list calls it.
  void SetTask(Tasks::ITask* task) override;
  // The actor takes no further tasks.
  void ClearTaskController();
  Tasks::TaskController* TaskCtrl() const;
  void SetTaskController(Tasks::TaskController* controller);
  // Switches the agent, the destination setter and the frame's work on or off.
  void SetActiveState(bool active);
  // Walk to `dest` (none: stand).
  void SetDestination(engine::GameObject* dest);
  // The current destination counts as reached.
  void SetDestinationReached();
  bool IsAtDestination(engine::GameObject* dest) const;

  bool IsWisp() const override { return IsWispActor(); }
  bool InCombat() const { return state_ == State::Combat; }
  State state() const { return state_; }
  // The task being walked to or worked; null once its object is gone.
  Tasks::ITask* CurrentTask() const override;
  void SetCurrentTask(Tasks::ITask* task);
  engine::Animator* Animator() const override { return animator.get(); }
  void PlayChestOpen() override;
  engine::PathAgent* Agent() const { return ai_.get(); }
  engine::PathDestinationSetter* Setter() const { return setter_.get(); }
  HeroHealth* Health() const;
  engine::GameObject* IdleWalkTarget() const { return idleWalkTarget_.get(); }
  engine::Vec2 LastMoveDir() const { return lastMoveDir_; }
  bool LogicActive() const { return logicActive_; }

  // ---- Combat settings and state (the fighting half of the frame hooks in here) ----
  bool AllowAttacks() const { return allowAttacks_; }
  void SetAllowAttacks(bool v) { allowAttacks_ = v; }
  bool UnlimitedAggroRange() const { return unlimitedAggroRange_; }
  void SetUnlimitedAggroRange(bool v) { unlimitedAggroRange_ = v; }
  float CombatAggroRange() const { return combatAggroRange_; }
  void SetCombatAggroRange(float v) { combatAggroRange_ = v; }
  float WispAvoidIfTTKBelowSeconds() const { return wispAvoidIfTTKBelowSeconds_; }
  float CombatDamageMultiplier() const { return combatDamageMultiplier_; }
  bool ReaperSpawnedByDistance() const { return reaperSpawnedByDistance_; }
  void SetReaperSpawnedByDistance(bool v) { reaperSpawnedByDistance_ = v; }
  bool DiceUnlocked() const { return diceUnlocked_; }
  float LastAttack() const { return lastAttack_; }
  engine::GameObject* CurrentEnemy() const { return currentEnemy_.get(); }
  const std::set<Enemies::Enemy*>& EngagedEnemies() const { return engagedEnemies_; }
  // Shows the hero's x on the run's distance display.
  void HudDistanceTick();

  // ---- Combat (hero/combat/HeroCombat.cpp) ----
  // Handler of Enemy::OnEngage (main hero, while enabled).
  void OnEnemyEngage(Enemies::Enemy* enemy);
  // Forgets an engaged enemy and its handlers; drops it as the target.
  void UnregisterEngagedEnemy(Enemies::Enemy* enemy);
  // Enters or continues combat with `enemy` and shoots when ready.
  void HandleCombat(engine::GameObject* enemy);
  // One shot at `target`.
  void Attack(engine::GameObject* target);
  engine::Routine RollForCombat(float duration);
  // Nearest live active enemy in view and within `range` (planar distance).
  engine::GameObject* FindNearestEnemy(float range) const;
  engine::GameObject* FindNearestEnemy() const;
  // The same, skipping enemies the others kill within thresholdSec (unless none is left).
  engine::GameObject* FindNearestEnemyTimeAware(float range, float thresholdSec) const;
  static float EstimateDpsAgainst(const Enemies::Enemy* enemy, const HeroBase* attacker);
  static float EstimatePerHitAgainst(const Enemies::Enemy* enemy, const HeroBase* attacker);
  // Expected damage per second of every other actor fighting this enemy.
  float EstimateCombinedDps(engine::GameObject* enemyTransform) const;
  bool IsRolling() const { return isRolling_; }
  bool AssistWispWhileOnTask() const { return assistWispWhileOnTask_; }
  void SetAssistWispWhileOnTask(bool v) { assistWispWhileOnTask_ = v; }
  float AssistWispThreatRadius() const { return assistWispThreatRadius_; }
  void SetAssistWispThreatRadius(float v) { assistWispThreatRadius_ = v; }
  void SetWispAvoidIfTTKBelowSeconds(float v) { wispAvoidIfTTKBelowSeconds_ = v; }
  // The chased object an engaged enemy last announced.
  engine::GameObject* EngagedEnemyTarget(Enemies::Enemy* enemy) const;

  // ---- Animation mirroring (tasks and AnimatorUtils call these) ----
  void PlaySecondaryAnimation(const std::string& stateName) override;
  void SetSecondaryTrigger(const std::string& triggerName) override;
  void ResetSecondaryTrigger(const std::string& triggerName) override;

  // ---- Stat readings (the shared stat snapshot) ----
  float Damage() const;  // snapshot damage x the combat die factor
  float AttackRate() const;
  float CurrentAttackRate() const;
  float MoveSpeed() const;
  float MaxHealthValue() const;
  float Defense() const;
  float BaseDamage() const { return baseDamage_ + damageBonus_ + gearDamageBonus_; }

  // ---- Stat bookkeeping ----
  // Re-derives the per-stat base values and bonuses from the stat upgrades.
  void ApplyStatUpgrades();
  // Equipment changed: gear bonuses, stats marked, maximum hit points re-set keeping damage taken.
  void RecalculateGearBonuses();
  // A skill milestone was unlocked (main hero); only StatIncrease milestones matter.
  void OnMilestoneUnlocked(const Skills::Skill* skill, Skills::MilestoneType type);

  struct StatFields {
    float baseHealth = 0, healthBonus = 0, gearHealthBonus = 0;
    float baseDamage = 0, damageBonus = 0, gearDamageBonus = 0;
    float baseAttackSpeed = 0, attackSpeedBonus = 0, gearAttackSpeedBonus = 0;
    float baseMoveSpeed = 0, moveSpeedBonus = 0, gearMoveSpeedBonus = 0;
    float baseDefense = 0, defenseBonus = 0, gearDefenseBonus = 0;
  };
  StatFields GetStatFields() const;
  // R(baseHealth + healthBonus + gearHealthBonus), halves to even.
  int HeroMaxHitPoints() const;

 protected:
  // Overlay hooks; the main hero mirrors his animation on a second animator.
  virtual void OnPostAwakeAnimatorSetup() {}
  virtual void OnApplyRandomAnimatorOffset(const std::string& stateName) {}
  virtual void OnAutoBuffChangedImpl() {}
  virtual void OnAttackAnimationStarted() {}
  virtual void SetSecondaryAnimatorSpeed(float speed) {}
  virtual void UpdateSecondaryAnimatorMovement(engine::Vec2 lastMove, float speed) {}
  virtual void UpdateSecondarySpriteFlip(bool flipX) {}
  virtual void OnPlaySecondaryAnimation(const std::string& stateName) {}
  virtual void OnSetSecondaryTrigger(const std::string& triggerName) {}
  virtual void OnResetSecondaryTrigger(const std::string& triggerName) {}

  void UpdateAnimation();
  void UpdateBehavior();
  void AutoAdvance();
  // The actor's buff manager, else the scene's (the neutral one while none is registered).
  Services::IBuffManager& Buffs() const;

  // True for an actor whose own set-up provides its task list (some Wisps).
  virtual bool ProvidesOwnTaskController() const { return false; }

  // Combat steps of a frame; true when the actor fought this frame (the frame's behaviour ends).
  bool RunCombatSteps();
  // Leaves combat once nothing is engaged: die reset, target cleared, Idle, a task chosen.
  void EndCombatIfDone();
  void ClearCombatTarget();
  void DropEngagements();
  // Reap distance check of the main hero's frame.
  void CheckReapDistance();
  // Listens for engagements (main hero) and for enemies leaving the fight (every actor).
  void SubscribeCombat();

 private:
  // The main hero listens to the scene's skill controller while enabled.
  void SubscribeMilestones(const std::weak_ptr<int>& alive);
  void UnsubscribeMilestones();
  struct TaskRef {
    Tasks::ITask* task = nullptr;
    std::weak_ptr<int> life;  // the task component's, when it is one
    bool tracked = false;
  };
  void LookUpTaskController();
  void ReleaseCurrentClaim();
  void ApplyMaxSpeedFromSnapshot();
  void EnsureIdleWalkTarget();
  float TaskSpeedMultiplierNow() const;
  void ApplyWorkSpeed(float s);
  void SubscribeGear();
  void UnsubscribeGear();
  static TaskRef MakeTaskRef(Tasks::ITask* task);

  // Runtime state, in the order the actor keeps it.
  bool diceUnlocked_ = false;
  // Filled from Instance(): only a real manager is kept, so one registered later is still found.
  Services::ServiceSlot<Services::IBuffManager> buffController_;
  bool allowAttacks_ = true;
  float wispAvoidIfTTKBelowSeconds_ = 1.0f;
  bool assistWispWhileOnTask_ = true;
  float assistWispThreatRadius_ = 5.0f;
  bool unlimitedAggroRange_ = false;
  float combatAggroRange_ = 20.0f;
  engine::Ref<engine::GameObject> currentEnemy_;
  Enemies::Health* currentEnemyHealth_ = nullptr;
  Enemies::Enemy* currentEnemyComp_ = nullptr;
  std::set<Enemies::Enemy*> engagedEnemies_;
  std::map<Enemies::Enemy*, engine::EventToken> enemyDeathHandlers_;
  std::vector<Enemies::Enemy*> enemyRemovalBuffer_;
  std::map<Enemies::Enemy*, engine::Ref<engine::GameObject>> enemyTargets_;
  std::map<Enemies::Enemy*, engine::Ref<Enemies::Enemy>> engagedRefs_;  // tells a destroyed one apart
  engine::Ref<engine::PathAgent> ai_;
  float attackSpeedBonus_ = 0, gearAttackSpeedBonus_ = 0, baseAttackSpeed_ = 0, baseDamage_ = 0,
        baseDefense_ = 0, baseHealth_ = 0, baseMoveSpeed_ = 0, gearDamageBonus_ = 0,
        gearDefenseBonus_ = 0, gearHealthBonus_ = 0, gearMoveSpeedBonus_ = 0;
  float combatDamageMultiplier_ = 1.0f;
  bool logicActive_ = true;
  bool reaperSpawnedByDistance_ = false;
  float damageBonus_ = 0, defenseBonus_ = 0;
  bool destinationOverride_ = false;
  engine::Ref<HeroHealth> health_;
  float healthBonus_ = 0;
  engine::Ref<engine::GameObject> idleWalkTarget_;
  bool isRolling_ = false;
  float lastAttack_ = -std::numeric_limits<float>::infinity();
  engine::Vec2 lastMoveDir_{0, -1};
  float moveSpeedBonus_ = 0;
  engine::Ref<engine::PathDestinationSetter> setter_;
  Services::ServiceSlot<Services::IMapUI> mapUI_;
  State state_ = State::Idle;
  engine::Ref<Tasks::TaskController> taskCtrl_;
  TaskRef currentTask_;

  engine::EventToken engageToken_ = 0;
  engine::EventToken goneToken_ = 0;
  engine::RoutineHandle rollRoutine_;
  engine::EventToken autoBuffToken_ = 0;
  engine::EventToken gearToken_ = 0;
  engine::EventToken milestoneToken_ = 0;
  Services::ServiceSlot<Services::IEquipmentController> gearSource_;
  engine::Ref<Skills::SkillController> milestoneSource_;
};

}  // namespace Dunmarrow::Hero
