#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Dunmarrow::Upgrades {
class Resource;
class ResourceManager;
}  // namespace Dunmarrow::Upgrades

namespace Dunmarrow::Quests {

// One disciple: produces one resource at a rate per minute, one cycle at a time, and stores it
// until the player collects it. Its record in the save (GameData::Disciples under the resource's
// name) holds what is stored, what was collected and when it was written, so the time the game
// was closed is caught up in one step when the record is loaded.
class DiscipleGenerator : public engine::Component {
 public:
  // Seconds since 1970-01-01 UTC on the game's clock.
  static double NowSeconds();

  void Configure(Upgrades::Resource* res, double ratePerMinute);
  // Cycle length and amount from a rate: idle at 0 or less, one unit every 60 / r seconds up to
  // 60 a minute, above that r / 60 units every second.
  void UpdateRate(double ratePerMinute);
  void Tick(float deltaTime);
  void LoadState();
  void SaveState();
  void ResetState();
  // Adds the whole cycles of `seconds` at the current rate; nothing for 0 or less.
  void ApplyOfflineProgress(double seconds);
  // Moves the stored amount into the inventory, writes the record and, with triggerSave, asks
  // for a save. Nothing when nothing is stored.
  void CollectResources(bool triggerSave = true);
  double GetStoredAmount(const Upgrades::Resource* r) const;
  double GetTotalCollected(const Upgrades::Resource* r) const;
  void AddCycle();
  // Forgets the live state without writing it: the save it came from is being replaced.
  void Retire();

  Upgrades::Resource* GetResource() const { return resource; }
  bool IsSetUp() const { return setup; }
  bool RequirementsMet() const { return true; }
  float Interval() const { return interval_; }
  double CycleAmount() const { return cycleAmount_; }
  float Progress() const { return progress_; }
  double RatePerMinute() const { return ratePerMinute; }
  double Stored() const { return stored; }

  ~DiscipleGenerator() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Upgrades::Resource* resource = nullptr;
  engine::Ref<Upgrades::ResourceManager> resourceManager;
  bool setup = false;
  double stored = 0;
  double totalCollected = 0;
  double ratePerMinute = 0;
  float interval_ = 0;
  double cycleAmount_ = 0;
  float progress_ = 0;
  engine::EventToken saveToken_ = 0, loadToken_ = 0, resetToken_ = 0;
};

}  // namespace Dunmarrow::Quests
