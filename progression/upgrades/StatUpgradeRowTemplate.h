#pragma once

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Upgrades {

// The stat upgrade window's pieces as object templates (registered in the current runtime on
// first use): a stat's row (icon, name, level, value, description, its cost cells and the
// upgrade button, held by a StatUIReferences) and one cost cell (a resource's icon over the
// amount, held by a CostResourceUIReferences).
class StatUpgradeRowTemplate {
 public:
  static constexpr const char* RowName = "StatUpgradeRow";
  static constexpr const char* CellName = "StatUpgradeCost";
  static constexpr float Width = 960, Height = 164;
  static constexpr float CellSide = 60;

  static const engine::Prefab& Row();
  static const engine::Prefab& CostCell();

 private:
  static engine::GameObject* BuildRow();
  static engine::GameObject* BuildCell();
};

}  // namespace Dunmarrow::Upgrades
