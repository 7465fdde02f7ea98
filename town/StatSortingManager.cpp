/*
 * Drives the statistics window's tabs and the row of sort buttons that belongs to the current one.
 * A tab click goes to SetTab, which throws away the old row, builds the new one and marks the mode
 * in force. A sort click stores its mode here, passes it to the matching panel and refreshes the
 * row. Since the modes live in this object rather than in the buttons, a choice survives switching
 * tabs.
 */
#include "town/StatSortingManager.h"

#include <array>
#include <cctype>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "town/StatSortButton.h"

namespace Dunmarrow::UI {

void StatSortingManager::Awake() { Bind(); }

void StatSortingManager::Bind() {
  // A second pass would subscribe every tab button twice, so the flag is set before the first
  // subscription.
  if (bound_) return;
  bound_ = true;
  const std::array<std::pair<engine::Ref<engine::ui::Button>*, int>, 5> tabs{
      {{&generalButton, kGeneral}, {&graphsButton, kGraphs}, {&enemiesButton, kEnemies}, {&tasksButton, kTasks},
       {&itemsButton, kItems}}};
  for (auto [ref, tab] : tabs)
    if (engine::ui::Button* b = ref->get()) tokens_.emplace_back(b, b->onClick.Subscribe([this, t = tab] { SetTab(t); }));
}

void StatSortingManager::Start() {
  // Brings the graph panel in line with runMode before any click. The enemy, task and item panels
  // get their modes from here only when a sort button is clicked.
  if (auto* panel = runStatsPanel.get()) panel->SetGraphMode(runMode);
  SetTab(kGeneral);
}

void StatSortingManager::OnDestroy() {
  // A tab button that is already gone yields null here and is skipped.
  for (auto& [button, token] : tokens_)
    if (auto* b = button.get()) b->onClick.Unsubscribe(token);
  tokens_.clear();
}

std::string StatSortingManager::PrettyLabel(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A space goes before each capital except the first character or one that already follows a
    // space: "AttackRate" becomes "Attack Rate", but a run such as "HP" would become "H P".
    if (i > 0 && std::isupper(c) && !std::isspace(static_cast<unsigned char>(name[i - 1]))) out.push_back(' ');
    out.push_back(name[i]);
  }
  return out;
}

void StatSortingManager::SetTab(int tab) {
  // Clicking the open tab again keeps its row instead of rebuilding it.
  if (tab == currentTab) return;
  currentTab = tab;
  for (auto& b : buttons)
    if (StatSortButton* button = b.get()) engine::Destroy(button->gameObject());
  buttons.clear();
  // The map is keyed by button address, so it is emptied with the row; a stale entry could
  // otherwise match a new button placed at the same address.
  buttonModes.clear();
  BuildButtons();
  if (engine::GameObject* controls = enemyDistanceControls.get()) controls->SetActive(tab == kEnemies);
  RefreshButtonStates();
}

void StatSortingManager::AddButton(std::string_view name, int mode, std::function<void(int)> choose) {
  engine::GameObject* parent = buttonParent.get();
  if (!parent || !buttonTemplate) return;
  StatSortButton* button = buttonTemplate(parent);
  if (!button) return;
  button->SetLabel(PrettyLabel(name));
  if (engine::ui::Button* b = button->GetButton())
    b->onClick.Subscribe([this, mode, choose = std::move(choose)] {
      // The choice must be stored first, because the refresh reads it back through ChosenMode to
      // decide which button to disable.
      choose(mode);
      RefreshButtonStates();
    });
  buttons.emplace_back(button);
  buttonModes[button] = mode;
}

void StatSortingManager::BuildButtons() {
  switch (currentTab) {
    case kGraphs: {
      static constexpr std::array<std::string_view, 4> names{"Distance", "Duration", "Resources", "Kills"};
      // The position in the list is the mode number and is cast straight to the panel's enum, so
      // the names must stay in the enum's order. The other tabs' lists work the same way.
      for (int m = 0; m < static_cast<int>(names.size()); ++m)
        AddButton(names[static_cast<size_t>(m)], m, [this](int mode) {
          runMode = static_cast<RunStatsPanelUI::GraphMode>(mode);
          if (auto* panel = runStatsPanel.get()) panel->SetGraphMode(runMode);
        });
      break;
    }
    case kEnemies: {
      static constexpr std::array<std::string_view, 7> names{"Default", "Damage", "Health", "Defense",
                                                             "AttackRate", "MoveSpeed", "Vision"};
      for (int m = 0; m < static_cast<int>(names.size()); ++m)
        AddButton(names[static_cast<size_t>(m)], m, [this](int mode) {
          enemyMode = static_cast<EnemyStatsPanelUI::SortMode>(mode);
          if (auto* panel = enemyPanel.get()) panel->SetSortMode(enemyMode);
        });
      break;
    }
    case kTasks: {
      static constexpr std::array<std::string_view, 4> names{"Default", "Completions", "TaskTime", "Unknown"};
      for (int m = 0; m < static_cast<int>(names.size()); ++m)
        AddButton(names[static_cast<size_t>(m)], m, [this](int mode) {
          taskMode = static_cast<TaskStatsPanelUI::SortMode>(mode);
          if (auto* panel = taskPanel.get()) panel->SetSortMode(taskMode);
        });
      break;
    }
    case kItems: {
      static constexpr std::array<std::string_view, 5> names{"Default", "Tier", "Collected", "Spent", "Unknown"};
      for (int m = 0; m < static_cast<int>(names.size()); ++m)
        AddButton(names[static_cast<size_t>(m)], m, [this](int mode) {
          itemMode = static_cast<ItemStatsPanelUI::SortMode>(mode);
          if (auto* panel = itemPanel.get()) panel->SetSortMode(itemMode);
        });
      break;
    }
    default:
      break;
  }
}

int StatSortingManager::ChosenMode() const {
  switch (currentTab) {
    case kGraphs: return static_cast<int>(runMode);
    case kEnemies: return static_cast<int>(enemyMode);
    case kTasks: return static_cast<int>(taskMode);
    case kItems: return static_cast<int>(itemMode);
    // No button has mode -1, since modes count up from 0.
    default: return -1;
  }
}

void StatSortingManager::RefreshButtonStates() {
  if (currentTab == kGeneral || buttons.empty()) return;
  const int chosen = ChosenMode();
  for (auto& ref : buttons)
    if (StatSortButton* b = ref.get()) {
      auto it = buttonModes.find(b);
      // The button of the mode in force is disabled and the rest stay clickable: on the items tab
      // with mode 2, "Collected" is locked. A button without a recorded mode stays clickable too.
      b->SetInteractable(it == buttonModes.end() || it->second != chosen);
    }
}

}  // namespace Dunmarrow::UI
