/*
 * Collects the resources gained over an outing and shows them in a results window with a text
 * summary. BeginRun empties the totals and notes the starting distance, OnResourceAdded adds gains
 * during runs, and ShowWindow turns the totals into cells. The component sits on the root and the
 * window is a child, so hiding the window does not stop the listening. `amounts` holds full totals
 * and `bonusAmounts` the bonus share of them, so the two must be cleared together.
 */
#include "world/ui/RunResourceTrackerUI.h"

#include <algorithm>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/CompactGridLayout.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "foundation/utilities/UIUtils.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/ResourceSlotTemplate.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Upgrades {

using Harrowick::Utilities::CalcUtils;
using References::UI::ResourceUIReferences;
using UI::ResourceSlotTemplate;
using UI::WindowSkin;

namespace {

std::string Amount(double v) { return CalcUtils::FormatNumber(v, true, 400.0f, false); }

// Adds to the resource's entry or appends a new one, which keeps the list in the order of first
// gain.
void AddTo(RunResourceTrackerUI::AmountList& list, Resource* resource, double amount) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == resource; });
  if (it == list.end())
    list.emplace_back(resource, amount);
  else
    it->second += amount;
}

// Returns 0 for a resource without an entry, so one that earned no bonus needs no special case.
double Find(const RunResourceTrackerUI::AmountList& list, const Resource* resource) {
  for (const auto& [r, v] : list)
    if (r == resource) return v;
  return 0;
}

}  // namespace

// The source is static and so shared by all trackers. Passing an empty function brings back the
// default percentage.
void RunResourceTrackerUI::SetBonusPercentPerKillSource(std::function<float()> source) {
  bonusSource_ = std::move(source);
}

float RunResourceTrackerUI::BonusPercentPerKill() {
  return bonusSource_ ? bonusSource_() : DefaultBonusPercentPerKill;
}

RunResourceTrackerUI* RunResourceTrackerUI::Create(engine::GameObject* parent) {
  using engine::ui::RectTransform;
  constexpr int columns = 4;
  constexpr float gap = WindowSkin::kGap;
  // Four cells and the three gaps between them: 4 x 220 = 880 units plus three gaps.
  constexpr float gridWidth = columns * ResourceSlotTemplate::RowWidth + (columns - 1) * gap;

  engine::ActivationBatch batch;
  RectTransform* root = RectTransform::Create("RunResourceTracker", parent);
  root->StretchToParent();

  // The extra 96 matches the two paddings of 48 set below, so the grid fits between them. The
  // height of 400 is a starting value that the fitter replaces.
  engine::ui::Image* panel = WindowSkin::Window(root->gameObject(), {gridWidth + 96, 400}, "Run Results", "Window");
  RectTransform* pr = panel->rectTransform();
  pr->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  pr->setPivot({0.5f, 0.5f});
  auto* column = panel->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
  column->setPadding({48, 48, 64, 44});
  column->setSpacing(24);
  column->setChildControlWidth(true);
  column->setChildControlHeight(true);
  column->setChildForceExpandWidth(true);
  column->setChildForceExpandHeight(false);
  auto* fit = panel->gameObject()->AddComponent<engine::ui::ContentSizeFitter>();
  fit->setHorizontalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);
  fit->setVerticalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);

  engine::ui::Button* close = WindowSkin::CloseButton(panel->gameObject());
  RectTransform* cr = RectTransform::Of(close);
  cr->setAnchors({1, 1}, {1, 1});
  cr->setPivot({1, 1});
  cr->setAnchoredPosition({-10, -10});

  RectTransform* cells = RectTransform::Create("Cells", panel->gameObject());
  auto* grid = cells->gameObject()->AddComponent<CompactGridLayout>();
  grid->SetCellSize({ResourceSlotTemplate::RowWidth, ResourceSlotTemplate::RowHeight});
  grid->SetSpacing({gap, gap});
  grid->SetMaxColumns(columns);

  engine::ui::Text* summary = WindowSkin::Label(panel->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kText,
                                                engine::ui::TextAnchor::UpperLeft, "Summary");
  summary->setLineSpacing(8);
  // Gives the summary the width of a full grid, so the text breaks there and the window does not
  // shrink to a few cells when little was gathered.
  summary->gameObject()->AddComponent<engine::ui::LayoutElement>()->setPreferredWidth(gridWidth);

  // Added to the root, not the panel. On the panel, closing the window would disable the component
  // and lose the gains made while it is hidden.
  auto* ui = root->gameObject()->AddComponent<RunResourceTrackerUI>();
  ui->slotParent = cells->gameObject();
  ui->slotPrefab = &ResourceSlotTemplate::Row();
  ui->window = panel->gameObject();
  ui->runSummaryText = summary;
  // Captures a reference to the window instead of a raw pointer, so a click after the window is
  // destroyed finds null and does nothing.
  close->onClick.Subscribe([w = engine::Ref<engine::GameObject>(panel->gameObject())] {
    if (engine::GameObject* go = w.get()) go->SetActive(false);
  });
  return ui;
}

void RunResourceTrackerUI::Awake() {
  resourceManager = ResourceManager::Instance();
  if (!slotParent) slotParent = gameObject();
  // Hides the window at start. It appears only through ShowWindow.
  if (engine::GameObject* w = window.get()) w->SetActive(false);
  ClearSlots();
}

void RunResourceTrackerUI::OnEnable() {
  // A second attempt for the case that the manager was not there at Awake.
  if (!resourceManager) resourceManager = ResourceManager::Instance();
  if (ResourceManager* rm = resourceManager.get())
    addedToken_ = rm->OnResourceAdded.Subscribe(
        [this](Resource* r, double amount, bool bonus) { OnResourceAdded(r, amount, bonus); }, this);
}

void RunResourceTrackerUI::OnDisable() {
  if (ResourceManager* rm = resourceManager.get()) rm->OnResourceAdded.Unsubscribe(addedToken_);
  addedToken_ = 0;
}

// Mouse button 1 closes the window wherever the pointer is. Update keeps running while the window
// is hidden, hence the check that it is active.
void RunResourceTrackerUI::Update() {
  if (!engine::Input::GetMouseButtonDown(1)) return;
  if (engine::GameObject* w = window.get())
    if (w->activeSelf()) w->SetActive(false);
}

// Unlike the drop strip, this takes bonus gains too. Gains outside a run, from flagged resources,
// or with an amount that is not above zero (NaN included) are dropped.
void RunResourceTrackerUI::OnResourceAdded(Resource* resource, double amount, bool bonus) {
  if (!(amount > 0) || !resource) return;
  auto* tracker = Stats::GameplayStatTracker::Instance();
  if (!tracker || !tracker->RunInProgress) return;
  if (resource->DisableAlterWisp) return;
  // A bonus is entered in both lists. After a gain of 150 and a bonus of 90, `amounts` holds 240
  // and `bonusAmounts` 90.
  AddTo(amounts, resource, amount);
  if (bonus) AddTo(bonusAmounts, resource, amount);
}

// Call this when an outing starts, not after a death within it, since it wipes the totals that
// ShowWindow reports.
void RunResourceTrackerUI::BeginRun() {
  amounts.clear();
  bonusAmounts.clear();
  ClearSlots();
  auto* tracker = Stats::GameplayStatTracker::Instance();
  // The baseline for the summary's distance line. Without a tracker it is 0, which
  // UpdateSummaryText takes as no baseline and leaves the line out.
  startingReapDistance = tracker ? tracker->MaxRunDistance() : 0.0f;
  if (engine::GameObject* w = window.get()) w->SetActive(false);
  if (engine::ui::Text* t = runSummaryText.get()) {
    t->setText("");
    t->gameObject()->SetActive(false);
  }
}

void RunResourceTrackerUI::ClearSlots() {
  engine::GameObject* parent = slotParent.get();
  if (!parent) return;
  // Hidden now, so the layout does not show the old cells beside the new ones until they go.
  for (engine::GameObject* child : parent->children()) child->SetActive(false);
  Utilities::UIUtils::ClearChildren(parent);
}

// Rebuilds the cells from the totals on each call, so it can be called repeatedly. It does not
// reset the totals, which is left to BeginRun.
void RunResourceTrackerUI::ShowWindow() {
  if (!slotParent || !slotPrefab) return;
  // With nothing gathered the window stays closed, but the summary text is still brought up to
  // date.
  if (amounts.empty()) {
    if (engine::GameObject* w = window.get()) w->SetActive(false);
    UpdateSummaryText();
    return;
  }
  ClearSlots();
  for (const auto& [resource, total] : amounts) {
    engine::GameObject* go = engine::Instantiate(*slotPrefab, slotParent.get());
    auto* cell = go ? go->GetComponent<ResourceUIReferences>() : nullptr;
    // A resource whose cell cannot be made is skipped and the others are still listed.
    if (!cell) continue;
    const double bonus = Find(bonusAmounts, resource);
    // Takes the bonus back out of the total so it can stand apart: 240 with a bonus of 90 reads as
    // 150 (+90).
    const double amount = total - bonus;
    if (engine::ui::Image* icon = cell->iconImage.get()) {
      const engine::Sprite* sprite = resource ? resource->IconSprite() : nullptr;
      icon->setSprite(sprite);
      icon->setEnabled(sprite != nullptr);
    }
    if (engine::ui::Text* count = cell->countText.get()) {
      std::string text = Amount(amount);
      // A bonus below 1 gets no brackets. The number in front still leaves it out.
      if (bonus >= 1) text += " (+" + Amount(bonus) + ")";
      count->setText(std::move(text));
      count->gameObject()->SetActive(true);
    }
  }
  UpdateSummaryText();
  // Shown last, once the cells and summary are filled, so the old content does not appear.
  if (engine::GameObject* w = window.get()) w->SetActive(true);
}

// Composes the text line by line from the tracker's session figures. Without a text or tracker it
// returns early and the former text stays.
void RunResourceTrackerUI::UpdateSummaryText() {
  engine::ui::Text* text = runSummaryText.get();
  auto* tracker = Stats::GameplayStatTracker::Instance();
  if (!text || !tracker) return;

  // Negative durations and step counts are raised to 0 before formatting.
  std::string s = "You travelled for " +
                  CalcUtils::FormatTime(std::max(0.0, static_cast<double>(tracker->SessionDuration)), false, true, 0.6f,
                                        true, true, "") +
                  ", walking a total of " + Amount(std::max(0.0, static_cast<double>(tracker->SessionSteps))) +
                  " steps";
  s += "\n" + engine::NumberFormat::Format("Died {0} times, Reaped by Carl {1} times", tracker->SessionDeaths,
                                           tracker->SessionReaps);
  const float current = tracker->MaxRunDistance();
  // The distance line appears only if the maximum changed during the outing. The comparison is
  // approximate because these are floats, where a tiny rounding difference should not count as a
  // change.
  if (startingReapDistance != 0 && !engine::Mathf::Approximately(current, startingReapDistance))
    s += "\nReaping Distance: " + engine::NumberFormat::Format("{0:N0}", startingReapDistance) + "<sprite=9>" +
         engine::NumberFormat::Format("{0:N0}", current);
  const auto& runs = tracker->RecentRuns();
  if (!runs.empty()) {
    const auto& last = runs.back();
    // A retreat has no flag of its own here: it is a run that ended without death, reaping or
    // abandonment. Only the last entry of the list is looked at, so an earlier retreat in the
    // outing is not mentioned.
    if (!last.Died && !last.Reaped && !last.Abandoned) {
      // In double, as the bonus itself is paid.
      const double percent = static_cast<double>(BonusPercentPerKill()) * static_cast<double>(last.EnemiesKilled);
      // With 30 kills at the default of 2 per kill, the line reports a 60% bonus.
      s += "\n" + engine::NumberFormat::Format("Retreated with {0} kills for {1:0}% bonus", last.EnemiesKilled, percent);
    }
  }
  text->setText(std::move(s));
  text->gameObject()->SetActive(true);
}

}  // namespace Dunmarrow::Upgrades
