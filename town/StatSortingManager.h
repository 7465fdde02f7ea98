#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "town/EnemyStatsPanelUI.h"
#include "town/ItemStatsPanelUI.h"
#include "town/RunStatsPanelUI.h"
#include "town/TaskStatsPanelUI.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

class StatSortButton;

// The row of sort buttons under the statistics window's tabs: one button per mode of the
// selected tab's panel, the mode in force shown disabled. The modes chosen per tab last while
// the game runs.
class StatSortingManager : public engine::Component {
 public:
  static constexpr int kGeneral = 0, kGraphs = 1, kEnemies = 2, kTasks = 3, kItems = 4;

  engine::Ref<engine::GameObject> buttonParent;
  // Makes one sort button under the given parent.
  std::function<StatSortButton*(engine::GameObject* parent)> buttonTemplate;
  engine::Ref<engine::ui::Button> generalButton, graphsButton, enemiesButton, tasksButton, itemsButton;
  engine::Ref<EnemyStatsPanelUI> enemyPanel;
  engine::Ref<TaskStatsPanelUI> taskPanel;
  engine::Ref<ItemStatsPanelUI> itemPanel;
  engine::Ref<RunStatsPanelUI> runStatsPanel;
  engine::Ref<engine::GameObject> enemyDistanceControls;

  std::vector<engine::Ref<StatSortButton>> buttons;
  std::map<const StatSortButton*, int> buttonModes;
  int currentTab = -1;
  EnemyStatsPanelUI::SortMode enemyMode = EnemyStatsPanelUI::SortMode::Default;
  TaskStatsPanelUI::SortMode taskMode = TaskStatsPanelUI::SortMode::Default;
  ItemStatsPanelUI::SortMode itemMode = ItemStatsPanelUI::SortMode::Default;
  RunStatsPanelUI::GraphMode runMode = RunStatsPanelUI::GraphMode::Distance;

  void ShowGeneral() { SetTab(kGeneral); }
  void ShowGraphs() { SetTab(kGraphs); }
  void ShowEnemies() { SetTab(kEnemies); }
  void ShowTasks() { SetTab(kTasks); }
  void ShowItems() { SetTab(kItems); }
  void SetTab(int tab);

  // "AttackRate" -> "Attack Rate".
  static std::string PrettyLabel(std::string_view name);

  // Binds the tab buttons; Awake does it for a manager set up before it wakes.
  void Bind();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BuildButtons();
  void AddButton(std::string_view name, int mode, std::function<void(int)> choose);
  int ChosenMode() const;
  void RefreshButtonStates();
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<engine::ui::Button>, engine::EventToken>> tokens_;
};

}  // namespace Dunmarrow::UI
