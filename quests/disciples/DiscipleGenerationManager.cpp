/*
 * Keeps one generator object per earned resource and drives them all from its own Update. Loads,
 * quest hand-ins and a changed count of earned resources schedule BuildGenerators for the next
 * frame; it writes the old generators' records, discards them and creates new ones from the save.
 * Rate changes take a lighter path: RefreshRates recalculates the rates of the existing
 * generators, at once for run ends and bonuses, throttled through ratesDirty for card gains.
 * Subscriptions are made in Awake, Start and WatchCauldron and dropped together in Unsubscribe.
 */
#include "quests/disciples/DiscipleGenerationManager.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "progression/cauldron/CauldronManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::Quests {

namespace {

// Null while there is no oracle; callers check before using the save.
Harrowick::SaveData::GameData* SaveRoot() {
  return Harrowick::Oracle::oracle ? &Harrowick::Oracle::oracle->saveData : nullptr;
}

}  // namespace

DiscipleGenerationManager* DiscipleGenerationManager::Create(Upgrades::ResourceManager* inventory,
                                                             Stats::GameplayStatTracker* tracker) {
  auto* go = engine::Runtime::Current().CreateObject("DiscipleGenerationManager");
  auto* m = go->AddComponent<DiscipleGenerationManager>();
  m->generatorPrefab = &GeneratorPrefab();
  // A null argument leaves the reference unset, and Start then fills it from the instance.
  if (inventory) m->resourceManager = inventory;
  if (tracker) m->statTracker = tracker;
  return m;
}

const engine::Prefab& DiscipleGenerationManager::GeneratorPrefab() {
  auto& rt = engine::Runtime::Current();
  // The template is registered once; later calls return the registered one.
  if (const engine::Prefab* p = rt.GetPrefab("Disciple Generator")) return *p;
  return rt.RegisterPrefab("Disciple Generator", [] {
    auto* go = engine::Runtime::Current().CreateObject("Disciple Generator");
    go->AddComponent<DiscipleGenerator>();
    return go;
  });
}

void DiscipleGenerationManager::Awake() {
  Singleton::Awake();
  // A duplicate that did not become the instance stops here with awake_ false, so Start and
  // Unsubscribe do nothing for it either.
  if (Instance() != this) return;
  awake_ = true;
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this] { BuildNextFrame(); }, this);
  handinToken_ = Harrowick::EventHandler::OnQuestHandin.Subscribe(
      [this](const std::optional<std::string>&) { BuildNextFrame(); }, this);
}

// The inventory and the tracker wake in the same batch as the manager; by now both stand.
void DiscipleGenerationManager::Start() {
  if (!awake_) return;
  if (!resourceManager) resourceManager = Upgrades::ResourceManager::Instance();
  if (!statTracker) statTracker = Stats::GameplayStatTracker::Instance();
  if (auto* inv = resourceManager.get())
    inventoryToken_ = inv->OnInventoryChanged.Subscribe([this] { OnInventoryChanged(); }, this);
  if (auto* tracker = statTracker.get()) runEndToken_ = tracker->OnRunEnded.Subscribe([this](bool) { RefreshRates(); }, this);
  WatchCauldron();
}

// The hub outlives every scene, also a world freed without its destroy hooks.
DiscipleGenerationManager::~DiscipleGenerationManager() { Unsubscribe(); }

void DiscipleGenerationManager::OnDestroy() {
  Unsubscribe();
  Singleton::OnDestroy();
}

void DiscipleGenerationManager::Unsubscribe() {
  // Both OnDestroy and the destructor come through here; clearing awake_ makes the second call do
  // nothing.
  if (!awake_) return;
  awake_ = false;
  if (auto* inv = resourceManager.get()) inv->OnInventoryChanged.Unsubscribe(inventoryToken_);
  if (auto* tracker = statTracker.get()) tracker->OnRunEnded.Unsubscribe(runEndToken_);
  if (auto* c = watchedCauldron_.get()) {
    c->OnCardCountChanged.Unsubscribe(cardToken_);
    c->OnCollectionsBonusApplied.Unsubscribe(bonusToken_);
  }
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
}

void DiscipleGenerationManager::WatchCauldron() {
  Upgrades::CauldronManager* c = Upgrades::CauldronManager::Instance();
  // Comparing with the cauldron already watched keeps repeated calls from subscribing twice.
  if (!c || watchedCauldron_.get() == c) return;
  watchedCauldron_ = c;
  // A card gain only sets the dirty flag, so a burst of them costs one refresh; a bonus change
  // refreshes right away.
  cardToken_ = c->OnCardCountChanged.Subscribe([this](const std::string&) { MarkRatesDirty(); }, this);
  bonusToken_ = c->OnCollectionsBonusApplied.Subscribe([this] { RefreshRates(); }, this);
}

void DiscipleGenerationManager::BuildNextFrame() {
  Utilities::CoroutineUtils::RunNextFrame(this, [this] { BuildGenerators(); }, 1);
}

void DiscipleGenerationManager::Update() {
  // The cauldron may appear after Start, so the lookup is repeated until one is watched.
  if (!watchedCauldron_) WatchCauldron();
  const float dt = engine::Time::deltaTime();
  for (const auto& g : generators)
    if (DiscipleGenerator* gen = g.get()) gen->Tick(dt);
  const float now = engine::Time::unscaledTime();
  // A first card gain refreshes on the next Update. If that happens at 10.0 s, a gain at 10.1 s
  // waits for the first frame at or after 10.25 s.
  if (ratesDirty && now >= nextRatesRefreshTime) {
    ratesDirty = false;
    nextRatesRefreshTime = now + 0.25f;
    RefreshRates();
  }
}

DiscipleGenerator* DiscipleGenerationManager::FindGenerator(const Upgrades::Resource* resource) const {
  for (const auto& g : generators)
    if (DiscipleGenerator* gen = g.get(); gen && resource && gen->GetResource() == resource) return gen;
  return nullptr;
}

// A best of 200 a minute, a percent of 0.05 and a multiplier of 2 give 20 a minute. Without an
// oracle the percent is 0 and so is the rate. A damaged best value or an overflowing product also
// gives 0, so the result is always finite.
double DiscipleGenerationManager::RateFor(const Upgrades::Resource* resource, double bestPerMinute) {
  if (!resource) return 0;
  double multiplier = 1;
  if (const auto* c = Upgrades::CauldronManager::Instance()) multiplier = c->GetResourceAlterWispMultiplier(resource->name);
  const double percent = Harrowick::Oracle::oracle ? Harrowick::SaveData::StaticReferences::DisciplePercent() : 0.0;
  const double r = (std::isfinite(bestPerMinute) ? bestPerMinute : 0.0) * percent * multiplier;
  return std::isfinite(r) ? r : 0.0;
}

void DiscipleGenerationManager::RefreshRates() {
  auto* d = SaveRoot();
  if (!d || !d->Resources) return;
  for (const auto& g : generators) {
    DiscipleGenerator* gen = g.get();
    if (!gen || !gen->GetResource()) continue;
    auto it = d->Resources->find(gen->GetResource()->name);
    // A generator whose resource has no save entry keeps the rate it has.
    if (it == d->Resources->end() || !it->second) continue;
    gen->UpdateRate(RateFor(gen->GetResource(), it->second->BestPerMinute));
  }
}

// Counts earned resources including those with DisableAlterWisp, just as BuildGenerators does for
// lastUnlockedCount. If the two counted differently, inventory changes would keep scheduling
// rebuilds.
int DiscipleGenerationManager::CountEarned() const {
  auto* d = SaveRoot();
  if (!d) return 0;
  if (!d->Resources) d->Resources.emplace();
  int n = 0;
  for (const auto& [name, entry] : *d->Resources)
    if (entry && entry->Earned) ++n;
  return n;
}

void DiscipleGenerationManager::OnInventoryChanged() {
  if (!SaveRoot()) return;
  const int n = CountEarned();
  if (n == lastUnlockedCount) return;
  // Stored before the rebuild runs, so further inventory changes in the same frame do not schedule
  // another one.
  lastUnlockedCount = n;
  BuildNextFrame();
}

void DiscipleGenerationManager::BuildGenerators() {
  // The old generators write their records first, so the new ones start from exactly that.
  for (const auto& g : generators) {
    if (DiscipleGenerator* gen = g.get()) {
      // SaveState has to come before Retire, because it writes nothing once setup is cleared.
      // Retire then keeps the dying generator from writing again when it is disabled. After a load
      // the old generators have already retired themselves, so no old amounts reach the new save.
      gen->SaveState();
      gen->Retire();
      engine::Destroy(gen->gameObject());
    }
  }
  generators.clear();
  auto* d = SaveRoot();
  if (!generatorPrefab || !d) return;

  // The inventory of the loaded save stands by now: the bonus of its cards counts from the start.
  if (auto* c = Upgrades::CauldronManager::Instance()) c->ApplyCollectionsDiscipleBonus();
  Upgrades::ResourceManager::EnsureLookup();
  const auto& lookup = Upgrades::ResourceManager::Lookup();
  if (!d->Resources) d->Resources.emplace();
  if (!d->Disciples) d->Disciples.emplace();

  // Drops disciple records whose resource has no save entry or is barred by DisableAlterWisp. A
  // record with a save entry but no match in the lookup is kept. erase returns the next iterator,
  // so only the other branch advances.
  for (auto it = d->Disciples->begin(); it != d->Disciples->end();) {
    auto res = d->Resources->find(it->first);
    auto known = lookup.find(it->first);
    const bool disabled = known != lookup.end() && known->second && known->second->DisableAlterWisp;
    if (res == d->Resources->end() || disabled)
      it = d->Disciples->erase(it);
    else
      ++it;
  }

  lastUnlockedCount = 0;
  for (const auto& [name, entry] : *d->Resources) {
    if (!entry || !entry->Earned) continue;
    // Counted before the checks below, so a resource that gets no generator still counts as
    // earned.
    ++lastUnlockedCount;
    auto known = lookup.find(name);
    if (known == lookup.end() || !known->second || known->second->DisableAlterWisp) continue;
    engine::GameObject* go = engine::Instantiate(*generatorPrefab, gameObject());
    if (!go) continue;
    go->setName(name);
    auto* gen = go->GetComponent<DiscipleGenerator>();
    if (!gen) continue;
    // The rate goes in together with the resource because loading the record pays out the time
    // away at that rate.
    gen->Configure(known->second, RateFor(known->second, entry->BestPerMinute));
    generators.emplace_back(gen);
  }
  // Raised last, so listeners calling FindGenerator see the complete new list.
  OnGeneratorsRebuilt.Raise();
}

}  // namespace Dunmarrow::Quests
