/*
 * Writes two blocks of lifetime totals from the stat tracker into the labels of the statistics
 * window. Enabling the panel writes them at once and subscribes Tick, which repeats UpdateTexts
 * while the first label is visible; disabling ends the subscription. The two text builders are
 * static and depend only on the tracker passed in.
 */
#include "town/GeneralStatsPanelUI.h"

#include "engine/core/NumberFormat.h"
#include "engine/ui/Text.h"
#include "foundation/utilities/UITicker.h"
#include "town/StatNumber.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/GeneralStatsUIReferences.h"

namespace Dunmarrow::UI {

void GeneralStatsPanelUI::Awake() {
  if (!references) references = gameObject()->GetComponent<References::UI::GeneralStatsUIReferences>();
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
}

std::string GeneralStatsPanelUI::DistanceLongestTasksText(const Stats::GameplayStatTracker& t) {
  return "Steps Taken: " + StatNumber::Format(t.DistanceTravelled) + "\nLongest Run: " + StatNumber::Format(t.LongestRun) +
         "\nTasks Completed: " + StatNumber::Format(t.TasksCompleted) +
         "\nResources Gathered: " + StatNumber::Format(t.TotalResourcesGathered) +
         "\nReaping Distance: " + StatNumber::N0(t.MaxRunDistance());
}

// A negative TimesReaped is written as 0.
std::string GeneralStatsPanelUI::KillsDamageDeathsText(const Stats::GameplayStatTracker& t) {
  return "Kills: " + StatNumber::Format(t.TotalKills) + "\nDamage Dealt: " + StatNumber::Format(t.DamageDealt) +
         "\nDeaths: " + StatNumber::Format(t.Deaths) + "\nDamage Taken: " + StatNumber::Format(t.DamageTaken) +
         "\nTimes Reaped: " + std::to_string(t.TimesReaped < 0 ? 0 : t.TimesReaped);
}

// Does nothing until both the references and a tracker exist. A missing tracker is looked up again
// on each call, so a late one fills the texts at the next visible tick.
void GeneralStatsPanelUI::UpdateTexts() {
  auto* refs = references.get();
  if (!refs) return;
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
  const Stats::GameplayStatTracker* t = statTracker.get();
  if (!t) return;
  if (auto* l = refs->distanceLongestTasksText.get()) l->setText(DistanceLongestTasksText(*t));
  if (auto* l = refs->killsDamageDeathsText.get()) l->setText(KillsDamageDeathsText(*t));
}

void GeneralStatsPanelUI::OnEnable() {
  UpdateTexts();
  if (auto* ticker = UITicker::Instance()) ticker->Subscribe(this, "GeneralStats", [this] { Tick(); }, updateInterval);
}

void GeneralStatsPanelUI::OnDisable() {
  if (UITicker::HasInstance())
    if (auto* ticker = UITicker::Instance()) ticker->Unsubscribe(this, "GeneralStats");
}

void GeneralStatsPanelUI::Tick() {
  auto* refs = references.get();
  auto* first = refs ? refs->distanceLongestTasksText.get() : nullptr;
  // The label can sit on another object than this component, so its own visibility counts; without
  // a label the component's state does.
  const bool visible = first ? first->gameObject()->activeInHierarchy() : isActiveAndEnabled();
  if (visible) UpdateTexts();
}

}  // namespace Dunmarrow::UI
