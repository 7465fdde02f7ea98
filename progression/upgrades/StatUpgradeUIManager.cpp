/*
 * Builds the upgrade window and keeps its rows in step with levels, skill bonuses and resources.
 * Row, upgrade and cost cells belong together by index: statReferences[i], upgrades[i] and
 * costSlots[i] describe the same stat. Awake collects the rows, writes their fixed content and
 * hooks up the buttons once, while OnEnable and OnDisable add and drop the event subscriptions. A
 * click goes through ApplyUpgrade to the controller, and a successful purchase redraws the rows;
 * inventory changes take a lighter path that keeps the existing cells.
 */
#include "progression/upgrades/StatUpgradeUIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentDatabase.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/references/CostResourceUIReferences.h"
#include "foundation/ui/references/StatUIReferences.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "foundation/utilities/UIUtils.h"
#include "actors/hero/Combat.h"
#include "world/skills/SkillController.h"
#include "progression/upgrades/StatUpgradeController.h"
#include "progression/upgrades/StatUpgradeRowTemplate.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/resources/StatIconLookup.h"
#include "world/services/StatUpgrade.h"
#include "world/services/UpgradeFeatureToggle.h"
#include "world/ui/ResourceInventoryUI.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Upgrades {

using engine::NumberFormat;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using References::UI::CostResourceUIReferences;
using References::UI::StatUIReferences;
using UI::WindowSkin;

namespace {

constexpr float kWidth = 1100, kHeight = 840, kListTop = 70, kListSide = 50, kListBottom = 40;

bool PurchasesOff() { return Services::UpgradeFeatureToggle::DisableStatUpgrades; }

// Leaves the label alone when the text is unchanged, so frequent refreshes don't set it again. A
// null label is ignored.
void SetText(Text* t, const std::string& s) {
  if (t && t->text() != s) t->setText(s);
}

// The order the panel lists the content's upgrades in.
std::vector<const StatUpgrade*> ContentUpgrades() {
  static const char* order[] = {"Damage", "Attack Rate", "Defense", "Health", "Regeneration", "Move Speed", "Wisp Lifetime"};
  auto all = engine::ContentDatabase::LoadAll<StatUpgrade>("Upgrades");
  std::vector<const StatUpgrade*> list(all.begin(), all.end());
  auto rank = [&](const StatUpgrade* u) {
    for (int i = 0; i < 7; ++i)
      if (u->name == order[i]) return i;
    // Names outside the list share rank 7 and land at the end, where the stable sort keeps them in
    // the order they were loaded.
    return 7;
  };
  std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
  return list;
}

}  // namespace

StatUpgradeUIManager* StatUpgradeUIManager::Create(engine::GameObject* parent, std::vector<const StatUpgrade*> list,
                                                   bool shown) {
  if (list.empty()) list = ContentUpgrades();
  StatUpgradeUIManager* ui = nullptr;
  {
    // Awake collects the child rows and reads upgrades and costSlotPrefab, so the rows, the
    // component and both fields are set up within this one scope.
    engine::ActivationBatch batch;
    Image* panel = WindowSkin::Window(parent, {kWidth, kHeight}, "Upgrades", "Upgrades");
    engine::GameObject* window = panel->gameObject();
    WindowSkin::HidingCloseButton(window);

    // With the margins taken off, the list area is 1000 by 730, which leaves room for the 960 wide
    // rows.
    const float listW = kWidth - 2 * kListSide, listH = kHeight - kListTop - kListBottom;
    Image* back = WindowSkin::Frame(window, "panel_inner", {listW, listH}, "Stats");
    WindowSkin::PlaceTopLeft(back->gameObject(), kListSide, kListTop, {listW, listH});
    RectTransform* content = WindowSkin::ScrollList(back->gameObject(), 12, 10, StatUpgradeRowTemplate::Height / 2);
    // One row per upgrade in list order is what makes the later pairing by index work.
    for (size_t i = 0; i < list.size(); ++i) engine::Instantiate(StatUpgradeRowTemplate::Row(), content->gameObject());

    ui = window->AddComponent<StatUpgradeUIManager>();
    // The list is moved away here, so the row loop that needs its size has to come first.
    ui->upgrades = std::move(list);
    ui->costSlotPrefab = &StatUpgradeRowTemplate::CostCell();
  }
  if (!shown) ui->gameObject()->SetActive(false);
  return ui;
}

// Fills just the references that are empty, so ones assigned beforehand stay. OnEnable calls it
// again to pick up instances that did not exist yet during Awake.
void StatUpgradeUIManager::TakeInstances() {
  if (!controller) controller = StatUpgradeController::Instance();
  if (!resourceManager) resourceManager = ResourceManager::Instance();
  if (!resourceInventoryUI) resourceInventoryUI = ResourceInventoryUI::Instance();
  if (!skillController) skillController = Skills::SkillController::Instance();
}

int StatUpgradeUIManager::LevelOf(const StatUpgrade* upgrade) const {
  const StatUpgradeController* c = controller.get();
  return c && upgrade ? c->GetLevel(upgrade) : 0;
}

// Takes the level as an argument so that the next level can be previewed. With base 10, 2 per
// level, flat 4 and percent 0.5, level 3 gives 1.5 * (4 + 10 + 6) = 30 and level 4 gives 33.
float StatUpgradeUIManager::ValueAt(const StatUpgrade* upgrade, int level) const {
  if (!upgrade) return 0;
  float flat = 0, percent = 0;
  if (const Skills::SkillController* s = skillController.get()) {
    flat = s->GetFlatStatBonus(upgrade);
    percent = s->GetPercentStatBonus(upgrade);
  }
  return (1 + percent) * (flat + upgrade->baseValue + upgrade->statIncreasePerLevel * static_cast<float>(level));
}

void StatUpgradeUIManager::Awake() {
  TakeInstances();
  // Rows assigned beforehand are kept; otherwise the rows found under the window are used, and
  // their order decides which upgrade each one shows.
  if (statReferences.empty())
    for (StatUIReferences* row : gameObject()->GetComponentsInChildren<StatUIReferences>(true)) statReferences.emplace_back(row);
  SetStaticContent();
  std::weak_ptr<int> alive = life();
  for (size_t i = 0; i < statReferences.size(); ++i) {
    StatUIReferences* row = statReferences[i].get();
    engine::ui::Button* b = row ? row->upgradeButton.get() : nullptr;
    // A row without a button is passed over, but the index still counts it, so later buttons keep
    // pointing at their own upgrade.
    if (!b) continue;
    const int index = static_cast<int>(i);
    // The index is captured by value because it has to outlast the loop. The button is stored
    // beside its token so that OnDestroy can remove the subscription from the right object.
    buttonClicks_.emplace_back(b, b->onClick.Subscribe([this, alive, index] {
      if (!alive.expired()) ApplyUpgrade(index);
    }));
    // Buying is off: no button can be pressed from the start.
    if (PurchasesOff()) b->setInteractable(false);
  }
  BuildAllCostSlots();
  UpdateStatLevels();
}

void StatUpgradeUIManager::SetStaticContent() {
  for (size_t i = 0; i < statReferences.size(); ++i) {
    StatUIReferences* row = statReferences[i].get();
    if (!row) continue;
    const StatUpgrade* u = i < upgrades.size() ? upgrades[i] : nullptr;
    // A row with no upgrade behind it gets a blank name, and the rest of its content is left as it
    // was.
    SetText(row->nameText.get(), u ? u->name : "");
    if (!u) continue;
    SetText(row->descriptionText.get(), u->description);
    if (Image* icon = row->iconImage.get()) {
      const engine::Sprite* sprite = nullptr;
      if (StatIconLookup::TryGetIcon(u->name, sprite) && sprite) {
        icon->setSprite(sprite);
        icon->setEnabled(true);
      } else {
        icon->setSprite(nullptr);
        // An image without a sprite is disabled so it doesn't draw as an empty box.
        icon->setEnabled(false);
      }
    }
  }
}

void StatUpgradeUIManager::OnEnable() {
  // Clearing first keeps a repeated enable from leaving the handlers subscribed twice with the
  // earlier tokens lost.
  Unsubscribe();
  TakeInstances();
  std::weak_ptr<int> alive = life();
  showLevelToken_ = Harrowick::SaveData::StaticReferences::ShowLevelTextChanged.Subscribe([this, alive] {
    if (!alive.expired()) OnShowLevelTextChanged();
  });
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] {
    if (!alive.expired()) OnLoadDataHandler();
  });
  if (ResourceManager* inv = resourceManager.get()) {
    // The inventory that issued the token is remembered separately, since resourceManager may
    // refer to a different one by the time of unsubscribing.
    subscribedInventory_ = inv;
    inventoryToken_ = inv->OnInventoryChanged.Subscribe([this, alive] {
      if (!alive.expired()) OnInventoryChangedHandler();
    });
  }
  // Events were not followed while the window was disabled, so levels, costs and values are
  // brought up to date here.
  BuildAllCostSlots();
  UpdateStatLevels();
}

void StatUpgradeUIManager::OnDisable() { Unsubscribe(); }

void StatUpgradeUIManager::OnDestroy() {
  Unsubscribe();
  for (auto& [ref, token] : buttonClicks_)
    if (auto* b = dynamic_cast<engine::ui::Button*>(ref.get())) b->onClick.Unsubscribe(token);
  buttonClicks_.clear();
}

void StatUpgradeUIManager::Unsubscribe() {
  Harrowick::SaveData::StaticReferences::ShowLevelTextChanged.Unsubscribe(showLevelToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  if (ResourceManager* inv = subscribedInventory_.get()) inv->OnInventoryChanged.Unsubscribe(inventoryToken_);
  // Resetting tokens and inventory lets this run again without effect on old subscriptions, as
  // happens when OnDestroy follows OnDisable.
  showLevelToken_ = loadToken_ = inventoryToken_ = 0;
  subscribedInventory_.reset();
}

void StatUpgradeUIManager::OnShowLevelTextChanged() {
  BuildAllCostSlots();
  UpdateStatLevels();
}

void StatUpgradeUIManager::OnLoadDataHandler() {
  // The controller reloads its levels from the same event and may be called after this handler.
  // Waiting for the next frame makes sure the rows show the loaded levels.
  Utilities::CoroutineUtils::RunNextFrame(
      this,
      [this] {
        BuildAllCostSlots();
        UpdateStatLevels();
      },
      1);
}

// A change in amounts doesn't alter levels or bands, so the cells can stay and just their look and
// the buttons are refreshed.
void StatUpgradeUIManager::OnInventoryChangedHandler() {
  UpdateAllCostSlotValues();
  UpdateUpgradeButtons();
}

void StatUpgradeUIManager::BuildAllCostSlots() {
  costSlots.clear();
  std::weak_ptr<int> alive = life();
  for (size_t i = 0; i < statReferences.size(); ++i) {
    std::vector<engine::Ref<CostResourceUIReferences>> cells;
    StatUIReferences* row = statReferences[i].get();
    const StatUpgrade* u = i < upgrades.size() ? upgrades[i] : nullptr;
    // The band follows from the current level, so a purchase can change which resources are asked
    // for. At the maximum it is null and the row ends up with no cells.
    const StatUpgrade::Threshold* band = u ? u->ThresholdFor(LevelOf(u)) : nullptr;
    engine::GameObject* grid = row ? row->costGridLayoutParent.get() : nullptr;
    if (grid && costSlotPrefab) {
      // The previous cells are removed first, otherwise each rebuild would add another set beside
      // them.
      Utilities::UIUtils::ClearChildren(grid);
      if (band)
        for (const auto& q : band->requirements) {
          engine::GameObject* go = engine::Instantiate(*costSlotPrefab, grid);
          auto* cell = go ? go->GetComponent<CostResourceUIReferences>() : nullptr;
          if (!cell) continue;
          cell->resource = q.resource.get();
          cell->PointerClick.Subscribe([this, alive](CostResourceUIReferences* c, engine::ui::PointerButton button) {
            // The cell can outlive this component, so the life token is checked before any member
            // is touched. Clicks with other buttons do nothing.
            if (alive.expired() || button != engine::ui::PointerButton::Left) return;
            if (ResourceInventoryUI* inv = resourceInventoryUI ? resourceInventoryUI.get() : ResourceInventoryUI::Instance())
              inv->HighlightResource(c->resource, true);
          });
          cells.emplace_back(cell);
        }
    }
    // An entry is added even for a row without cells, because costSlots is looked up by row index.
    costSlots.push_back(std::move(cells));
  }
  // These refreshes come after the loop since they work on the cells just stored in costSlots.
  UpdateAllCostSlotValues();
  UpdateStatDisplayValues();
  UpdateUpgradeButtons();
  UpdateDefenseInfoAndTitle();
}

void StatUpgradeUIManager::UpdateAllCostSlotValues() {
  for (size_t i = 0; i < costSlots.size(); ++i) UpdateCostSlotValues(static_cast<int>(i));
}

void StatUpgradeUIManager::UpdateCostSlotValues(int index) {
  if (index < 0 || static_cast<size_t>(index) >= costSlots.size() || static_cast<size_t>(index) >= upgrades.size()) return;
  const StatUpgrade* u = upgrades[static_cast<size_t>(index)];
  const int level = LevelOf(u);
  const StatUpgrade::Threshold* band = u ? u->ThresholdFor(level) : nullptr;
  if (!band) return;
  const ResourceManager* inv = resourceManager.get();
  auto& cells = costSlots[static_cast<size_t>(index)];
  // The cells date from the last rebuild and may differ in number from the requirements of the
  // present band. With 2 cells and 3 requirements, the first 2 are updated.
  const size_t n = std::min(cells.size(), band->requirements.size());
  for (size_t j = 0; j < n; ++j) {
    CostResourceUIReferences* cell = cells[j].get();
    if (!cell) continue;
    const auto& q = band->requirements[j];
    const double cost = StatUpgrade::Threshold::Cost(*band, q, level);
    const Resource* r = q.resource.get();
    // Without an inventory a resource counts as locked but affordable, so its unknown icon is
    // drawn at full strength.
    const bool unlocked = inv && inv->IsUnlocked(r);
    const bool affordable = !inv || inv->GetAmount(r) >= cost;
    if (Image* icon = cell->iconImage.get()) {
      icon->setSprite(r ? (unlocked ? r->IconSprite() : r->UnknownIconSprite()) : nullptr);
      // Dimming to 0.4 marks an unlocked resource the hero is short of. A locked one stays at full
      // opacity, since its unknown icon already sets it apart.
      icon->setColor({1, 1, 1, unlocked && !affordable ? 0.4f : 1.0f});
      icon->setEnabled(true);
    }
    SetText(cell->countText.get(), NumberFormat::Custom(cost, "0"));
    if (Image* sel = cell->selectionImage.get()) sel->setEnabled(false);
  }
}

void StatUpgradeUIManager::UpdateStatLevels() {
  const bool show = Harrowick::SaveData::StaticReferences::ShowLevelText();
  for (size_t i = 0; i < statReferences.size(); ++i) {
    StatUIReferences* row = statReferences[i].get();
    if (!row) continue;
    const StatUpgrade* u = i < upgrades.size() ? upgrades[i] : nullptr;
    // A row without an upgrade reads "Lvl 0", as LevelOf answers 0 for null. With level texts
    // switched off the label is emptied.
    SetText(row->countText.get(), show ? "Lvl " + std::to_string(LevelOf(u)) : "");
  }
}

void StatUpgradeUIManager::UpdateStatDisplayValues() {
  for (size_t i = 0; i < statReferences.size() && i < upgrades.size(); ++i) {
    StatUIReferences* row = statReferences[i].get();
    const StatUpgrade* u = upgrades[i];
    if (!row || !u) continue;
    const int level = LevelOf(u);
    // A band means another level can follow, so the text shows current and next value, such as "30
    // -> 33". At the maximum the current value stands alone.
    if (u->ThresholdFor(level))
      SetText(row->statDisplayText.get(),
              NumberFormat::Format("{0:0.###} -> {1:0.###}", ValueAt(u, level), ValueAt(u, level + 1)));
    else
      SetText(row->statDisplayText.get(), NumberFormat::Format("{0:0.###}", ValueAt(u, level)));
  }
}

void StatUpgradeUIManager::UpdateDefenseInfoAndTitle() {
  for (size_t i = 0; i < statReferences.size() && i < upgrades.size(); ++i) {
    const StatUpgrade* u = upgrades[i];
    // The row is recognised by the asset's name, so renaming the "Defense" upgrade would leave it
    // with its plain title and description.
    if (!u || u->name != "Defense") continue;
    StatUIReferences* row = statReferences[i].get();
    if (!row) return;
    const float d = ValueAt(u, LevelOf(u));
    // Passing a damage of 1 yields the fraction that still gets through. If that is 0.5, the title
    // becomes "Defense | 50%"; the clamp keeps the figure between 0 and 100.
    const float f = Combat::ApplyDefense(1, d);
    const float cut = std::clamp(1 - f, 0.0f, 1.0f) * 100;
    SetText(row->nameText.get(), NumberFormat::Format("{0} | {1:0.#}%", u->name, cut));
    // Replaces the description written by SetStaticContent, which runs before this in Awake and is
    // not called again.
    SetText(row->descriptionText.get(),
            "Reduces incoming damage with diminishing returns.\nKey breakpoints: 25 Def = 50% less, 50 = 66.7% less, "
            "125 = 83.3% less.");
    return;
  }
}

void StatUpgradeUIManager::UpdateUpgradeButtons() {
  const StatUpgradeController* c = controller.get();
  for (size_t i = 0; i < statReferences.size(); ++i) {
    StatUIReferences* row = statReferences[i].get();
    if (!row) continue;
    engine::ui::Button* b = row->upgradeButton.get();
    Text* caption = row->upgradeButtonText.get();
    const StatUpgrade* u = i < upgrades.size() ? upgrades[i] : nullptr;
    // This case has to be tested first: while purchases are off the controller reports level 0, so
    // the band lookup below would not reflect the stored level.
    if (PurchasesOff()) {
      SetText(caption, "Disabled");
      if (b) b->setInteractable(false);
    } else if (!u || !u->ThresholdFor(LevelOf(u))) {
      SetText(caption, "Maxed");
      if (b) b->setInteractable(false);
    } else {
      SetText(caption, "Upgrade");
      // Without a controller the caption still reads "Upgrade", but the button can't be pressed.
      if (b) b->setInteractable(c && c->CanUpgrade(u));
    }
  }
}

void StatUpgradeUIManager::ApplyUpgrade(int index) {
  // Repeats the checks behind the button state, so a click that arrives anyway with purchases off
  // or a bad index changes nothing.
  if (index < 0 || static_cast<size_t>(index) >= upgrades.size() || PurchasesOff()) return;
  StatUpgradeController* c = controller.get();
  if (!c) return;
  if (c->ApplyUpgrade(upgrades[static_cast<size_t>(index)])) {
    // The new level may fall in another band with other resources, so the cells are rebuilt
    // instead of just updated. A refused purchase skips this and leaves the window as it is.
    BuildAllCostSlots();
    UpdateStatLevels();
    UpdateStatDisplayValues();
    UpdateDefenseInfoAndTitle();
  }
}

}  // namespace Dunmarrow::Upgrades
