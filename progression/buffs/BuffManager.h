#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"
#include "world/services/IBuffManager.h"

namespace Dunmarrow::Hero {
class WispController;
}

namespace Dunmarrow::Buffs {

class BuffRecipe;

// The owner of buffs: five slots with a recipe and an auto-cast switch each (saved), the
// running buffs and the cooldowns of resting recipes (memory only). Casts by hand, by hotkey
// (through the buff window) and automatically during a run; ticks durations and cooldowns;
// ends distance buffs at their end distance; follows the run's retreat and death rules; sums
// the running effects for the hero, the tasks, the drops and the reap distance. Casting is free.
class BuffManager : public Utilities::Singleton<BuffManager>, public Services::IBuffManager {
 public:
  static constexpr int SlotCount = 5;

  static BuffManager* Instance() { return Singleton::Instance(); }

  struct ActiveBuff {
    const BuffRecipe* recipe = nullptr;
    std::vector<Services::BuffEffect> effects;
    float remaining = 0;
    float expireAtDistance = 0;
    std::vector<engine::Ref<Hero::WispController>> wisps;
    // When each Wisp was summoned: a pooled Wisp that came back out for another summons is not
    // this buff's any more.
    std::vector<float> wispSpawnTimes;
  };

  int ExecutionOrder() const override { return -1; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  int UnlockedSlots() const;
  int UnlockedAutoSlots() const;
  const std::vector<ActiveBuff>& ActiveBuffs() const { return activeBuffs_; }
  // Every recipe of the content folder "Buffs", in the loader's order.
  const std::vector<BuffRecipe*>& Recipes();

  // ---- Effect sums ----
  float MoveSpeedMultiplier() const override;
  float DamageMultiplier() const override;
  float DefenseMultiplier() const override;
  float AttackSpeedMultiplier() const override;
  float TaskSpeedMultiplier() const override;
  float HealthRegenPercent() const override;
  float CritChancePercent() const override;
  float MaxDistanceMultiplier() const override;
  float MaxDistanceFlatBonus() const override;
  float ResourceGainMultiplier() const override;
  bool InstantTaskBuffActive() const override;
  std::vector<Services::BuffEffect> ActiveEffects() const override;
  std::string BuffName(const BuffRecipe* recipe) const override;

  // ---- Slots (0..4; out of range: false / null / nothing) ----
  bool IsSlotUnlocked(int slot) const;
  bool IsAutoSlotUnlocked(int slot) const;
  const BuffRecipe* GetAssigned(int slot) const;
  bool IsSlotAutoCasting(int slot) const;
  void AssignBuff(int slot, const BuffRecipe* recipe);
  void ToggleSlotAutoCast(int slot);
  bool ActivateSlot(int slot);
  void UnlockSlots(int count) override;
  void UnlockAutoSlots(int count) override;

  // ---- Casting ----
  bool CanActivate(const BuffRecipe* recipe) const;
  bool PurchaseBuff(const BuffRecipe* recipe, bool isAuto = false);
  float GetRemaining(const BuffRecipe* recipe) const;
  float GetCooldownRemaining(const BuffRecipe* recipe) const;
  // Where a distance recipe cast now would end: its fraction of max(1, longest run); infinite
  // without a stat tracker.
  static float EndDistance(const BuffRecipe* recipe);

  // ---- Run hooks ----
  void ClearActiveBuffs(bool startCooldowns) override;
  void ResetCooldowns() override;
  void UpdateDistance(float heroX) override;
  void ClearActiveBuffsForRetreat(float runDuration) override;
  void ClearCooldownsIfRunLongerThan(float runDuration) override;
  void Pause() { ticking_ = false; }
  void Resume() override { ticking_ = true; }
  bool Ticking() const { return ticking_; }
  void RecomputeActiveBuffEffects() override;

  // One frame: durations and cooldowns (while ticking), then auto-cast.
  void Tick(float dt);
  void AutoCastBuffs();
  // The slots from the save; the switches follow the save too (also for empty slots).
  void LoadSlots();

 private:
  void RemoveBuffAt(size_t index, bool startCooldown);
  static void DestroyWisps(ActiveBuff& buff);
  static void MarkStats();
  float Sum(Services::BuffEffectType type) const;
  // A run is on and the hero can act: no auto-cast for a fallen hero or at the death window.
  static bool HeroCanAutoCast();

  std::vector<BuffRecipe*> cachedRecipes_;
  std::vector<ActiveBuff> activeBuffs_;
  std::array<const BuffRecipe*, SlotCount> slotAssignments_{};
  std::array<bool, SlotCount> autoCastSlots_{};
  std::map<const BuffRecipe*, float> cooldowns_;
  bool ticking_ = true;
  bool isInstance_ = false;
  engine::EventToken loadToken_ = 0, resetToken_ = 0;
};

}  // namespace Dunmarrow::Buffs
