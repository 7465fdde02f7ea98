/*
 * Lists the resources as catalogue rows and refreshes their amounts, tier, shortest drop distance
 * and best rate. Bind works out the distances and builds the rows once; a ticker then runs
 * UpdateEntries and SortEntries until the panel is disabled. A resource counts as known once its
 * totalReceived is above 0, which decides what its row reveals and which group of the list it
 * sorts into. lastDisplayed holds the amounts last written, so a row with the same ones is left
 * alone.
 */
#include "town/ItemStatsPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentDatabase.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/UITicker.h"
#include "actors/enemies/EnemyData.h"
#include "town/CatalogueRows.h"
#include "town/ItemEntryUIReferences.h"
#include "town/StatNumber.h"
#include "town/StatPanelReferences.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::UI {

using Upgrades::Resource;
using Rows = CatalogueRows<Resource, ItemEntryUIReferences>;

namespace {

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (auto* label = t.get(); label && label->text() != s) label->setText(s);
}

// Names settle the order of equal IDs, so it does not hang on the order of loading.
bool DefaultLess(const Resource* a, const Resource* b) {
  if (a->resourceID != b->resourceID) return a->resourceID < b->resourceID;
  return a->name < b->name;
}

bool Discovered(const Resource* r) { return r->totalReceived > 0; }

// Finds the resource by name in the save data and gives 0 when the root, the table or the entry is
// missing.
double BestPerMinute(const Resource* r) {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root || !root->saveData.Resources) return 0;
  auto it = root->saveData.Resources->find(r->name);
  return it != root->saveData.Resources->end() && it->second ? it->second->BestPerMinute : 0;
}

}  // namespace

void ItemStatsPanelUI::Awake() { Bind(); }

// Works only once, so a reference that is not on this object has to be set before the first call;
// one already set is kept.
void ItemStatsPanelUI::Bind() {
  if (bound_) return;
  bound_ = true;
  if (!references) references = gameObject()->GetComponent<StatPanelReferences>();
  if (!resourceManager) resourceManager = Upgrades::ResourceManager::Instance();
  BuildMinDistances();
  BuildRows();
}

Upgrades::ResourceManager* ItemStatsPanelUI::Inventory() {
  if (!resourceManager) resourceManager = Upgrades::ResourceManager::Instance();
  return resourceManager.get();
}

// A drop has to satisfy both its source's minX and its own, so the larger one counts, and the
// smallest result over all sources is kept. A task from 50 with a drop from 80 gives 80; an enemy
// from 60 with a drop from 0 gives 60, so 60 stays.
void ItemStatsPanelUI::BuildMinDistances() {
  minDistanceLookup.clear();
  auto consider = [&](float sourceMinX, const std::vector<Upgrades::ResourceDrop>& drops) {
    for (const auto& drop : drops) {
      const Resource* r = drop.resource.get();
      if (!r) continue;
      const float candidate = std::max(sourceMinX, drop.minX);
      // emplace leaves an existing entry alone, so added tells the first source from the later
      // ones.
      auto [it, added] = minDistanceLookup.emplace(r, candidate);
      if (!added) it->second = std::min(it->second, candidate);
    }
  };
  for (const Tasks::TaskData* t : engine::ContentDatabase::LoadAll<Tasks::TaskData>("Tasks")) consider(t->minX, t->resourceDrops);
  for (const Enemies::EnemyData* e : engine::ContentDatabase::LoadAll<Enemies::EnemyData>(""))
    consider(e->minX, e->resourceDrops);
}

float ItemStatsPanelUI::MinDistance(const Resource* r) const {
  auto it = minDistanceLookup.find(r);
  return it == minDistanceLookup.end() ? 0.0f : it->second;
}

void ItemStatsPanelUI::BuildRows() {
  StatPanelReferences* refs = references.get();
  engine::GameObject* parent = refs ? refs->itemEntryParent.get() : nullptr;
  if (!parent || !refs->itemEntryTemplate) return;
  lastDisplayed.clear();
  defaultOrder.clear();
  for (const Resource* r : engine::ContentDatabase::LoadAll<Resource>("Resource Items")) defaultOrder.push_back(r);
  std::stable_sort(defaultOrder.begin(), defaultOrder.end(), DefaultLess);
  Rows::Build(parent, refs->itemEntryTemplate, defaultOrder, entries);
  SortEntries();
}

void ItemStatsPanelUI::UpdateEntries() {
  for (auto& [r, ref] : entries)
    if (ItemEntryUIReferences* row = ref.get()) UpdateEntry(r, row);
}

void ItemStatsPanelUI::UpdateEntry(const Resource* r, ItemEntryUIReferences* row) {
  Upgrades::ResourceManager* inventory = Inventory();
  const double amount = inventory ? StatNumber::Clean(inventory->GetAmount(r)) : 0;
  const double received = StatNumber::Clean(r->totalReceived), spent = StatNumber::Clean(r->totalSpent);
  if (auto it = lastDisplayed.find(r); it != lastDisplayed.end()) {
    const auto& [a, c, s] = it->second;
    if (StatNumber::Approximately(a, amount) && c == received && s == spent) return;
  }
  lastDisplayed[r] = {amount, received, spent};

  const bool known = Discovered(r);
  // Held to at least 1, which the sprite index further down relies on when it subtracts 1.
  const int tier = inventory ? std::max(1, inventory->GetTier(r)) : 1;
  if (engine::ui::Image* icon = row->entryIconImage.get()) {
    const engine::Sprite* sprite = known ? engine::Sprites::Get(r->icon) : nullptr;
    icon->setSprite(sprite);
    icon->setEnabled(known && sprite);
  }
  SetText(row->entryIDText, "#" + std::to_string(r->resourceID));
  const std::string name = StatNumber::Name(r->name);
  SetText(row->entryNameText, !known ? "???" : tier > 1 ? name + " | T" + std::to_string(tier) : name);
  sb_.clear();
  sb_ += "Count: " + StatNumber::Format(amount) + "\nCollected: " + StatNumber::Format(received) +
         "\nSpent: " + StatNumber::Format(spent);
  SetText(row->entryHeldCollectedSpentText, sb_);

  const std::string power = r->DisableAlterWisp ? "N/A" : StatNumber::Format(BestPerMinute(r), true);
  const std::string m = StatNumber::Format(MinDistance(r), true);
  std::string best;
  // The first case that fits wins: an unknown resource hides its distance, one with
  // DisableAlterWisp is marked as crafted even at a higher tier, and only then does a tier above 1
  // add its bonus line.
  if (!known)
    best = "Min Distance: ???\nAW Power: " + power;
  else if (r->DisableAlterWisp)
    best = "Crafted\nMin Distance: " + m + "\nAW Power: " + power;
  else if (tier > 1)
    best = engine::NumberFormat::Format("Tier Bonus: {0:0.#}%\nMin Distance: {1}\nAW Power: {2}",
                                        StatNumber::Clean(inventory ? inventory->GetTierBonusPercent(tier) : 0), m, power);
  else
    best = "Min Distance: " + m + "\nAW Power: " + power;
  SetText(row->bestPerMinuteText, best);

  StatPanelReferences* refs = references.get();
  if (engine::ui::Image* back = row->tierBackgroundImage.get(); back && refs) {
    const auto& sprites = refs->tierBackgroundSprites;
    const engine::Sprite* sprite = nullptr;
    if (!sprites.empty()) {
      // Tier 1 uses the first sprite and tiers beyond the list share the last. With five sprites,
      // tier 3 gives index 2 and tier 9 index 4; a known resource with DisableAlterWisp takes
      // index 4 at any tier, an unknown one index 0.
      const size_t index = known && r->DisableAlterWisp ? sprites.size() - 1
                                                        : std::min(sprites.size() - 1, static_cast<size_t>((known ? tier : 1) - 1));
      sprite = sprites[index];
    }
    back->setSprite(sprite);
    back->setEnabled(sprite != nullptr);
  }
}

void ItemStatsPanelUI::SetSortMode(SortMode mode) {
  sortMode = mode;
  SortEntries();
}

// Only known resources are ranked; unknown ones keep the default order and stand behind them, or
// in front in Unknown mode. Both groups are filled from defaultOrder on each call, so an earlier
// sort mode leaves no trace.
void ItemStatsPanelUI::SortEntries() {
  if (entries.empty()) return;
  Upgrades::ResourceManager* inventory = Inventory();
  std::vector<const Resource*> known, unknown;
  for (const Resource* r : defaultOrder) (Discovered(r) ? known : unknown).push_back(r);
  auto by = [&](auto key) { Rows::SortDescending(known, key, DefaultLess); };
  switch (sortMode) {
    case SortMode::Default:
    case SortMode::Unknown:
      break;
    case SortMode::Tier:
      by([&](const Resource* r) { return static_cast<double>(inventory ? inventory->GetTier(r) : 1); });
      break;
    case SortMode::Collected:
      by([](const Resource* r) { return StatNumber::Clean(r->totalReceived); });
      break;
    // Covers Spent and any value outside the enum.
    default:
      by([](const Resource* r) { return StatNumber::Clean(r->totalSpent); });
      break;
  }
  Rows::Place(sortMode == SortMode::Unknown ? Rows::Joined(unknown, known) : Rows::Joined(known, unknown), entries);
}

std::vector<const Resource*> ItemStatsPanelUI::Order() const { return Rows::Order(entries); }

void ItemStatsPanelUI::OnEnable() {
  UpdateEntries();
  SortEntries();
  if (auto* ticker = UITicker::Instance())
    ticker->Subscribe(this, "ItemStats", [this] {
      UpdateEntries();
      SortEntries();
    }, updateInterval);
}

// The subscribed callback captures this, so it must not outlive the panel's enabled time.
void ItemStatsPanelUI::OnDisable() {
  if (UITicker::HasInstance())
    if (auto* ticker = UITicker::Instance()) ticker->Unsubscribe(this, "ItemStats");
}

}  // namespace Dunmarrow::UI
