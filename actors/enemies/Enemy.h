#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "world/tasks/ITaskSource.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Animator;
class Collider2D;
class PathAgent;
class PathDestinationSetter;
class SpriteLibrary;
class SpriteRenderer;
}  // namespace engine
namespace Dunmarrow {
class WorldText;
}
namespace Dunmarrow::Hero {
class HeroBase;
}
namespace Dunmarrow::Upgrades {
class Resource;
}
namespace Dunmarrow::Skills {
class Skill;
}

namespace Dunmarrow::Enemies {

class EnemyData;
class Health;

// A hostile actor of a run. Placed by the map generator (InitForSpawn), it takes its level
// from how far along the map it stands, wanders round its spawn point, looks for the hero or
// a fighting Wisp every targetUpdateInterval seconds, pulls allies within assistRange into
// the fight, shoots at its target and, at zero hit points, drops its loot into the inventory,
// counts the kill, grants combat experience and goes back to its pool.
//
// Lives on an object with a PathAgent, a PathDestinationSetter and a Health (taken from the
// object on creation); animator, sprite renderer and labels are optional.
class Enemy : public engine::Component, public Tasks::ITaskSource {
 public:
  // Raised at every target search that finds a target (the main hero listens; every enabled
  // enemy within its assist range of the sender hears it right after, through the assist grid).
  // A raise works on a snapshot: handlers may come and go while it runs.
  inline static engine::Event<Enemy*> OnEngage;
  // Raised when an enemy leaves the fight for good: it died, was disabled, went back to its
  // pool (its segment left behind) or was destroyed. Whoever fights it drops it here.
  inline static engine::Event<Enemy*> OnGone;

  // Fighting Wisps, supplied by the Wisp side once it exists (absent: no Wisps).
  inline static std::function<const std::vector<Hero::HeroBase*>&()> CombatWisps;
  // Starts a pooled shot (the projectile side installs it): projectile object, target,
  // damage, attacker level. Absent: the shot object is released at once.
  inline static std::function<void(engine::GameObject* projectile, engine::GameObject* target, float damage,
                                   int attackerLevel)>
      LaunchShot;

  struct WeightedSpriteLibraryEntry {
    std::string asset;  // a variant's sprite sheet name
    float weight = 1;
  };

  // Taken into the task list, an enemy becomes a fight to the death at full health.
  Tasks::ITask* JoinTaskList() override;

  // ---- Set on the object template ----
  const EnemyData* stats = nullptr;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool invertXFlip = false;
  bool fourDirectional = true;
  engine::Ref<engine::GameObject> projectileOrigin;
  float targetUpdateInterval = 1;
  engine::Ref<WorldText> levelText;
  bool randomizeSpriteLibraryOnSpawn = false;
  std::vector<std::string> spriteLibraryVariants;
  float regularSectionWeight = 1;
  std::vector<WeightedSpriteLibraryEntry> weightedSpriteLibraryVariants;
  // The library whose sheet a variant swaps; found in the children on first use when unset.
  engine::Ref<engine::SpriteLibrary> targetSpriteLibrary;
  const Skills::Skill* combatSkill = nullptr;

  // ---- Lifetime ----
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Prepares a freshly placed enemy: hero, spawn point, level, agent, hit points, wander
  // point, timers, appearance and label.
  void InitForSpawn();
  // Switches agent, destination setter and behaviour on or off (the activator calls it).
  void SetActiveState(bool active);

  // ---- Readings ----
  const EnemyData* Stats() const { return stats; }
  int Level() const { return level_; }
  // Chasing something other than its wander point.
  bool IsEngaged() const;
  // defense + defensePerLevel x level; 0 without a type.
  float GetDefense() const;
  bool LogicActive() const { return logicActive_; }
  engine::Vec2 SpawnPos() const { return spawnPos_; }
  engine::Vec2 LastMoveDir() const { return lastMoveDir_; }
  Health* GetHealth() const { return health_.get(); }
  engine::PathAgent* Agent() const { return ai_.get(); }
  engine::PathDestinationSetter* Setter() const { return setter_.get(); }
  engine::GameObject* WanderTarget() const { return wanderTarget_.get(); }
  // The current destination (target or wander point), or none.
  engine::GameObject* Destination() const;
  float NextAttack() const { return nextAttack_; }
  float NextTargetUpdate() const { return nextTargetUpdate_; }
  float NextWanderTime() const { return nextWanderTime_; }
  // The display name this spawn took (plain or special).
  const std::string& DisplayName() const { return displayName_; }
  // Grows at every spawn, so a holder can tell this enemy from a later use of its object.
  uint64_t SpawnSerial() const { return spawnSerial_; }

  // The sheet this spawn is drawn from (empty: no sprite library).
  std::string SpriteVariant() const;

  // "Lvl {0}" without a name, else "{0} Lvl {1}".
  static std::string FormatLevelText(const std::string& name, int level);
  // What a kill dropped: icon tag and whole amount per resource, three to a line.
  static std::string DropText(const std::vector<std::pair<Upgrades::Resource*, double>>& summed);

  // ---- Steps of a frame (public for tests) ----
  // The nearest fighting candidate within vision (the hero first, winning ties), or none.
  engine::GameObject* FindTarget() const;
  void Behave();
  void WanderStep();
  void UpdateFacingAndAnimation();

 private:
  // An ally at senderPos engaged and chases senderDest (the sender's half of the test is made
  // once by the caller). Returns whether this enemy now chases senderDest.
  bool OnAllyEngaged(engine::GameObject* senderDest, engine::Vec2 senderPos);
  // Every change of this enemy's destination goes through here, so that the assist grid's note
  // of what it chases stays true.
  void SetDestination(engine::GameObject* target);
  void HandleDeath();
  void FaceTarget(engine::GameObject* target);
  void Fire(engine::GameObject* target);
  bool EnsureWanderTarget();
  void ReleaseWanderTarget();
  void ApplyAgentSettings();
  void ApplySpriteVariant();
  void ApplyLabel();
  void RaiseGone();
  static bool CanBeTargeted(const Hero::HeroBase* actor);

  engine::Ref<engine::PathAgent> ai_;
  engine::Ref<engine::PathDestinationSetter> setter_;
  engine::Ref<Health> health_;
  engine::Ref<Hero::HeroBase> heroController_;
  engine::Ref<engine::GameObject> wanderTarget_;
  float nextAttack_ = 0;
  float nextTargetUpdate_ = 0;
  float nextWanderTime_ = 0;
  engine::Vec2 lastMoveDir_{0, -1};
  bool logicActive_ = true;
  engine::Vec2 spawnPos_{};
  int level_ = 1;
  engine::LayerMask blockingMask_;
  std::string displayName_;
  uint64_t spawnSerial_ = 0;
  bool goneRaised_ = true;  // no fight to leave before the first spawn
  engine::EventToken deathToken_ = 0;
  std::vector<engine::Collider2D*> hits_;

  // Assistance goes only to enabled enemies near the one that engaged, found through a coarse
  // grid of their positions instead of a call to every enemy on the map.
  struct AssistMember {
    Enemy* enemy;
    std::weak_ptr<int> life;
  };
  struct AssistCell {
    int64_t key;
    Enemy* enemy;
    engine::Vec2 at;  // where it stood when the grid was built
    // Squared distance from `at` beyond which it cannot be in its assist range this frame, even
    // after the one step it may take after the build.
    float beyond2;
    uint32_t member;  // index into assistMembers_, valid until the grid is next marked dirty
    // 1 + index into assistDests_ of what it is known to chase since then (0: not known). An
    // assist storm sends the same target to the same allies hundreds of times in one frame;
    // this lets every repeat skip an ally that already chases it without touching the ally.
    uint32_t chasing;
  };
  // The senders' destinations met since the grid was built; the weak handle keeps an object's
  // identity from being taken over by a new object at the same address.
  struct AssistDest {
    engine::GameObject* object;
    std::weak_ptr<int> life;
  };
  static uint32_t AssistDestSlot(engine::GameObject* dest);
  void ForgetAssistChase();
  void JoinAssistGrid();
  void LeaveAssistGrid();
  void CallForAssist();
  static void RemoveAssistMemberAt(size_t index);
  static void RebuildAssistGrid();
  // Row-major and ordered within a row, so one row of cells is one run of keys.
  static int64_t AssistCellKey(int64_t cx, int64_t cy) {
    constexpr int64_t kHalf = int64_t{1} << 31;
    cx = std::clamp(cx, -kHalf, kHalf - 1);
    cy = std::clamp(cy, -kHalf, kHalf - 1);
    return cx * (int64_t{1} << 32) + (cy + kHalf);
  }
  int assistIndex_ = -1;
  inline static std::vector<AssistMember> assistMembers_;
  inline static std::vector<AssistCell> assistCells_;
  inline static std::vector<uint32_t> assistScratch_;  // reused by every call for assistance
  inline static std::vector<AssistDest> assistDests_;
  int assistCell_ = -1;  // this enemy's entry in assistCells_ as last built
  inline static bool assistDirty_ = true;
  inline static bool assistUnbounded_ = false;
  inline static int64_t assistBuiltFrame_ = -1;
  inline static float assistCellSize_ = 1;
  inline static float assistReach_ = 0;
};

}  // namespace Dunmarrow::Enemies
