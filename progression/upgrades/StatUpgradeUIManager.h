#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
struct Prefab;
}
namespace References::UI {
class CostResourceUIReferences;
class StatUIReferences;
}  // namespace References::UI
namespace Dunmarrow::Skills {
class SkillController;
}

namespace Dunmarrow::Upgrades {

class ResourceInventoryUI;
class ResourceManager;
class StatUpgrade;
class StatUpgradeController;

// The stat upgrade window: a row per stat upgrade with its name, description, icon, level,
// value now and after the next level, what the next level costs and its upgrade button. While
// purchases are switched off every button reads "Disabled". The "Defense" row also tells how
// much incoming damage that defense takes off.
class StatUpgradeUIManager : public engine::Component {
 public:
  engine::Ref<StatUpgradeController> controller;
  engine::Ref<ResourceManager> resourceManager;
  engine::Ref<ResourceInventoryUI> resourceInventoryUI;
  // Filled with every row below the window (inactive ones too) when empty on creation.
  std::vector<engine::Ref<References::UI::StatUIReferences>> statReferences;
  // Row i shows upgrade i.
  std::vector<const StatUpgrade*> upgrades;
  const engine::Prefab* costSlotPrefab = nullptr;
  engine::Ref<Skills::SkillController> skillController;
  std::vector<std::vector<engine::Ref<References::UI::CostResourceUIReferences>>> costSlots;

  // The titled window (hidden unless `shown`) with a row per upgrade under `parent`; without
  // upgrades it shows the content's seven, Damage first.
  static StatUpgradeUIManager* Create(engine::GameObject* parent, std::vector<const StatUpgrade*> upgrades = {},
                                      bool shown = false);

  void ApplyUpgrade(int index);
  void BuildAllCostSlots();
  void UpdateAllCostSlotValues();
  void UpdateCostSlotValues(int index);
  void UpdateStatLevels();
  void UpdateStatDisplayValues();
  void UpdateDefenseInfoAndTitle();
  void UpdateUpgradeButtons();
  void OnShowLevelTextChanged();
  void OnLoadDataHandler();
  void OnInventoryChangedHandler();

  // (1 + P) x (F + base + perLevel x level), with the skills' bonuses for the upgrade.
  float ValueAt(const StatUpgrade* upgrade, int level) const;
  int LevelOf(const StatUpgrade* upgrade) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void TakeInstances();
  void SetStaticContent();
  void Unsubscribe();

  engine::EventToken showLevelToken_ = 0, loadToken_ = 0, inventoryToken_ = 0;
  engine::Ref<ResourceManager> subscribedInventory_;
  std::vector<std::pair<engine::Ref<engine::Component>, engine::EventToken>> buttonClicks_;
};

}  // namespace Dunmarrow::Upgrades
