/*
 * Shows what the current run gathers as a row of cells and keeps the run's amounts for the retreat
 * bonus. Gains arrive through the ResourceManager's OnResourceAdded event, which is subscribed
 * while the component is enabled. A gain first goes into `amounts`, then its resource moves to the
 * front of the row and that cell is redrawn. `resources` and `slots` are parallel lists and must
 * change together, while `amounts` has its own order and outlives a cell's removal from the row.
 */
#include "world/ui/RunDropUI.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/CompactGridLayout.h"
#include "foundation/ui/references/ResourceUIReferences.h"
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

// Destroying waits for the end of the frame; hidden at once, the cell leaves the row's layout now.
void Discard(engine::GameObject* go) {
  go->SetActive(false);
  engine::Destroy(go);
}

}  // namespace

RunDropUI* RunDropUI::Create(engine::GameObject* parent) {
  RunDropUI* ui = nullptr;
  engine::ActivationBatch batch;
  engine::ui::RectTransform* root = engine::ui::RectTransform::Create("RunDrops", parent);
  root->setAnchors({0, 1}, {0, 1});
  root->setPivot({0, 1});
  root->setAnchoredPosition({16, -140});  // below the distance line
  // The root has no size of its own. It only fixes the top-left point from which the backing
  // hangs.
  root->setSizeDelta({0, 0});

  engine::ui::Image* back = WindowSkin::Frame(root->gameObject(), "panel_inner", {100, 100}, "Drops");
  WindowSkin::PlaceTopLeft(back->gameObject(), 0, 0, {100, 100});
  back->raycastTarget = false;
  auto* grid = back->gameObject()->AddComponent<CompactGridLayout>();
  grid->SetCellSize({ResourceSlotTemplate::StripWidth, ResourceSlotTemplate::StripHeight});
  grid->SetSpacing({8, 0});
  grid->setPadding({18, 18, 16, 12});
  // The fitter sizes the backing to its cells, so the 100 by 100 given above is just a starting
  // size.
  auto* fit = back->gameObject()->AddComponent<engine::ui::ContentSizeFitter>();
  fit->setHorizontalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);
  fit->setVerticalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);

  ui = root->gameObject()->AddComponent<RunDropUI>();
  // Awake replaces an empty slotParent or displayObject with the component's own object, so these
  // are assigned inside the activation batch, right after the component is added.
  ui->slotPrefab = &ResourceSlotTemplate::Strip();
  ui->slotParent = back->gameObject();
  ui->displayObject = back->gameObject();
  return ui;
}

void RunDropUI::Awake() {
  resourceManager = ResourceManager::Instance();
  if (!slotParent) slotParent = gameObject();
  if (!displayObject) displayObject = gameObject();
  // The grid is looked for on the cells' parent first and then on this object, which covers a
  // setup where the two differ.
  CompactGridLayout* grid = slotParent->GetComponent<CompactGridLayout>();
  if (!grid) grid = gameObject()->GetComponent<CompactGridLayout>();
  layout = grid;
  // Allowing as many columns as there can be cells keeps the strip on one line.
  if (grid) grid->SetMaxColumns(maxVisibleDrops);
  ResetDrops();
}

void RunDropUI::OnEnable() {
  // Tries again in case the manager did not exist yet when Awake ran. Without a manager the strip
  // stays unsubscribed until the next enable.
  if (!resourceManager) resourceManager = ResourceManager::Instance();
  if (ResourceManager* rm = resourceManager.get())
    addedToken_ = rm->OnResourceAdded.Subscribe(
        [this](Resource* r, double amount, bool bonus) { OnResourceAdded(r, amount, bonus); }, this);
  // Enabling starts from nothing: the amounts are cleared along with the cells, so switching the
  // component off and on during a run also restarts its count.
  ResetDrops();
}

void RunDropUI::OnDisable() {
  if (ResourceManager* rm = resourceManager.get()) rm->OnResourceAdded.Unsubscribe(addedToken_);
  addedToken_ = 0;
}

// A linear search, giving 0 for a resource the run has not gained.
double RunDropUI::AmountOf(const Resource* resource) const {
  for (const auto& [r, amount] : amounts)
    if (r == resource) return amount;
  return 0;
}

// Discards the cell objects before clearing the lists that lead to them, then hides the backing.
// The next counted gain that gets a cell shows it again.
void RunDropUI::ResetDrops() {
  for (auto& ref : slots)
    if (ResourceUIReferences* cell = ref.get()) Discard(cell->gameObject());
  resources.clear();
  slots.clear();
  amounts.clear();
  if (engine::GameObject* d = displayObject.get()) d->SetActive(false);
}

// Both factors become double before multiplying, and the division comes last. 150 x 2 x 30 = 9000
// is exact and gives 90, whereas starting from 0.02 would bring in a binary rounding error.
double RunDropUI::RetreatBonus(double amount, float bonusPercentPerKill, int kills) {
  return amount * static_cast<double>(bonusPercentPerKill) * static_cast<double>(kills) / 100.0;
}

// Does nothing without an inventory. Paying does not clear the amounts, so a second call before
// ResetDrops would pay the bonus again.
void RunDropUI::PayRetreatBonus(ResourceManager* inventory, float bonusPercentPerKill, int kills) const {
  if (!inventory) return;
  const AmountList snapshot = amounts;  // gains made while paying must not disturb the loop
  for (const auto& [resource, amount] : snapshot)
    inventory->Add(resource, RetreatBonus(amount, bonusPercentPerKill, kills), true, true, true);
}

void RunDropUI::OnResourceAdded(Resource* resource, double amount, bool bonus) {
  // Bonus gains are left out so that a paid bonus cannot raise the base it was computed from.
  // Writing the test as !(amount > 0) also turns away NaN, which `amount <= 0` would let through.
  if (bonus || !(amount > 0) || !resource) return;
  auto* tracker = Stats::GameplayStatTracker::Instance();
  if (!tracker || !tracker->RunInProgress) return;
  if (resource->DisableAlterWisp) return;

  // The run total is updated before the row is touched, so it stays right even when no cell can be
  // shown.
  auto entry = std::find_if(amounts.begin(), amounts.end(), [&](const auto& e) { return e.first == resource; });
  if (entry == amounts.end())
    amounts.emplace_back(resource, amount);
  else
    entry->second += amount;

  auto shown = std::find(resources.begin(), resources.end(), resource);
  if (shown == resources.end()) {
    // A strip set to show nothing still counts the run.
    if (maxVisibleDrops <= 0) return;
    while (static_cast<int>(resources.size()) >= maxVisibleDrops) RemoveShown(resources.size() - 1);
    // The cell may stay null when there is no prefab or the instance lacks the holder. It is still
    // inserted below, because `slots` must keep the same length and order as `resources`.
    ResourceUIReferences* cell = nullptr;
    if (slotPrefab)
      if (engine::GameObject* go = engine::Instantiate(*slotPrefab, slotParent.get())) {
        cell = go->GetComponent<ResourceUIReferences>();
        // The sibling order mirrors the lists: index 0 is the first child, so the grid places the
        // newest cell first.
        go->SetAsFirstSibling();
        if (cell)
          if (engine::ui::Text* t = cell->countText.get()) t->gameObject()->SetActive(true);
      }
    resources.insert(resources.begin(), resource);
    slots.insert(slots.begin(), engine::Ref<ResourceUIReferences>(cell));
  } else if (shown != resources.begin()) {
    // The index is taken before the erase, which invalidates `shown`. With A, B, C in the row, a
    // gain of C gives i = 2 and leaves C, A, B.
    const size_t i = static_cast<size_t>(shown - resources.begin());
    // Copied out because the erase below destroys the list's own reference.
    engine::Ref<ResourceUIReferences> cell = slots[i];
    resources.erase(shown);
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
    resources.insert(resources.begin(), resource);
    slots.insert(slots.begin(), cell);
    if (ResourceUIReferences* c = cell.get()) c->gameObject()->SetAsFirstSibling();
  }

  if (engine::GameObject* d = displayObject.get()) d->SetActive(true);
  // Whichever path was taken, the gained resource is now at index 0.
  RefreshCell(0);
}

// Redraws the icon and the run total of one cell. Out-of-range indices and cells that are gone are
// skipped, so callers need not check first.
void RunDropUI::RefreshCell(size_t index) {
  if (index >= slots.size() || index >= resources.size()) return;
  ResourceUIReferences* cell = slots[index].get();
  Resource* resource = resources[index];
  if (!cell || !resource) return;
  if (engine::ui::Image* icon = cell->iconImage.get()) {
    const engine::Sprite* sprite = resource->IconSprite();
    icon->setSprite(sprite);
    icon->setEnabled(sprite != nullptr);  // no picture: leave the slot empty, not a white square
  }
  if (engine::ui::Text* count = cell->countText.get())
    count->setText(CalcUtils::FormatNumber(AmountOf(resource), true, 400.0f, false));
}

// Takes a resource out of both parallel lists and discards its cell. Its entry in `amounts` stays,
// so it still earns the retreat bonus and returns with its full total on the next gain.
void RunDropUI::RemoveShown(size_t index) {
  if (index >= resources.size()) return;
  if (ResourceUIReferences* cell = slots[index].get()) Discard(cell->gameObject());
  resources.erase(resources.begin() + static_cast<std::ptrdiff_t>(index));
  slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace Dunmarrow::Upgrades
