#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class CompactGridLayout;

namespace engine {
struct Prefab;
}
namespace References::UI {
class ResourceUIReferences;
}

namespace Dunmarrow::Upgrades {

class Resource;
class ResourceManager;

// The drop strip of the run screen: one row of at most `maxVisibleDrops` cells, newest first,
// each with what the current run gathered of that resource. It also keeps the run's amount of
// every resource gathered, also those pushed out of the row: the basis of the retreat bonus.
class RunDropUI : public engine::Component {
 public:
  // Run amounts in the order the resources were first gained in the run.
  using AmountList = std::vector<std::pair<Resource*, double>>;

  engine::Ref<ResourceManager> resourceManager;
  const engine::Prefab* slotPrefab = nullptr;
  engine::Ref<engine::GameObject> slotParent;
  engine::Ref<engine::GameObject> displayObject;
  int maxVisibleDrops = 10;
  engine::Ref<CompactGridLayout> layout;
  // Shown resources and their cells, index 0 = most recent.
  std::vector<Resource*> resources;
  std::vector<engine::Ref<References::UI::ResourceUIReferences>> slots;

  // The strip under `parent` (anchored at its top-left), its row of cells on a framed backing
  // that shows only while there are drops.
  static RunDropUI* Create(engine::GameObject* parent);

  // The current run's non-bonus gains per resource.
  const AmountList& Amounts() const { return amounts; }
  double AmountOf(const Resource* resource) const;
  void ResetDrops();

  // The retreat bonus of one run amount: amount x percent per kill x kills / 100, in double
  // precision so that 150 at 30 kills and 2 % is exactly 90.
  static double RetreatBonus(double amount, float bonusPercentPerKill, int kills);
  // Adds the retreat bonus of every run amount (a snapshot, also resources no longer shown) as a
  // bonus gain with statistics and tier rolls. The strip ignores bonus gains, so the amounts stay.
  void PayRetreatBonus(ResourceManager* inventory, float bonusPercentPerKill, int kills) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnResourceAdded(Resource* resource, double amount, bool bonus);
  void RefreshCell(size_t index);
  void RemoveShown(size_t index);
  AmountList amounts;
  engine::EventToken addedToken_ = 0;
};

}  // namespace Dunmarrow::Upgrades
