#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"

namespace Dunmarrow::Upgrades {
class Resource;
class ResourceManager;
}  // namespace Dunmarrow::Upgrades

namespace Dunmarrow::UI {

class ItemEntryUIReferences;
class StatPanelReferences;

// The items catalogue: every resource with what is held, collected and spent, its tier, the
// shortest distance from town where anything drops it and its best rate per minute. Resources
// never received read "???".
class ItemStatsPanelUI : public engine::Component {
 public:
  enum class SortMode { Default = 0, Tier = 1, Collected = 2, Spent = 3, Unknown = 4 };
  using Resource = Upgrades::Resource;

  engine::Ref<StatPanelReferences> references;
  engine::Ref<Upgrades::ResourceManager> resourceManager;
  float updateInterval = 0.1f;
  std::map<const Resource*, engine::Ref<ItemEntryUIReferences>> entries;
  std::map<const Resource*, std::tuple<double, double, double>> lastDisplayed;
  std::map<const Resource*, float> minDistanceLookup;
  std::vector<const Resource*> defaultOrder;
  SortMode sortMode = SortMode::Default;

  void SetSortMode(SortMode mode);
  void UpdateEntries();
  void SortEntries();
  std::vector<const Resource*> Order() const;
  // The smallest distance from town at which a task kind or an enemy drops it; 0 when nothing does.
  float MinDistance(const Resource* r) const;

  void Bind();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildMinDistances();
  void BuildRows();
  void UpdateEntry(const Resource* r, ItemEntryUIReferences* row);
  Upgrades::ResourceManager* Inventory();
  bool bound_ = false;
  std::string sb_;
};

}  // namespace Dunmarrow::UI
