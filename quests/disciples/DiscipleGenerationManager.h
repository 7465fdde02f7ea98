#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"

namespace engine {
struct Prefab;
}
namespace Dunmarrow::Upgrades {
class CauldronManager;
class Resource;
class ResourceManager;
}  // namespace Dunmarrow::Upgrades
namespace Dunmarrow::Stats {
class GameplayStatTracker;
}

namespace Dunmarrow::Quests {

class DiscipleGenerator;

// The disciples: one generator per resource the player has earned, producing it at a share of
// the best rate per minute ever gathered in a run (the disciple percent, raised by quests and
// the collections bonus) times the resource's card multiplier. Rebuilt from the save one frame
// after a load, a quest hand-in or a newly earned resource; rates follow run ends, quest
// rewards, the collections bonus and card gains.
class DiscipleGenerationManager : public Utilities::Singleton<DiscipleGenerationManager> {
 public:
  // Builds one generator object; set in the scene (Create sets the game's own).
  const engine::Prefab* generatorPrefab = nullptr;

  engine::Event<> OnGeneratorsRebuilt;

  // Taken from their instances at creation when not set.
  engine::Ref<Upgrades::ResourceManager> resourceManager;
  engine::Ref<Stats::GameplayStatTracker> statTracker;

  // The manager with the game's generator template, listening to this inventory and tracker
  // (their instances when null).
  static DiscipleGenerationManager* Create(Upgrades::ResourceManager* inventory = nullptr,
                                           Stats::GameplayStatTracker* tracker = nullptr);
  // The generator template the game uses: an object with one DiscipleGenerator.
  static const engine::Prefab& GeneratorPrefab();

  const std::vector<engine::Ref<DiscipleGenerator>>& Generators() const { return generators; }
  // The live generator of a resource, or nullptr.
  DiscipleGenerator* FindGenerator(const Upgrades::Resource* resource) const;

  void BuildGenerators();
  // Recomputes every rate now (run end, quest reward, collections bonus). Quest rewards raise
  // the saved DisciplePercent first and then call this.
  void RefreshRates();
  // Asks for a RefreshRates within a quarter second (card gains).
  void MarkRatesDirty() { ratesDirty = true; }
  bool RatesDirty() const { return ratesDirty; }
  // The rate of a resource from its save entry's BestPerMinute.
  static double RateFor(const Upgrades::Resource* resource, double bestPerMinute);

  ~DiscipleGenerationManager() override;
  int ExecutionOrder() const override { return -1; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildNextFrame();
  void OnInventoryChanged();
  int CountEarned() const;
  void WatchCauldron();
  void Unsubscribe();

  std::vector<engine::Ref<DiscipleGenerator>> generators;
  engine::Ref<Upgrades::CauldronManager> watchedCauldron_;
  int lastUnlockedCount = 0;
  bool ratesDirty = false;
  float nextRatesRefreshTime = 0;
  bool awake_ = false;
  engine::EventToken inventoryToken_ = 0, runEndToken_ = 0, loadToken_ = 0, handinToken_ = 0, cardToken_ = 0, bonusToken_ = 0;
};

}  // namespace Dunmarrow::Quests
