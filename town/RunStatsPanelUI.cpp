/*
 * Draws the recent runs as a bar graph and fills a hover card for the bar under the pointer. Bind
 * finds the tracker and the card and subscribes to the bars; while the panel is enabled, a ticker
 * calls UpdateUI, which reads the runs afresh, scales the bars against the largest value and
 * stores in a bar the index of its run. The hover handlers work from that stored index, so a bar
 * has details to show once UpdateUI has numbered it. Label, values and colours follow graphMode.
 */
#include "town/RunStatsPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/utilities/UITicker.h"
#include "town/RunBarUI.h"
#include "town/RunStatUIReferences.h"
#include "town/StatNumber.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::UI {

namespace {

// Writes only on a difference, so the repeated ticks do not set the same text again. An unset
// label is skipped.
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (auto* label = t.get(); label && label->text() != s) label->setText(s);
}

}  // namespace

void RunStatsPanelUI::Awake() { Bind(); }

void RunStatsPanelUI::Bind() {
  // A second call would subscribe to the bars twice, so a panel bound by hand passes through
  // Awake's call untouched. Bars put into runBars after this are not listened to.
  if (bound_) return;
  bound_ = true;
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
  if (!runStatUI) runStatUI = engine::Runtime::Current().FindObjectOfType<RunStatUIReferences>();
  for (auto& ref : runBars) {
    RunBarUI* bar = ref.get();
    if (!bar) continue;
    BarTokens t{bar};
    t.enter = bar->PointerEnter.Subscribe([this](RunBarUI* b, engine::ui::PointerEventData* e) { OnBarEnter(b, e); });
    t.exit = bar->PointerExit.Subscribe([this](RunBarUI* b, engine::ui::PointerEventData* e) { OnBarExit(b, e); });
    barTokens_.push_back(t);
  }
  HideCard();
  WriteLabel();
}

void RunStatsPanelUI::OnEnable() {
  WriteLabel();
  UpdateUI();
  if (auto* ticker = UITicker::Instance())
    ticker->Subscribe(this, "RunStats", [this] {
      // The subscription is keyed by this panel and "RunStats"; OnDisable has to use the same pair
      // to end it.
      if (isActiveAndEnabled()) UpdateUI();
    }, updateInterval);
}

void RunStatsPanelUI::OnDisable() {
  HideCard();
  if (UITicker::HasInstance())
    if (auto* ticker = UITicker::Instance()) ticker->Unsubscribe(this, "RunStats");
}

// The tokens are kept beside their bars because the handlers capture this panel. A bar whose
// reference no longer resolves is skipped.
void RunStatsPanelUI::OnDestroy() {
  for (auto& t : barTokens_)
    if (RunBarUI* b = t.bar.get()) {
      b->PointerEnter.Unsubscribe(t.enter);
      b->PointerExit.Unsubscribe(t.exit);
    }
  barTokens_.clear();
}

std::string RunStatsPanelUI::GraphLabel(GraphMode mode) {
  switch (mode) {
    case GraphMode::Distance: return "Distance from Town";
    case GraphMode::Duration: return "Run Time";
    case GraphMode::Resources: return "Resources Gathered";
    case GraphMode::Kills: return "Enemies Killed";
  }
  // Reached only by a value outside the enum, such as a number cast to GraphMode.
  return "";
}

void RunStatsPanelUI::WriteLabel() { SetText(graphLabelText, GraphLabel(graphMode)); }

void RunStatsPanelUI::SetGraphMode(GraphMode mode) {
  graphMode = mode;
  WriteLabel();
  UpdateUI();
}

double RunStatsPanelUI::ValueOf(const RunRecord& run, GraphMode mode) {
  switch (mode) {
    case GraphMode::Distance: return StatNumber::Clean(run.Distance);
    case GraphMode::Duration: return StatNumber::CleanSeconds(run.Duration);
    case GraphMode::Resources: return StatNumber::Clean(run.ResourcesCollected);
    case GraphMode::Kills: return StatNumber::Clean(run.EnemiesKilled);
  }
  return 0;
}

engine::Color RunStatsPanelUI::BarColor(const RunRecord& run) const {
  const engine::Color* set[4];  // abandoned, reaped, died, retreated
  switch (graphMode) {
    case GraphMode::Resources:
      set[0] = &resourcesAbandonedBarColor, set[1] = &resourcesReapedBarColor, set[2] = &resourcesDeathBarColor,
      set[3] = &resourcesRetreatBarColor;
      break;
    case GraphMode::Kills:
      set[0] = &killsAbandonedBarColor, set[1] = &killsReapedBarColor, set[2] = &killsDeathBarColor,
      set[3] = &killsRetreatBarColor;
      break;
    // Distance and Duration share the general colours.
    default:
      set[0] = &abandonedBarColor, set[1] = &reapedBarColor, set[2] = &deathBarColor, set[3] = &retreatBarColor;
  }
  // The first flag that is set wins, so a run marked both abandoned and died takes the abandoned
  // colour. StatusText tests in the same order, which keeps the card's wording and the bar's
  // colour in agreement.
  if (run.Abandoned) return *set[0];
  if (run.Reaped) return *set[1];
  if (run.Died) return *set[2];
  return *set[3];
}

void RunStatsPanelUI::UpdateUI() {
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
  const Stats::GameplayStatTracker* tracker = statTracker.get();
  if (!tracker || runBars.empty()) return;
  const std::vector<RunRecord>& runs = tracker->RecentRuns();
  // Starting at 0 means that no runs, or runs worth nothing, leave max at 0; the divisions below
  // test for that.
  double max = 0, sum = 0;
  for (const RunRecord& r : runs) {
    const double v = ValueOf(r, graphMode);
    max = std::max(max, v);
    sum += v;
  }
  // Rounding in the sum can lift the mean a little above the largest value, so it is capped there.
  // Values 100, 300 and 200 give max 300, average 200 and a slider at about 0.67.
  const double average = runs.empty() ? 0 : std::min(sum / static_cast<double>(runs.size()), max);
  auto shown = [&](double v) { return graphMode == GraphMode::Duration ? StatNumber::Time(v) : StatNumber::Format(v); };
  SetText(longestRunText, shown(max));
  SetText(averageRunText, shown(average));
  if (auto* slider = averageRunSlider.get()) {
    const float value = max > 0 ? static_cast<float>(std::clamp(average / max, 0.0, 1.0)) : 0.0f;
    slider->SetValueWithoutNotify(value);
    // A marker below a twentieth of the height is hidden: an average of 12 against a maximum of
    // 300 gives 0.04.
    slider->gameObject()->SetActive(value >= 0.05f);
  }
  // front and back may not be called on an empty list.
  if (!runs.empty()) {
    const int oldest = runs.front().RunNumber, newest = runs.back().RunNumber;
    SetText(oldestRunNumberText, std::to_string(oldest));
    SetText(mostRecentRunNumberText, std::to_string(newest));
    // Widened before adding, so two large run numbers cannot overflow. Runs 51 to 100 give 151 / 2
    // + 1 = 76. The label depends on the newest run's number, not on how many runs are listed.
    const long long middle = (static_cast<long long>(oldest) + newest) / 2 + 1;
    SetText(middleRunNumberText, newest >= 50 ? std::to_string(middle) : "");
  }

  const int n = static_cast<int>(runBars.size()), count = static_cast<int>(runs.size());
  for (int i = 0; i < n; ++i) {
    RunBarUI* bar = runBars[static_cast<size_t>(i)].get();
    if (!bar) continue;
    // Aligns the runs to the right. With 50 bars and 3 runs, bar 47 gets index 0 and bar 49 index
    // 2, while the bars before them go negative and are drawn empty. With 60 runs, bar 0 starts at
    // index 10.
    const int index = count - n + i;
    if (index < 0 || index >= count) {
      bar->SetFill(0);
      bar->SetOverlayFill(0);
      // OnBarEnter takes -1 as a bar without a run and hides the card.
      bar->SetBarIndex(-1);
      bar->SetFillColor(kEmptyBarColor);
      continue;
    }
    const RunRecord& run = runs[static_cast<size_t>(index)];
    const double v = ValueOf(run, graphMode);
    bar->SetFill(max > 0 ? static_cast<float>(v / max) : 0.0f);
    // Measured against the same max as the main fill, so the two compare directly: with max 200, a
    // run of 100 with a bonus of 50 fills 0.5 and overlays 0.25.
    bar->SetOverlayFill(graphMode == GraphMode::Resources && max > 0
                            ? static_cast<float>(StatNumber::Clean(run.BonusResourcesCollected) / max)
                            : 0.0f);
    bar->SetBarIndex(index);
    bar->SetFillColor(BarColor(run));
    if (graphMode == GraphMode::Resources) bar->SetOverlayColor(resourcesBonusBarColor);
  }
}

std::string RunStatsPanelUI::StatusText(const RunRecord& run) {
  if (run.Abandoned) return "Status: Abandoned";
  if (run.Reaped) return "Status: Reaped";
  if (run.Died) return "Status: Died";
  return "Status: Retreated";
}

std::string RunStatsPanelUI::DistanceTasksResourcesText(const RunRecord& run) {
  std::string s = "Duration: " + StatNumber::Time(run.Duration) + "\nDistance: " + StatNumber::N0(run.Distance) +
                  "\nTasks: " + StatNumber::N0(run.TasksCompleted) + "\nResources: " + StatNumber::N0(run.ResourcesCollected);
  // Rounded down first, so a bonus of 0.7 adds nothing instead of an empty-looking bracket.
  const double bonus = std::floor(StatNumber::Clean(run.BonusResourcesCollected));
  if (bonus > 0) s += " (+" + StatNumber::N0(bonus) + ")";
  return s;
}

std::string RunStatsPanelUI::KillsDamageText(const RunRecord& run) {
  return "Kills: " + StatNumber::N0(run.EnemiesKilled) + "\nDamage Dealt: " + StatNumber::N0(run.DamageDealtAsDouble()) +
         "\nDamage Taken: " + StatNumber::N0(run.DamageTakenAsDouble());
}

void RunStatsPanelUI::OnBarEnter(RunBarUI* bar, engine::ui::PointerEventData* eventData) {
  RunStatUIReferences* card = runStatUI.get();
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
  const Stats::GameplayStatTracker* tracker = statTracker.get();
  if (!card || !tracker || !bar) return;
  const std::vector<RunRecord>& runs = tracker->RecentRuns();
  const int index = bar->BarIndex();
  // The index dates from the last UpdateUI and the list may have changed since, so it is checked
  // again.
  if (index < 0 || index >= static_cast<int>(runs.size())) {
    HideCard();
    return;
  }
  const RunRecord& run = runs[static_cast<size_t>(index)];
  const engine::Vec2 pointer = eventData ? eventData->position : engine::Input::mousePosition();

  if (auto* rt = engine::ui::RectTransform::Of(card)) {
    const bool left = pointer.x < static_cast<float>(engine::ui::Screen::width()) / 2;
    if (auto* img = card->image.get()) {
      const engine::Sprite* s = left ? card->leftSprite : card->rightSprite;
      if (s) img->setSprite(s);
    }
    // The two parts of statOffset are alternative horizontal pivots, not a position. With the
    // defaults, a pointer in the left half gives 0.12, so most of the card lies to its right;
    // otherwise 0.78 puts most of it to the left.
    rt->setPivot({left ? statOffset.x : statOffset.y, rt->pivot().y});
    // Under the pointer's height, above the bar; moved through the card's own scale.
    const engine::Vec2 barPivot = engine::ui::RectTransform::Of(bar) ? engine::ui::RectTransform::Of(bar)->worldPivot() : pointer;
    const engine::Vec2 scale = rt->worldScale();
    const engine::Vec2 target{barPivot.x + hoverOffset.x * scale.x, pointer.y + hoverOffset.y * scale.y};
    // Read after setPivot, because the move is measured from the new pivot.
    const engine::Vec2 now = rt->worldPivot();
    // A zero scale would divide by zero below. At scale 2, a target 100 units away in the world
    // moves the anchored position by 50.
    if (scale.x != 0 && scale.y != 0) {
      engine::Vec2 p = rt->anchoredPosition();
      rt->setAnchoredPosition({p.x + (target.x - now.x) / scale.x, p.y + (target.y - now.y) / scale.y});
    }
  }

  SetText(card->runIdText, "Run " + std::to_string(run.RunNumber));
  const std::string map = run.MapType ? StatNumber::Name(*run.MapType) : "";
  SetText(card->mapTypeText, "Map: " + (map.empty() ? std::string("Unknown") : map));
  SetText(card->distanceTasksResourcesText, DistanceTasksResourcesText(run));
  SetText(card->killsDamageDoneDamageTakenText, KillsDamageText(run));
  SetText(card->statusText, StatusText(run));
  // Shown last, once place and texts belong to this run.
  card->gameObject()->SetActive(true);
}

void RunStatsPanelUI::OnBarExit(RunBarUI*, engine::ui::PointerEventData*) { HideCard(); }

void RunStatsPanelUI::HideCard() {
  if (auto* card = runStatUI.get()) card->gameObject()->SetActive(false);
}

}  // namespace Dunmarrow::UI
