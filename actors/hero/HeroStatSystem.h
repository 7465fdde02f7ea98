#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "actors/hero/DirtyMask.h"
#include "actors/hero/DirtyReason.h"
#include "actors/hero/HeroStatsSnapshot.h"

namespace Dunmarrow::Hero {

class HeroController;

// The hero's seven derived stats from stat upgrades (with skill bonuses), gear, the cauldron's
// infinity cards, buffs and a base critical chance, cached in one snapshot. Only the stats a
// source marked are recomputed, and OnStatsRecalculated is raised only when a value changed.
// Every missing source is neutral, except that without the stat-upgrade controller the
// regeneration is 0 and the movement speed sits at its floor. Main thread only.
class HeroStatSystem {
 public:
  static constexpr float BaseCritChancePercent = 1.0f;

  // Raised after a recalculation that changed a value.
  inline static engine::Event<const HeroStatsSnapshot&> OnStatsRecalculated;

  // Binds `hero` (HeroController::Instance() when null), marks everything and recalculates.
  static void Initialize(HeroController* hero);
  static void MarkDirty(DirtyMask mask, DirtyReason reason = DirtyReason::Unspecified);
  // Recalculates first when dirty.
  static HeroStatsSnapshot GetSnapshot();
  // Recalculates the marked stats now.
  static void ForceRecalculate();
  static void ForceRunStartRefresh();
  // Snapshot damage, doubled on a critical hit.
  static float GetDamage(bool isCrit);
  static bool IsDirty() { return isDirty_; }
  static void SetIsDirty(bool v) { isDirty_ = v; }
  static DirtyMask PendingMask() { return dirtyMask_; }
  static int64_t Version() { return version_; }
  static HeroController* BoundHero();

  // Raw movement value to walking speed: clamp(S / (S + 25) x 9 + 3, 3, 12), S = max(0, raw).
  static float MovementSpeedFromRaw(float raw);
  // Hit points made whole: nearest integer, halves to even, saturated.
  static int RoundHitPoints(float value);

  // Back to the state of a freshly started program (tests).
  static void ResetForTests();

 private:
  static void Recalculate();

  inline static bool initialized_ = false;
  inline static DirtyMask dirtyMask_ = DirtyMask::All;
  inline static int64_t version_ = 0;
  inline static HeroController* hero_ = nullptr;
  inline static std::weak_ptr<int> heroLife_;
  inline static HeroStatsSnapshot cache_{};
  inline static bool isDirty_ = true;
};

}  // namespace Dunmarrow::Hero
