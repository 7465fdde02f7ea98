/*
 * Declares the component that holds one row per task, with the default order and the values last
 * written to each row beside it. Bind creates the rows, and enabling the component starts the
 * periodic refresh.
 */
#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"

namespace Dunmarrow::Tasks {
class TaskData;
}
namespace Dunmarrow::Stats {
class GameplayStatTracker;
}

namespace Dunmarrow::UI {

class StatPanelReferences;
class TaskStatEntryUIReferences;

// The tasks catalogue: every task kind with its completions, time spent and experience, and
// where it spawns once it has been done.
class TaskStatsPanelUI : public engine::Component {
 public:
  enum class SortMode { Default = 0, Completions = 1, TaskTime = 2, Unknown = 3 };
  using TaskData = Tasks::TaskData;

  engine::Ref<StatPanelReferences> references;
  engine::Ref<Stats::GameplayStatTracker> statTracker;
  // In unscaled seconds; the ticker is given the value when the component is enabled.
  float updateInterval = 0.1f;
  float nextUpdateTime = 0;
  // Keyed by pointer, so iterating the map gives no meaningful order; use defaultOrder or Order()
  // for that.
  std::map<const TaskData*, engine::Ref<TaskStatEntryUIReferences>> entries;
  // Completions, seconds and experience as last shown; a missing key means the row was never
  // written.
  std::map<const TaskData*, std::tuple<int, float, float>> lastDisplayedByTask;
  std::vector<const TaskData*> defaultOrder;
  SortMode sortMode = SortMode::Default;

  void SetSortMode(SortMode mode);
  void UpdateEntries();
  void SortEntries();
  std::vector<const TaskData*> Order() const;

  void Bind();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void BuildRows();
  void UpdateEntry(const TaskData* t, TaskStatEntryUIReferences* row);
  bool Visible() const;
  Stats::GameplayStatTracker* Tracker();
  bool bound_ = false;
  // Reused between rows so its storage can be kept.
  std::string sb_;
};

}  // namespace Dunmarrow::UI
