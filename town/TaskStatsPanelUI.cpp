/*
 * Builds one catalogue row per task and then keeps the rows' texts and order in step with the stat
 * tracker's records. Binding loads the tasks and creates the rows; after that a refresh writes the
 * texts first and re-sorts second. A ticker subscription drives the refresh while the component is
 * enabled, with the frame update standing in when there is no ticker. A cache of the values last
 * shown lets a refresh skip rows whose numbers have not moved.
 */
#include "town/TaskStatsPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/utilities/UITicker.h"
#include "town/CatalogueRows.h"
#include "town/StatNumber.h"
#include "town/StatPanelReferences.h"
#include "town/TaskStatEntryUIReferences.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::UI {

using Tasks::TaskData;
using Rows = CatalogueRows<TaskData, TaskStatEntryUIReferences>;

namespace {

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (auto* label = t.get(); label && label->text() != s) label->setText(s);
}

// The name breaks ties between equal IDs, so the order depends on load order only when both match.
bool DefaultLess(const TaskData* a, const TaskData* b) {
  if (a->taskID != b->taskID) return a->taskID < b->taskID;
  return a->taskName < b->taskName;
}

}  // namespace

void TaskStatsPanelUI::Awake() { Bind(); }

void TaskStatsPanelUI::Bind() {
  if (bound_) return;
  bound_ = true;
  if (!references) references = gameObject()->GetComponent<StatPanelReferences>();
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
  BuildRows();
}

// Asks again when the tracker was missing at bind time, so one that appears later is picked up.
// The result can still be null, and callers then show zeros.
Stats::GameplayStatTracker* TaskStatsPanelUI::Tracker() {
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
  return statTracker.get();
}

void TaskStatsPanelUI::BuildRows() {
  StatPanelReferences* refs = references.get();
  engine::GameObject* parent = refs ? refs->taskEntryParent.get() : nullptr;
  if (!parent || !refs->taskEntryTemplate) return;
  // New rows hold no values yet. A cache entry kept from earlier rows would make UpdateEntry
  // return early and leave them unfilled.
  lastDisplayedByTask.clear();
  defaultOrder.clear();
  for (const TaskData* t : engine::ContentDatabase::LoadAll<TaskData>("Tasks")) defaultOrder.push_back(t);
  std::stable_sort(defaultOrder.begin(), defaultOrder.end(), DefaultLess);
  Rows::Build(parent, refs->taskEntryTemplate, defaultOrder, entries);
  SortEntries();
}

void TaskStatsPanelUI::UpdateEntries() {
  for (auto& [t, ref] : entries)
    if (TaskStatEntryUIReferences* row = ref.get()) UpdateEntry(t, row);
}

void TaskStatsPanelUI::UpdateEntry(const TaskData* t, TaskStatEntryUIReferences* row) {
  const Stats::GameplayStatTracker* tracker = Tracker();
  const auto* record = tracker ? tracker->GetTaskRecord(t) : nullptr;
  const int completed = record ? std::max(0, record->TotalCompleted) : 0;
  const float time = record ? static_cast<float>(StatNumber::CleanSeconds(record->TimeSpent)) : 0.0f;
  const float xp = record ? static_cast<float>(StatNumber::Clean(record->XpGained)) : 0.0f;
  // A row without a cache entry is always written. After that, unchanged values, say 3
  // completions, 12.5 seconds and 40 experience again, return before any string is built. The
  // cache changes only when the row is rewritten, so increments too small to notice add up against
  // the old value instead of getting lost.
  if (auto it = lastDisplayedByTask.find(t); it != lastDisplayedByTask.end()) {
    const auto& [c, s, x] = it->second;
    if (c == completed && StatNumber::Approximately(s, time) && StatNumber::Approximately(x, xp)) return;
  }
  lastDisplayedByTask[t] = {completed, time, xp};

  // One completion reveals the icon, the name and the spawn distances. The ID, completions, time
  // and experience are shown from the start, even at zero.
  const bool done = completed > 0;
  if (engine::ui::Image* icon = row->entryIconImage.get()) {
    const engine::Sprite* sprite = done ? engine::Sprites::Get(t->taskIcon) : nullptr;
    icon->setSprite(sprite);
    icon->setEnabled(done && sprite);
  }
  SetText(row->entryIDText, "#" + std::to_string(t->taskID));
  SetText(row->entryNameText, done ? StatNumber::Name(t->taskName) : "???");
  sb_.clear();
  sb_ += "Completions: " + StatNumber::Format(completed) + "\nTime on Task: " + StatNumber::Time(time) +
         "\nXP Gained: " + StatNumber::Format(xp);
  SetText(row->entryCompletionsTimeOnTaskExperienceText, sb_);
  // A kind that spawns on to the end of every map has no maximum to print.
  const std::string max = std::isinf(t->maxX) && t->maxX > 0 ? "No Limit" : StatNumber::Format(t->maxX);
  SetText(row->entrySpawnDistanceText, done ? "Minimum Spawn Distance: " + StatNumber::Format(t->minX) +
                                                  "\nMaximum Spawn Distance: " + max
                                            : "Minimum Spawn Distance: ???\nMaximum Spawn Distance: ???");
}

void TaskStatsPanelUI::SetSortMode(SortMode mode) {
  sortMode = mode;
  SortEntries();
}

void TaskStatsPanelUI::SortEntries() {
  if (entries.empty()) return;
  const Stats::GameplayStatTracker* tracker = Tracker();
  auto recordOf = [&](const TaskData* t) { return tracker ? tracker->GetTaskRecord(t) : nullptr; };
  std::vector<const TaskData*> done, notDone;
  // Splitting in default order leaves both lists in that order before any ranking. Without a
  // tracker every task counts as done, so the list is not split.
  for (const TaskData* t : defaultOrder) {
    const auto* r = recordOf(t);
    (!tracker || (r && r->TotalCompleted > 0) ? done : notDone).push_back(t);
  }
  // Only finished tasks are ranked; unfinished ones keep the default order in every mode.
  auto by = [&](auto key) { Rows::SortDescending(done, key, DefaultLess); };
  switch (sortMode) {
    case SortMode::Default:
    case SortMode::Unknown:
      break;
    case SortMode::Completions:
      by([&](const TaskData* t) {
        const auto* r = recordOf(t);
        return r ? static_cast<double>(r->TotalCompleted) : 0.0;
      });
      break;
    // TaskTime lands here.
    default:
      by([&](const TaskData* t) {
        const auto* r = recordOf(t);
        return r ? StatNumber::CleanSeconds(r->TimeSpent) : 0.0;
      });
      break;
  }
  // With A and C finished and B not, Default gives A, C, B and Unknown gives B, A, C.
  Rows::Place(sortMode == SortMode::Unknown ? Rows::Joined(notDone, done) : Rows::Joined(done, notDone), entries);
}

std::vector<const TaskData*> TaskStatsPanelUI::Order() const { return Rows::Order(entries); }

// Looks at the rows' parent rather than at this component, so no work is done while that parent is
// hidden, even if the component is enabled.
bool TaskStatsPanelUI::Visible() const {
  const StatPanelReferences* refs = references.get();
  const engine::GameObject* parent = refs ? refs->taskEntryParent.get() : nullptr;
  return parent ? parent->activeInHierarchy() : isActiveAndEnabled();
}

// Refreshes at once, whether visible or not, so the rows are current before the first tick
// arrives.
void TaskStatsPanelUI::OnEnable() {
  UpdateEntries();
  SortEntries();
  nextUpdateTime = engine::Time::unscaledTime() + updateInterval;
  if (auto* ticker = UITicker::Instance())
    ticker->Subscribe(this, "TaskStats", [this] {
      if (Visible()) {
        UpdateEntries();
        SortEntries();
      }
    }, updateInterval);
}

void TaskStatsPanelUI::OnDisable() {
  if (UITicker::HasInstance())
    if (auto* ticker = UITicker::Instance()) ticker->Unsubscribe(this, "TaskStats");
}

void TaskStatsPanelUI::Update() {
  // Only while the application quits is there no ticker; refresh on our own then.
  if (UITicker::Instance()) return;
  const float now = engine::Time::unscaledTime();
  if (now < nextUpdateTime) return;
  // Counted from now, not from the missed time, so a long frame leads to one refresh and not to a
  // burst of them.
  nextUpdateTime = now + updateInterval;
  UpdateEntries();
  SortEntries();
}

}  // namespace Dunmarrow::UI
