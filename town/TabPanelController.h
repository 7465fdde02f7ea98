#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

// The statistics window's tabs: each tab button shows its group of objects and hides the
// others. Nothing is shown at creation; the scene decides what shows first.
class TabPanelController : public engine::Component {
 public:
  static constexpr int kGeneral = 0, kRank = 1, kGraphs = 2, kEnemies = 3, kTasks = 4, kItems = 5;

  engine::Ref<engine::ui::Button> generalButton, rankButton, graphsButton, enemiesButton, tasksButton, itemsButton;
  std::vector<engine::Ref<engine::GameObject>> generalObjects, rankObjects, graphsObjects, enemiesObjects, tasksObjects,
      itemsObjects;
  // The six lists in tab order, filled at creation.
  std::array<std::vector<engine::Ref<engine::GameObject>>, 6> groups;

  void ShowGeneral() { ActivateGroup(kGeneral); }
  void ShowRank() { ActivateGroup(kRank); }
  void ShowGraphs() { ActivateGroup(kGraphs); }
  void ShowEnemies() { ActivateGroup(kEnemies); }
  void ShowTasks() { ActivateGroup(kTasks); }
  void ShowItems() { ActivateGroup(kItems); }
  void ActivateGroup(int index);

  // Fills the groups and binds the buttons; call once the fields are set (Awake does it for a
  // controller set up before it wakes).
  void Bind();
  void Awake() override;
  void OnDestroy() override;

 private:
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<engine::ui::Button>, engine::EventToken>> tokens_;
};

}  // namespace Dunmarrow::UI
