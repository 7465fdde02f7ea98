/*
 * Builds the inventory window and keeps its grid of cells in step with the resource manager. The
 * resource list and the cell list run in parallel, so one index names both a resource and its
 * cell; Awake sets up that pairing, and updating, selecting and scrolling rely on it. While
 * enabled, the component refreshes the cells whenever the inventory changes. A highlight opens the
 * window, marks a cell, scrolls to it if asked and starts a timer that removes the mark; disabling
 * the component cancels the timer and clears the selection.
 */
#include "world/ui/ResourceInventoryUI.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/ui/ResourceSlotTemplate.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Upgrades {

using Harrowick::Utilities::CalcUtils;
using References::UI::ResourceUIReferences;
using UI::ResourceSlotTemplate;
using UI::WindowSkin;

namespace {
constexpr const char* kUnknownName = "???";
}

ResourceInventoryUI* ResourceInventoryUI::Create(engine::GameObject* parent, std::vector<Resource*> list, bool shown) {
  using engine::ui::RectTransform;
  constexpr int columns = 8;
  constexpr float cell = ResourceSlotTemplate::InventoryWidth, gap = WindowSkin::kGap, inner = 10;
  // Eight cells have seven gaps between them, and the padding counts once on each side.
  constexpr float gridWidth = columns * cell + (columns - 1) * gap + 2 * inner;
  constexpr float side = 40, top = 52, inset = 8;
  // Four full rows and the top of the fifth, which tells the player the grid scrolls.
  constexpr float viewH = inner + 4 * (ResourceSlotTemplate::InventoryHeight + gap) + 40 + 2 * inset;
  constexpr float viewW = gridWidth + 2 * inset, nameH = 56;
  constexpr float width = viewW + 2 * side, height = top + viewH + gap + nameH + side;

  ResourceInventoryUI* ui = nullptr;
  {
    // Awake builds the cells from the list, template and parent, yet those fields can be set only
    // after AddComponent. The batch therefore spans the whole construction, so that the window
    // wakes with them in place.
    engine::ActivationBatch batch;
    engine::ui::Image* panel = WindowSkin::Window(parent, {width, height}, "Inventory", "Inventory");
    engine::GameObject* window = panel->gameObject();

    engine::ui::Button* close = WindowSkin::CornerCloseButton(window);

    // Scroll view: framed background, clipped viewport, a grid that grows with its cells.
    engine::ui::Image* back = WindowSkin::Frame(window, "panel_inner", {viewW, viewH}, "Scroll View");
    WindowSkin::PlaceTopLeft(back->gameObject(), side, top, {viewW, viewH});
    auto* scroll = WindowSkin::ScrollView(back->gameObject(), inset, cell + gap);
    RectTransform* content = scroll->content();
    auto* grid = content->gameObject()->AddComponent<engine::ui::GridLayoutGroup>();
    grid->setCellSize({cell, ResourceSlotTemplate::InventoryHeight});
    grid->setSpacing({gap, gap});
    grid->setPadding({static_cast<int>(inner), static_cast<int>(inner), static_cast<int>(inner), static_cast<int>(inner)});
    grid->setConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(columns);
    // The content's height has to follow the number of rows, because ScrollToSlot works out the
    // scroll range from it.
    content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);

    // The selected resource's name.
    engine::ui::Image* nameBack = WindowSkin::Frame(window, "panel_inner", {viewW, nameH}, "NameLine");
    WindowSkin::PlaceTopLeft(nameBack->gameObject(), side, top + viewH + gap, {viewW, nameH});
    nameBack->raycastTarget = false;
    engine::ui::Text* name = WindowSkin::Label(nameBack->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kGold,
                                               engine::ui::TextAnchor::MiddleCenter, "Name");
    name->rectTransform()->StretchToParent(16, 16, 4, 4);
    name->setBold(true);
    name->setWrap(false);

    ui = window->AddComponent<ResourceInventoryUI>();
    ui->resources = std::move(list);
    ui->slotPrefab = &ResourceSlotTemplate::Inventory();
    ui->slotParent = content->gameObject();
    ui->inventoryWindow = window;
    ui->scrollRect = scroll;
    ui->selectedResourceNameText = name;
    // Closing only hides the window, so its cells remain for the next opening. The handler holds a
    // reference instead of a raw pointer and does nothing once the window is gone.
    close->onClick.Subscribe([window = engine::Ref<engine::GameObject>(window)] {
      if (engine::GameObject* w = window.get()) w->SetActive(false);
    });
  }
  // Has to stay after the batch's scope: a window hidden before it wakes would not have built its
  // cells yet.
  if (!shown) ui->gameObject()->SetActive(false);
  return ui;
}

void ResourceInventoryUI::Awake() {
  // A later window takes this place over from an earlier one.
  instance_ = this;
  resourceManager = ResourceManager::Instance();
  if (!slotParent) slotParent = gameObject();

  // Cell i shows entry i, so an empty entry would shift every later cell onto the wrong resource.
  size_t before = resources.size();
  std::erase(resources, nullptr);
  if (resources.size() != before)
    engine::Log::Warning("ResourceInventoryUI: {} empty resource entries left out of the inventory",
                         before - resources.size());

  slots.clear();
  if (slotPrefab) {
    for (Resource* resource : resources) {
      engine::GameObject* go = engine::Instantiate(*slotPrefab, slotParent.get());
      auto* cell = go ? go->GetComponent<ResourceUIReferences>() : nullptr;
      if (!cell) {
        // A template without a holder cannot show a cell; keep the indices aligned anyway.
        slots.emplace_back(nullptr);
        continue;
      }
      slots.emplace_back(cell);
      if (engine::ui::Button* b = cell->highlightButton.get()) {
        // Removes handlers the button may have brought from the template, so that a click does
        // nothing but highlight.
        b->onClick.Clear();
        // Captures the resource and leaves HighlightResource to find its index. No scrolling is
        // asked for, since a cell that can be clicked is already in view.
        b->onClick.Subscribe([this, resource] { HighlightResource(resource, false); });
      }
      if (engine::ui::Text* t = cell->countText.get()) t->gameObject()->SetActive(true);
    }
  }
  if (engine::ui::Text* t = selectedResourceNameText.get()) t->setText("");
  UpdateSlots();
}

void ResourceInventoryUI::OnEnable() {
  // The manager may not have existed when the window woke, so an empty reference is looked up
  // again on each enable.
  if (!resourceManager) resourceManager = ResourceManager::Instance();
  if (ResourceManager* rm = resourceManager.get())
    inventoryToken_ = rm->OnInventoryChanged.Subscribe([this] { UpdateSlots(); }, this);
  // Changes made while the component was disabled were not heard, so the cells are brought up to
  // date here.
  UpdateSlots();
}

void ResourceInventoryUI::OnDisable() {
  if (ResourceManager* rm = resourceManager.get()) rm->OnInventoryChanged.Unsubscribe(inventoryToken_);
  inventoryToken_ = 0;
  // The timer goes before the selection is cleared; left running, it could remove a mark set after
  // the window is opened again.
  StopHighlight();
  DeselectSlot();
}

void ResourceInventoryUI::OnDestroy() {
  // A newer window may have taken the place in the meantime, and its reference must survive the
  // end of this one.
  if (instance_.get() == this) instance_.reset();
}

void ResourceInventoryUI::UpdateSlots() {
  // Both lists are public and could differ in length, so only indexes present in both are updated.
  const size_t n = std::min(slots.size(), resources.size());
  for (size_t i = 0; i < n; ++i) UpdateSlot(static_cast<int>(i));
}

void ResourceInventoryUI::UpdateSlot(int index) {
  if (index < 0 || index >= static_cast<int>(slots.size()) || index >= static_cast<int>(resources.size())) return;
  ResourceUIReferences* cell = slots[static_cast<size_t>(index)].get();
  Resource* resource = resources[static_cast<size_t>(index)];
  if (!cell || !resource) return;
  ResourceManager* rm = resourceManager.get();
  const double amount = rm ? rm->GetAmount(resource) : 0.0;
  // Without a manager the resource counts as locked, and its amount above is zero.
  const bool locked = !rm || !rm->IsUnlocked(resource);
  if (engine::ui::Image* icon = cell->iconImage.get()) {
    icon->setSprite(locked ? resource->UnknownIconSprite() : resource->IconSprite());
    icon->setColor(engine::Color::White());
    icon->setEnabled(true);
    cell->gameObject()->setName(resource->name);
  }
  if (engine::ui::Text* count = cell->countText.get()) {
    count->setText(CalcUtils::FormatNumber(amount, true, 400.0f, false));
    count->gameObject()->SetActive(true);
  }
}

// Goes over all the cells, so marking one also removes the mark from the others. An index of -1
// matches no cell and leaves the name line as it was, whereas DeselectSlot empties it.
void ResourceInventoryUI::SelectSlot(int index, bool scrollToSlot) {
  selectedIndex = index;
  for (size_t i = 0; i < slots.size(); ++i)
    if (ResourceUIReferences* cell = slots[i].get())
      if (engine::ui::Image* sel = cell->selectionImage.get()) sel->setEnabled(static_cast<int>(i) == selectedIndex);

  engine::ui::Text* name = selectedResourceNameText.get();
  if (index >= 0 && name && index < static_cast<int>(resources.size())) {
    const Resource* resource = resources[static_cast<size_t>(index)];
    if (!resource) {
      name->setText("");
    } else {
      ResourceManager* rm = resourceManager.get();
      // The name follows the same unlocked test as the cell's picture, so selecting a locked
      // resource does not reveal what it is.
      name->setText(rm && rm->IsUnlocked(resource) ? resource->name : kUnknownName);
    }
  }
  if (scrollToSlot) ScrollToSlot(selectedIndex);
}

void ResourceInventoryUI::DeselectSlot() {
  selectedIndex = -1;
  for (auto& ref : slots)
    if (ResourceUIReferences* cell = ref.get())
      if (engine::ui::Image* sel = cell->selectionImage.get()) sel->setEnabled(false);
  if (engine::ui::Text* name = selectedResourceNameText.get()) name->setText("");
}

void ResourceInventoryUI::ScrollToSlot(int index) {
  engine::ui::ScrollRect* scroll = scrollRect.get();
  if (!scroll || index < 0 || index >= static_cast<int>(slots.size())) return;
  engine::ui::RectTransform* content = scroll->content();
  engine::ui::RectTransform* viewport = scroll->viewport();
  ResourceUIReferences* cell = slots[static_cast<size_t>(index)].get();
  engine::ui::RectTransform* cellRect = engine::ui::RectTransform::Of(cell);
  if (!content || !viewport || !cellRect) return;
  // HighlightResource may have opened the window a moment ago, so the layout is brought up to date
  // before positions and sizes are read.
  engine::ui::Canvas::ForceUpdateCanvases();
  const float range = content->rect().h - viewport->rect().h;
  // Position 1 is the top and 0 the bottom. With content 1000 high and a viewport of 400 the range
  // is 600, so a cell at y -150 gives 0.75, and one at -900 is held at 0. Content that fits the
  // viewport needs no scrolling.
  if (range > 0)
    scroll->setVerticalNormalizedPosition(1.0f - std::min(1.0f, std::fabs(cellRect->anchoredPosition().y) / range));
}

void ResourceInventoryUI::HighlightResource(const Resource* resource, bool scrollToSlot) {
  if (!resource) return;
  int index = -1;
  for (size_t i = 0; i < resources.size() && index < 0; ++i)
    if (resources[i] == resource) index = static_cast<int>(i);
  // The same object is preferred; failing that, a resource with an equal name will do, so a caller
  // holding a different instance still reaches the right cell.
  for (size_t i = 0; i < resources.size() && index < 0; ++i)
    if (resources[i] && resources[i]->name == resource->name) index = static_cast<int>(i);
  if (index < 0) return;

  // Opened before the selection, so that scrolling measures a visible layout and the timer below
  // is allowed to start.
  if (engine::GameObject* w = inventoryWindow.get())
    if (!w->activeSelf()) w->SetActive(true);
  SelectSlot(index, scrollToSlot);

  if (highlightDuration > 0) {
    // A new highlight restarts the time: with a duration of 3 seconds, highlights at 0 and 2
    // seconds end at 5, not at 3. A duration of zero or less starts no timer.
    StopHighlight();
    // Routines run only while the window is active; a hidden window keeps no timed deselection.
    if (isActiveAndEnabled()) highlightRoutine = StartRoutine(TimedDeselect(index, highlightDuration));
  }
}

void ResourceInventoryUI::StopHighlight() {
  if (highlightRoutine) StopRoutine(highlightRoutine);
  highlightRoutine.Reset();
}

engine::Routine ResourceInventoryUI::TimedDeselect(int index, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // The index is checked again after the wait, since the cell list may have changed by then. Only
  // the mark and the selected index are cleared here; the name line keeps its text.
  if (index >= 0 && index < static_cast<int>(slots.size()))
    if (ResourceUIReferences* cell = slots[static_cast<size_t>(index)].get())
      if (engine::ui::Image* sel = cell->selectionImage.get()) sel->setEnabled(false);
  // Gives up the handle from within the routine, so a later StopHighlight does not try to stop one
  // that has already run out.
  highlightRoutine.Reset();
  selectedIndex = -1;
}

}  // namespace Dunmarrow::Upgrades
