#pragma once

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::UI {

// The resource cells of the run and town windows, as object templates carrying a
// References::UI::ResourceUIReferences holder (registered in the current runtime on first use):
//   Inventory: a 96-unit slot with the count below, a selection frame and a highlight button;
//   Strip:     an 80-unit slot with the count below (the run's drop strip);
//   Row:       a slot with the count beside it, room for a bonus in brackets (end of a run).
class ResourceSlotTemplate {
 public:
  static constexpr const char* InventoryName = "ResourceSlot";
  static constexpr const char* StripName = "ResourceSlotStrip";
  static constexpr const char* RowName = "ResourceSlotRow";

  // Cell sizes, for the layouts that hold them.
  static constexpr float InventoryWidth = 96, InventoryHeight = 128;
  static constexpr float StripWidth = 80, StripHeight = 108;
  static constexpr float RowWidth = 220, RowHeight = 80;

  static const engine::Prefab& Inventory();
  static const engine::Prefab& Strip();
  static const engine::Prefab& Row();

 private:
  static engine::GameObject* BuildColumn(const char* name, float slot, float height, bool selectable);
  static engine::GameObject* BuildRow();
};

}  // namespace Dunmarrow::UI
