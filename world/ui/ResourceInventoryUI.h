#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class ScrollRect;
class Text;
}  // namespace engine::ui
namespace References::UI {
class ResourceUIReferences;
}

namespace Dunmarrow::Upgrades {

class Resource;
class ResourceManager;

// The town's inventory panel: one cell per resource kind in the content's order, with picture
// and amount, and a name line for the selected cell. Never-obtained resources show their locked
// picture and "???". Other windows point at a resource with HighlightResource.
class ResourceInventoryUI : public engine::Component {
 public:
  // The most recently created window; null once it is destroyed.
  static ResourceInventoryUI* Instance() { return instance_.get(); }

  engine::Ref<ResourceManager> resourceManager;
  // Display order; set before the window wakes. Empty entries are dropped when the cells are built.
  std::vector<Resource*> resources;
  const engine::Prefab* slotPrefab = nullptr;
  engine::Ref<engine::GameObject> slotParent;
  engine::Ref<engine::GameObject> inventoryWindow;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  float highlightDuration = 3;
  engine::Ref<engine::ui::Text> selectedResourceNameText;
  std::vector<engine::Ref<References::UI::ResourceUIReferences>> slots;
  int selectedIndex = -1;
  engine::RoutineHandle highlightRoutine;

  // The titled window with its scrolling grid, name line and close button, under `parent`.
  // Built shown (so its cells exist at once); pass `shown` false to hide it straight after.
  static ResourceInventoryUI* Create(engine::GameObject* parent, std::vector<Resource*> resources, bool shown = false);

  void UpdateSlots();
  void UpdateSlot(int index);
  void SelectSlot(int index, bool scrollToSlot);
  void DeselectSlot();
  void ScrollToSlot(int index);
  void HighlightResource(const Resource* resource, bool scrollToSlot);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine TimedDeselect(int index, float seconds);
  void StopHighlight();
  engine::EventToken inventoryToken_ = 0;
  inline static engine::Ref<ResourceInventoryUI> instance_;
};

}  // namespace Dunmarrow::Upgrades
