/*
 * Runs the cauldron: mixing turns two resources into stew, and each tick of a tasting session
 * burns stew, gives Eva experience and draws one weighted outcome that grants cards. Lasting
 * numbers live in the global save, which may be absent; the object itself keeps session state,
 * subscriptions and derived card pools. Inventory, quest and card changes mark the pools dirty, a
 * later reader rebuilds them at a limited rate, and outcomes with nothing to grant lose their
 * weight. Card counts become tiers through the config's thresholds, and the tiers feed the
 * resource, buff and disciple bonuses.
 */
#include "progression/cauldron/CauldronManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/AssetCache.h"
#include "foundation/utilities/UITicker.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/enemies/EnemyData.h"
#include "world/skills/Skill.h"
#include "progression/buffs/BuffRecipe.h"
#include "progression/cauldron/CauldronConfig.h"
#include "progression/cauldron/InfinityCauldronStatSO.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/services/IBuffManager.h"
#include "world/services/IQuestService.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::Upgrades {

namespace {

using Harrowick::Oracle;
using Harrowick::Utilities::AssetCache;
using Group = CauldronManager::AWResourceGroup;

// Null while there is no Oracle. Readers then answer with neutral values and writers leave the
// save alone, so callers have to test the result on each use.
Harrowick::SaveData::GameData* SaveRoot() { return Oracle::oracle ? &Oracle::oracle->saveData : nullptr; }

// Adds in 64 bits and clamps, so a counter at 2147483647 stays there; plain signed overflow would
// be undefined behaviour.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void Bump(int32_t& counter) { counter = SaturatingAdd(counter, 1); }

bool ContainsNoCase(const std::string& text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    // The casts are needed because tolower is undefined for negative char values, which non-ASCII
    // bytes can be.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// The class name of the task component a task's template builds.
std::string TaskClassName(const Tasks::TaskData* t) {
  const nlohmann::json* j = engine::ContentDatabase::Json(t->path);
  if (!j) return {};
  auto block = j->find("template");
  if (block == j->end() || !block->is_object()) return {};
  auto kind = block->find("kind");
  if (kind == block->end() || !kind->is_string()) return {};
  const std::string k = kind->get<std::string>();
  // Chest is the exception to the rule of kind plus "Task": "Fishing" gives "FishingTask", but
  // "Chest" gives "OpenChestTask". InferGroupFromTask searches these names for its own words.
  if (k == "Chest") return "OpenChestTask";
  return k.empty() ? std::string() : k + "Task";
}

// The weights before eligibility.
CauldronManager::EffectiveWeightsSnapshot RawWeights(const CauldronConfig* c, int32_t level) {
  CauldronManager::EffectiveWeightsSnapshot w;
  if (!c) return w;
  w.wNothing = c->weightNothing.Evaluate(level);
  w.wAWFarming = c->weightAWFarming.Evaluate(level);
  w.wAWFishing = c->weightAWFishing.Evaluate(level);
  w.wAWMining = c->weightAWMining.Evaluate(level);
  w.wAWWoodcutting = c->weightAWWoodcutting.Evaluate(level);
  w.wAWLooting = c->weightAWLooting.Evaluate(level);
  w.wAWCombat = c->weightAWCombat.Evaluate(level);
  w.wBuff = c->weightBuffCard.Evaluate(level);
  w.wLow = c->weightLowestCountCard.Evaluate(level);
  w.wX2 = c->weightEvasBlessingX2.Evaluate(level);
  w.wX10 = c->weightVastSurgeX10.Evaluate(level);
  w.wInfinity = c->weightInfinity.Evaluate(level);
  return w;
}

// Points into w, so the caller can zero one group's weight in place. The return after the switch
// covers a value outside the enum.
float* GroupWeight(CauldronManager::EffectiveWeightsSnapshot& w, Group g) {
  switch (g) {
    case Group::Farming: return &w.wAWFarming;
    case Group::Fishing: return &w.wAWFishing;
    case Group::Mining: return &w.wAWMining;
    case Group::Woodcutting: return &w.wAWWoodcutting;
    case Group::Looting: return &w.wAWLooting;
    case Group::Combat: return &w.wAWCombat;
  }
  return &w.wAWCombat;
}

}  // namespace

// ResolveTasteOutcome scales its draw by this sum, so a new outcome has to be added both here and
// to the order table there; otherwise the odds of the last entries shift.
float CauldronManager::EffectiveWeightsSnapshot::Total() const {
  return std::max(0.0f, AlterWispSum()) + wNothing + wBuff + wLow + wX2 + wX10 + wInfinity;
}

// ---- lifecycle ---------------------------------------------------------------------------

CauldronManager* CauldronManager::Create(ResourceManager* inventory) {
  auto* go = engine::Runtime::Current().CreateObject("CauldronManager");
  auto* m = go->AddComponent<CauldronManager>();
  m->config = engine::ContentDatabase::FindByName<CauldronConfig>("CauldronConfig");
  // A missing config is not fatal: ticks return early, tiers come out as 0 and the bonuses fall
  // back to neutral values.
  if (!m->config) engine::Log::Warning("No \"CauldronConfig\" in the content: the cauldron will not taste.");
  // A given inventory takes precedence whether Awake runs before or after this line, because Awake
  // fills only an empty reference.
  if (inventory) m->resourceManager = inventory;
  return m;
}

void CauldronManager::Awake() {
  Singleton::Awake();
  // A duplicate that did not get the singleton slot stops here and leaves the service pointer
  // alone. The same test in Subscribe keeps it from listening to events.
  if (Instance() != this) return;
  Services::ICauldronManager::SetInstance(this);
  if (!resourceManager) resourceManager = ResourceManager::Instance();
  cardPoolsDirty = true;
}

// The hub outlives every scene, also a world freed without its destroy hooks.
CauldronManager::~CauldronManager() {
  Unsubscribe();
  Services::ICauldronManager::ClearInstance(this);
}

void CauldronManager::OnEnable() { Subscribe(); }

// The inventory wakes in the same batch; when it was not there at enabling, it is now.
void CauldronManager::Start() {
  // Does nothing when Subscribe has already attached the inventory; a second subscription would
  // run the handler twice for each change.
  if (!subscribed_ || subscribedInventory_) return;
  if (ResourceManager* inv = Inventory()) {
    subscribedInventory_ = inv;
    inventoryToken_ = inv->OnInventoryChanged.Subscribe([this] { OnInventoryChangedHandler(); }, this);
  }
}
void CauldronManager::OnDisable() { Unsubscribe(); }

void CauldronManager::OnDestroy() {
  Unsubscribe();
  Services::ICauldronManager::ClearInstance(this);
  Singleton::OnDestroy();
}

void CauldronManager::Subscribe() {
  if (subscribed_ || Instance() != this) return;
  subscribed_ = true;
  // The ticker period is the inverse of this rate, with the rate held to at least 1: 10 rolls per
  // second give 0.1 s, 0.5 give 1 s. It is read once per subscription, so a later change of the
  // config takes effect only after the next disable and enable.
  const float rolls = config ? config->rollsPerSecond : 10.0f;
  if (auto* ticker = UI::UITicker::Instance())
    ticker->Subscribe(this, "taste", [this] { TasteTick(); }, 1.0f / std::max(1.0f, rolls));
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this] { ResetSessionStats(); }, this);
  resetToken_ = Harrowick::EventHandler::OnResetData.Subscribe([this] { OnResetData(); }, this);
  if (ResourceManager* inv = Inventory()) {
    // The inventory is remembered along with its token, because Inventory() may answer with a
    // different one by the time Unsubscribe hands the token back.
    subscribedInventory_ = inv;
    inventoryToken_ = inv->OnInventoryChanged.Subscribe([this] { OnInventoryChangedHandler(); }, this);
  }
  handinToken_ =
      Harrowick::EventHandler::OnQuestHandin.Subscribe([this](const std::optional<std::string>&) { OnQuestHandinHandler(); }, this);
}

// Reached from OnDisable, OnDestroy and the destructor; the flag turns the repeated calls into
// no-ops.
void CauldronManager::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (UI::UITicker::HasInstance())
    if (auto* ticker = UI::UITicker::Instance()) ticker->Unsubscribe(this, "taste");
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnResetData.Unsubscribe(resetToken_);
  if (ResourceManager* inv = subscribedInventory_.get()) inv->OnInventoryChanged.Unsubscribe(inventoryToken_);
  subscribedInventory_.reset();
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
}

ResourceManager* CauldronManager::Inventory() const {
  if (ResourceManager* r = resourceManager.get()) return r;
  return ResourceManager::Instance();
}

// ---- saved state -------------------------------------------------------------------------

double CauldronManager::Stew() const {
  const auto* d = SaveRoot();
  return d ? d->CauldronStew : 0.0;
}

// Stew is kept at 0 or above and a NaN is stored as 0, so that it cannot spread through later
// sums. The event goes out even when the value is unchanged or there is no save.
void CauldronManager::SetStew(double value) {
  if (auto* d = SaveRoot()) d->CauldronStew = std::isnan(value) ? 0.0 : std::max(0.0, value);
  OnStewChanged.Raise();
}

int32_t CauldronManager::EvaLevel() const {
  const auto* d = SaveRoot();
  // A save that holds 0 or less reads as level 1, the lowest level that the experience costs are
  // laid out for.
  return d ? std::max<int32_t>(1, d->CauldronEvaLevel) : 1;
}

void CauldronManager::SetEvaLevel(int32_t value) {
  if (auto* d = SaveRoot()) d->CauldronEvaLevel = std::max<int32_t>(1, value);
}

double CauldronManager::EvaXp() const {
  const auto* d = SaveRoot();
  return d ? d->CauldronEvaXp : 0.0;
}

void CauldronManager::SetEvaXp(double value) {
  if (auto* d = SaveRoot()) d->CauldronEvaXp = std::isnan(value) ? 0.0 : std::max(0.0, value);
}

// Copies the saved totals into a plain struct for the stats event. Without a save or without
// totals the struct's own defaults are returned.
CauldronManager::TastingStats CauldronManager::GetStatsSnapshot() const {
  TastingStats s;
  const auto* d = SaveRoot();
  if (!d || !d->CauldronTotals) return s;
  const auto& t = *d->CauldronTotals;
  s.tastings = t.TotalTastings;
  s.cardsGained = t.TotalCards;
  s.gainedNothing = t.GainedNothing;
  s.alterWisp = t.AlterWisp;
  s.buffs = t.Buffs;
  s.lowCards = t.LowCards;
  s.evasBlessing = t.EvasBlessing;
  s.vastSurge = t.VastSurge;
  s.awFarming = t.AWFarming;
  s.awFishing = t.AWFishing;
  s.awMining = t.AWMining;
  s.awWoodcutting = t.AWWoodcutting;
  s.awLooting = t.AWLooting;
  s.awCombat = t.AWCombat;
  return s;
}

int32_t CauldronManager::GetCountForId(const std::string& id) const {
  const auto* d = SaveRoot();
  if (!d || !d->CauldronCardCounts) return 0;
  auto it = d->CauldronCardCounts->find(id);
  return it == d->CauldronCardCounts->end() ? 0 : it->second;
}

// Exceptions end here and go to the log, so a failed save does not break off the mixing or the end
// of a session that asked for it.
void CauldronManager::RequestSave() {
  try {
    Harrowick::EventHandler::SaveData();
  } catch (const std::exception& e) {
    engine::Log::Error("Cauldron SaveData failed: {0}", e.what());
  } catch (...) {
    engine::Log::Error("Cauldron SaveData failed: {0}", "unknown error");
  }
}

// ---- mixing ------------------------------------------------------------------------------

bool CauldronManager::CanMix(const Resource* a, const Resource* b) const {
  const ResourceManager* inv = Inventory();
  // Two different resources are required, but one of them in stock is enough.
  if (!inv || !a || !b || a == b) return false;
  return inv->GetAmount(a) > 0 || inv->GetAmount(b) > 0;
}

// Worth is amount times baseValue times valueMultiplier, and 100 of it make one stew: 50 units at
// base value 4 and multiplier 1.5 are worth 300 and give 3 stew. A null resource adds nothing.
double CauldronManager::StewFor(const Resource* a, double amountA, const Resource* b, double amountB) {
  double s = 0;
  if (a) s += amountA * a->baseValue * a->valueMultiplier;
  if (b) s += amountB * b->baseValue * b->valueMultiplier;
  return s / 100.0;
}

// Pours in the whole stock of both resources and returns the stew gained, or 0 when CanMix
// refuses. The amounts must be read before Spend, because both the stew and the quest units are
// worked out from them afterwards.
double CauldronManager::MixMax(Resource* a, Resource* b) {
  if (!CanMix(a, b)) return 0;
  ResourceManager* inv = Inventory();
  const double x = inv->GetAmount(a);
  const double y = inv->GetAmount(b);
  if (x > 0) inv->Spend(a, x);
  if (y > 0) inv->Spend(b, y);
  const double s = StewFor(a, std::max(0.0, x), b, std::max(0.0, y));
  SetStew(Stew() + s);
  // Units as the quests count them: rounded halves to even, held to the 32-bit range.
  const double units = std::nearbyint(static_cast<double>(static_cast<float>(std::max(0.0, x) + std::max(0.0, y))));
  // The limit is tested before the cast, since converting a double beyond the int32 range is
  // undefined. Rounding gives 2 for 2.5 and 4 for 3.5; a total of 0.4 becomes 0 and raises no
  // event, although its stew has been added.
  const int32_t n = units >= static_cast<double>(std::numeric_limits<int32_t>::max())
                        ? std::numeric_limits<int32_t>::max()
                        : static_cast<int32_t>(units);
  if (n > 0) OnResourcesMixed.Raise(n);
  RequestSave();
  return s;
}

// ---- sessions ----------------------------------------------------------------------------

void CauldronManager::StartTasting() {
  // A second call during a session does nothing, so the card count is not reset midway. Stew is
  // not checked here: a session without enough of it starts and is ended by TasteTick.
  if (tastingActive) return;
  sessionCardsGained = 0;
  tastingActive = true;
  OnTasteSessionStarted.Raise();
  // Listeners get the zeroed card count and the current totals at once, past the throttles that
  // apply during the session.
  OnSessionCardsChanged.Raise(0);
  OnStatsChanged.Raise(GetStatsSnapshot());
}

void CauldronManager::StopTasting() {
  if (!tastingActive) return;
  // Cleared before the event, so a listener that calls StopTasting again returns at once and does
  // not cause a second stop.
  tastingActive = false;
  OnTasteSessionStopped.Raise();
  RequestSave();
}

void CauldronManager::TasteTick() {
  if (!tastingActive || !config) return;
  // The floor keeps a zero or negative stewPerRoll from making rolls free or adding stew. At a
  // price of 1, a stew of 2.5 pays for two rolls, and the third tick ends the session with 0.5
  // left.
  const double p = std::max(0.0001, static_cast<double>(config->stewPerRoll));
  if (Stew() < p) {
    StopTasting();
    return;
  }
  SetStew(Stew() - p);
  // Experience comes before the draw, so a tick that raises the level already rolls with the
  // weights of the new level.
  GainEvaXp(1);
  if (auto* d = SaveRoot(); d && d->CauldronTotals) Bump(d->CauldronTotals->TotalTastings);
  ResolveTasteOutcome();
  if (ShouldEmitStatsNow()) OnStatsChanged.Raise(GetStatsSnapshot());
}

void CauldronManager::ResetSessionStats() {
  sessionCardsGained = 0;
  // The disciples built for this save read the bonus from the start.
  ApplyCollectionsDiscipleBonus();
}

void CauldronManager::OnResetData() {
  // The session tasted the stew of the save that is being replaced; it ends with it, without
  // writing into the save that goes.
  if (!tastingActive) return;
  tastingActive = false;
  OnTasteSessionStopped.Raise();
}

// Level 1 costs 50, level 2 costs 60 and level 11 costs 150. A level below 1 costs the same as
// level 1.
double CauldronManager::GetXpToNextLevel(int32_t level) { return 50.0 + 10.0 * std::max(0, level - 1); }

void CauldronManager::GainEvaXp(double amount) {
  if (!SaveRoot()) return;
  SetEvaXp(EvaXp() + amount);
  // A loop, because one gain can pay for several levels: 115 experience at level 1 pays 50 and
  // then 60, which leaves 5 at level 3. The level test stops it at the largest int32, where adding
  // 1 would overflow.
  while (EvaXp() >= GetXpToNextLevel(EvaLevel()) && EvaLevel() < std::numeric_limits<int32_t>::max()) {
    SetEvaXp(EvaXp() - GetXpToNextLevel(EvaLevel()));
    SetEvaLevel(EvaLevel() + 1);
    OnWeightsChanged.Raise();
  }
}

// ---- throttles ---------------------------------------------------------------------------

bool CauldronManager::ShouldEmitStatsNow() {
  // Asking uses up the slot for the next 0.2 s, so call this only when about to raise the event.
  // TasteTick and AddCardCount share the slot. A refused update is not queued, but the next
  // snapshot carries the full totals anyway.
  const float now = engine::Time::unscaledTime();
  if (_nextStatsEmitTime && now < *_nextStatsEmitTime) return false;
  _nextStatsEmitTime = now + 0.2f;
  return true;
}

bool CauldronManager::ShouldEmitSessionCardsNow() {
  // Has a clock of its own, so that a stats update does not hold back the session's card count.
  // The event sends the running sum, so skipped steps are contained in the next one.
  const float now = engine::Time::unscaledTime();
  if (_nextSessionCardsEmitTime && now < *_nextSessionCardsEmitTime) return false;
  _nextSessionCardsEmitTime = now + 0.2f;
  return true;
}

// The first call raises the event and later ones within the interval are dropped, not deferred. An
// interval set below 0.05 s is raised to that. GainEvaXp bypasses this limit and raises the event
// directly on a level-up.
void CauldronManager::DebouncedWeightsChanged() {
  const float now = engine::Time::unscaledTime();
  if (now < nextWeightsNotifyTime) return;
  nextWeightsNotifyTime = now + std::max(0.05f, weightsNotifyInterval);
  OnWeightsChanged.Raise();
}

void CauldronManager::OnInventoryChangedHandler() {
  cardPoolsDirty = true;
  // Cleared here as well as in the rebuild, because BuildResourceIdsForGroup returns a filled list
  // without looking at the dirty flag.
  cachedGroupPools.clear();
  DebouncedWeightsChanged();
  // The section tiers depend on which resources the inventory reports as unlocked, so the bonus is
  // worked out again.
  ApplyCollectionsDiscipleBonus();
}

// A buff recipe can require a completed quest, so a hand-in may add a buff to the pools.
void CauldronManager::OnQuestHandinHandler() {
  cardPoolsDirty = true;
  DebouncedWeightsChanged();
}

// ---- weights and the roll ----------------------------------------------------------------

CauldronManager::EffectiveWeightsSnapshot CauldronManager::GetEffectiveWeightsAtLevel(int32_t evaLevel) {
  // Starts from the raw weights and zeroes the outcomes whose pools are empty, so the roll passes
  // over them. Nothing has no such condition and keeps its weight.
  EffectiveWeightsSnapshot w = RawWeights(config, evaLevel);
  // Must come before the group loop, as a rebuild clears the group lists which that loop fills and
  // tests.
  RebuildCardPoolsIfDirty();
  for (int g = 0; g < kGroupCount; ++g)
    if (BuildResourceIdsForGroup(static_cast<Group>(g)).empty()) *GroupWeight(w, static_cast<Group>(g)) = 0;
  if (poolBuffCards.empty()) w.wBuff = 0;
  if (poolAllCards.empty()) w.wLow = 0;
  // These two accept either pool, since GrantRandomCards turns to infinity cards once no normal
  // card is left.
  if (poolAllCards.empty() && poolInfinityCards.empty()) w.wX2 = w.wX10 = 0;
  // The same condition as IsInfinityActive: the normal pool is empty and at least one infinity
  // card exists.
  if (!(poolAllCards.empty() && !poolInfinityCards.empty())) w.wInfinity = 0;
  return w;
}

bool CauldronManager::IsInfinityActive() {
  RebuildCardPoolsIfDirty();
  return poolAllCards.empty() && !poolInfinityCards.empty();
}

// Draws one outcome, counts it and grants its cards. The draw starts at total times a random value
// and subtracts weight after weight until it reaches 0 or less. With 5 for Nothing, 3 for Buff and
// 2 for Lowest, a random value of 0.6 starts at 6, drops to 1 after Nothing and to -2 at Buff, so
// Buff wins.
CauldronManager::Outcome CauldronManager::ResolveTasteOutcome() {
  const EffectiveWeightsSnapshot w = GetEffectiveWeightsAtLevel(EvaLevel());
  const float a = w.AlterWispSum();
  const float total = w.Total();
  // Written as a negated comparison so that a NaN total ends here too, just like 0. The weight
  // test in the loop is built the same way.
  if (!(total > 0)) return Outcome::None;

  // The order decides which random value leads to which outcome. Rearranging it keeps the odds but
  // changes the results of a fixed random source.
  const std::pair<Outcome, float> order[] = {
      {Outcome::Nothing, w.wNothing},        {Outcome::AWFarming, w.wAWFarming},
      {Outcome::AWFishing, w.wAWFishing},    {Outcome::AWMining, w.wAWMining},
      {Outcome::AWWoodcutting, w.wAWWoodcutting}, {Outcome::AWLooting, w.wAWLooting},
      {Outcome::AWCombat, w.wAWCombat},      {Outcome::Infinity, w.wInfinity},
      {Outcome::Buff, w.wBuff},              {Outcome::Lowest, w.wLow},
      {Outcome::EvasBlessing, w.wX2},        {Outcome::VastSurge, w.wX10},
  };
  // An outcome without weight never wins: a draw of exactly 0 goes to the first one that has
  // weight, and rounding past the end goes to the last one that has weight.
  float r = total * Random01();
  Outcome winner = Outcome::None, lastWeighted = Outcome::None;
  for (const auto& [outcome, weight] : order) {
    const bool alterWisp = outcome >= Outcome::AWFarming && outcome <= Outcome::AWCombat;
    if (alterWisp && a <= 0) continue;
    if (!(weight > 0)) continue;
    lastWeighted = outcome;
    r -= weight;
    if (r <= 0) {
      winner = outcome;
      break;
    }
  }
  if (winner == Outcome::None) winner = lastWeighted;
  if (winner == Outcome::None) return Outcome::None;

  // Counted before granting, so the stats event that AddCardCount may raise already includes this
  // outcome.
  CountOutcome(winner);
  switch (winner) {
    case Outcome::Nothing: break;
    case Outcome::AWFarming:
    case Outcome::AWFishing:
    case Outcome::AWMining:
    case Outcome::AWWoodcutting:
    case Outcome::AWLooting:
    case Outcome::AWCombat:
      // Needs the AW outcomes to stand in the order of AWResourceGroup, shifted by one. Reordering
      // either enum alone would grant cards from the wrong group.
      GrantRandomResourceCardFromGroup(static_cast<Group>(static_cast<int>(winner) - 1));
      break;
    case Outcome::Infinity: GrantRandomInfinityCards(1); break;
    case Outcome::Buff: GrantRandomCards(1, false, true); break;
    case Outcome::Lowest: GrantLowestCard(1); break;
    case Outcome::EvasBlessing: GrantRandomCards(2, false, false); break;
    case Outcome::VastSurge: GrantRandomCards(10, false, false); break;
    case Outcome::None: break;
  }
  return winner;
}

// A group outcome is counted twice, for its own group and in AlterWisp. Infinity has no outcome
// counter; its cards show up in TotalCards.
void CauldronManager::CountOutcome(Outcome outcome) {
  auto* d = SaveRoot();
  if (!d || !d->CauldronTotals) return;
  auto& t = *d->CauldronTotals;
  switch (outcome) {
    case Outcome::Nothing: Bump(t.GainedNothing); break;
    case Outcome::AWFarming: Bump(t.AlterWisp), Bump(t.AWFarming); break;
    case Outcome::AWFishing: Bump(t.AlterWisp), Bump(t.AWFishing); break;
    case Outcome::AWMining: Bump(t.AlterWisp), Bump(t.AWMining); break;
    case Outcome::AWWoodcutting: Bump(t.AlterWisp), Bump(t.AWWoodcutting); break;
    case Outcome::AWLooting: Bump(t.AlterWisp), Bump(t.AWLooting); break;
    case Outcome::AWCombat: Bump(t.AlterWisp), Bump(t.AWCombat); break;
    case Outcome::Buff: Bump(t.Buffs); break;
    case Outcome::Lowest: Bump(t.LowCards); break;
    case Outcome::EvasBlessing: Bump(t.EvasBlessing); break;
    case Outcome::VastSurge: Bump(t.VastSurge); break;
    case Outcome::Infinity:
    case Outcome::None: break;
  }
}

// A set random source replaces the engine's. Its result is clamped to 0..1 with both ends
// possible, and NaN becomes 0, so callers can index and compare without further tests.
float CauldronManager::Random01() {
  const float u = random ? random() : engine::Random::value();
  return std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
}

size_t CauldronManager::PickIndex(size_t count) {
  // Random01 can be exactly 1: with 4 entries 0.99 gives index 3, and 1 gives 4, which the min
  // brings back to 3. The count must not be 0, because count - 1 would wrap around; the callers
  // return early on an empty pool.
  const auto i = static_cast<size_t>(Random01() * static_cast<float>(count));
  return std::min(i, count - 1);
}

// ---- grants ------------------------------------------------------------------------------

void CauldronManager::GrantRandomResourceCardFromGroup(AWResourceGroup group) {
  if (auto id = PickRandomResourceCardIdByGroup(group)) {
    AddCardCount(*id, 1);
    return;
  }
  // A group with no card to give falls back to the whole resource pool.
  if (auto id = PickRandomCardId(true, false)) AddCardCount(*id, 1);
}

void CauldronManager::GrantRandomCards(int count, bool onlyAlterWisp, bool onlyBuffs) {
  for (int i = 0; i < count; ++i) {
    // Checked on each pass, because the card just granted may have reached its top tier and has to
    // leave the pool before the next draw.
    RebuildCardPoolsIfDirty();
    std::optional<std::string> id;
    // Infinity cards step in only for an unrestricted draw with an empty normal pool. A restricted
    // draw keeps to its own pool and grants nothing when that is empty.
    if (onlyAlterWisp || onlyBuffs || !poolAllCards.empty() || poolInfinityCards.empty())
      id = PickRandomCardId(onlyAlterWisp, onlyBuffs);
    else
      id = PickRandomInfinityId();
    if (id) AddCardCount(*id, 1);
  }
}

void CauldronManager::GrantLowestCard(int count) {
  // The lowest card is looked up again for each grant, so several cards spread over the lowest ids
  // instead of piling up on one.
  for (int i = 0; i < count; ++i)
    if (auto id = GetLowestCountCardId()) AddCardCount(*id, 1);
}

void CauldronManager::GrantRandomInfinityCards(int count) {
  for (int i = 0; i < count; ++i)
    if (auto id = PickRandomInfinityId()) AddCardCount(*id, 1);
}

std::optional<std::string> CauldronManager::PickRandomCardId(bool onlyAlterWisp, bool onlyBuffs) {
  RebuildCardPoolsIfDirty();
  // With both flags set, onlyAlterWisp wins. With neither, each id in the joint pool has the same
  // chance, so resources and buffs share the draws in proportion to how many ids each has there.
  const auto& pool = onlyAlterWisp ? poolAlterWispCards : onlyBuffs ? poolBuffCards : poolAllCards;
  if (pool.empty()) return std::nullopt;
  return pool[PickIndex(pool.size())];
}

std::optional<std::string> CauldronManager::PickRandomInfinityId() {
  RebuildCardPoolsIfDirty();
  if (poolInfinityCards.empty()) return std::nullopt;
  return poolInfinityCards[PickIndex(poolInfinityCards.size())];
}

std::optional<std::string> CauldronManager::PickRandomResourceCardIdByGroup(AWResourceGroup group) {
  const auto& list = BuildResourceIdsForGroup(group);
  if (list.empty()) return std::nullopt;
  return list[PickIndex(list.size())];
}

std::optional<std::string> CauldronManager::GetLowestCountCardId() {
  RebuildCardPoolsIfDirty();
  std::optional<std::string> best;
  int32_t bestCount = 0;
  for (const std::string& id : poolAllCards) {
    const int32_t c = GetCountForId(id);
    // The strict comparison keeps the first of equal counts, so ties follow the pool order with
    // resources before buffs. An id without cards counts as 0 and is therefore preferred to one
    // that has some.
    if (!best || c < bestCount) {
      best = id;
      bestCount = c;
    }
  }
  return best;
}

// Changes one count, then updates what depends on it. Tiers are read before and after, so the
// recomputation of buff effects or the disciple bonus runs only when a threshold was crossed: with
// thresholds 1, 3 and 10, a buff going from 2 to 3 cards moves from tier 1 to tier 2, while going
// from 3 to 4 triggers nothing.
void CauldronManager::AddCardCount(const std::string& id, int32_t delta) {
  auto* d = SaveRoot();
  if (!d) return;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // substr calls then cut off the 5 or 4 characters of the prefix.
  const bool isBuff = id.rfind("BUFF:", 0) == 0;
  const bool isResource = id.rfind("RES:", 0) == 0;
  const bool isInfinity = id.rfind("INF:", 0) == 0;
  int32_t tierBefore = 0, groupBefore = 0;
  if (isBuff) {
    tierBefore = GetBuffTier(id.substr(5));
    groupBefore = GetBuffsGroupTier();
  }
  const int32_t resourceTierBefore = isResource ? GetResourceTier(id.substr(4)) : 0;
  // A maxed card takes nothing more, but the method runs on, so OnCardCountChanged is still raised
  // for it. Infinity cards have no top tier.
  if (!isInfinity && IsIdMaxed(id)) delta = 0;
  if (!d->CauldronCardCounts) d->CauldronCardCounts.emplace();
  // The lookup creates the entry at 0 for the first card of an id.
  int32_t& count = (*d->CauldronCardCounts)[id];
  const int32_t before = count;
  count = SaturatingAdd(count, delta);
  delta = count - before;  // what a saturated count really took

  // By now delta is what was really added, so a maxed or saturated card raises no gain event and
  // adds nothing to the session or the totals.
  if (delta > 0) {
    sessionCardsGained = SaturatingAdd(sessionCardsGained, delta);
    OnCardGained.Raise(id, delta);
    if (ShouldEmitSessionCardsNow()) OnSessionCardsChanged.Raise(sessionCardsGained);
    if (!d->CauldronTotals) d->CauldronTotals.emplace();
    d->CauldronTotals->TotalCards = SaturatingAdd(d->CauldronTotals->TotalCards, delta);
    if (ShouldEmitStatsNow()) OnStatsChanged.Raise(GetStatsSnapshot());
  }
  // The count is already stored, so an exception from a listener is dropped to let the updates
  // below still run.
  try {
    OnCardCountChanged.Raise(id);
  } catch (...) {
  }
  if (isBuff && (GetBuffTier(id.substr(5)) != tierBefore || GetBuffsGroupTier() != groupBefore)) {
    try {
      Services::IBuffManager::Get().RecomputeActiveBuffEffects();
    } catch (...) {
    }
  }
  if (isResource && GetResourceTier(id.substr(4)) != resourceTierBefore) ApplyCollectionsDiscipleBonus();
  if (isResource || isBuff) {
    // A resource or buff card may just have reached its top tier and must then leave the pools.
    // Infinity cards stay in theirs whatever their count.
    cardPoolsDirty = true;
    DebouncedWeightsChanged();
  }
  try {
    // Runs for each kind of card, infinity cards included, and comes after the buff effects have
    // been recomputed.
    Hero::HeroStatSystem::MarkDirty(Hero::CardsDirtyMask, Hero::DirtyReason::BuffsChanged);
  } catch (...) {
  }
}

// ---- pools -------------------------------------------------------------------------------

const std::vector<InfinityCauldronStatSO*>& CauldronManager::InfinityAssets() {
  return AssetCache::GetAll<InfinityCauldronStatSO>("Infinity");
}

std::vector<Resource*> CauldronManager::CardResources() {
  std::vector<Resource*> out;
  for (Resource* r : AssetCache::GetAll<Resource>())
    if (r && !r->DisableAlterWisp) out.push_back(r);
  return out;
}

std::vector<const Buffs::BuffRecipe*> CauldronManager::UnlockedBuffRecipes() {
  std::vector<const Buffs::BuffRecipe*> out;
  const Services::IQuestService& quests = Services::IQuestService::Get();
  for (const Buffs::BuffRecipe* r : AssetCache::GetAll<Buffs::BuffRecipe>()) {
    if (!r) continue;
    // A recipe without a required quest is open from the start.
    if (!r->requiredQuest.empty() && !quests.IsQuestCompleted(r->requiredQuest.get())) continue;
    out.push_back(r);
  }
  return out;
}

std::vector<std::string> CauldronManager::UnlockedBuffNames() const {
  std::vector<std::string> names;
  for (const Buffs::BuffRecipe* r : UnlockedBuffRecipes()) names.push_back(r->name);
  return names;
}

void CauldronManager::RebuildCardPoolsIfDirty() {
  const float now = engine::Time::unscaledTime();
  // Inside the interval the flag stays set, so the rebuild is put off to a later call and callers
  // go on with the old pools. A card that was maxed in the meantime can still be drawn then;
  // AddCardCount adds 0 for it.
  if (!cardPoolsDirty || now < nextCardPoolsRebuildAllowed) return;
  cardPoolsDirty = false;
  nextCardPoolsRebuildAllowed = now + std::max(0.05f, cardPoolsRebuildMinInterval);
  poolAlterWispCards.clear();
  poolBuffCards.clear();
  poolAllCards.clear();
  poolInfinityCards.clear();
  // The group lists rest on the same unlocks and tiers as the pools, so they are dropped together
  // and refilled on demand.
  cachedGroupPools.clear();

  // Without an inventory no resource cards enter the pools; buffs and infinity cards do not depend
  // on it.
  if (const ResourceManager* inv = Inventory()) {
    for (Resource* r : CardResources()) {
      if (!inv->IsUnlocked(r) || IsResourceMaxed(r->name)) continue;
      poolAlterWispCards.push_back(ResourceCardId(r->name));
      poolAllCards.push_back(ResourceCardId(r->name));
    }
  }
  for (const std::string& buff : UnlockedBuffNames()) {
    if (IsBuffMaxed(buff)) continue;
    poolBuffCards.push_back(BuffCardId(buff));
    poolAllCards.push_back(BuffCardId(buff));
  }
  for (const InfinityCauldronStatSO* boon : InfinityAssets())
    if (boon) poolInfinityCards.push_back(InfinityCauldronStatSO::CardId(boon->stat));
}

const std::vector<std::string>& CauldronManager::BuildResourceIdsForGroup(AWResourceGroup group) {
  // Built on first request and kept until the cache is cleared, which also ends the life of the
  // returned reference. An empty list does not count as cached, so a group without cards is
  // searched again on each call.
  std::vector<std::string>& list = cachedGroupPools[group];
  if (!list.empty()) return list;
  const ResourceManager* inv = Inventory();
  for (Resource* r : CardResources()) {
    if (inv && !inv->IsUnlocked(r)) continue;
    if (GetResourceGroup(r) != group || IsResourceMaxed(r->name)) continue;
    list.push_back(ResourceCardId(r->name));
  }
  return list;
}

// ---- groups ------------------------------------------------------------------------------

CauldronManager::AWResourceGroup CauldronManager::GetResourceGroup(const Resource* res) {
  if (!res) return Group::Combat;
  using C = Resource::CauldronCategory;
  Group g = Group::Combat;
  // A category set on the resource decides at once; only Auto is worked out from the drop tables.
  switch (res->cauldronCategory) {
    case C::Farming: g = Group::Farming; break;
    case C::Fishing: g = Group::Fishing; break;
    case C::Mining: g = Group::Mining; break;
    case C::Woodcutting: g = Group::Woodcutting; break;
    case C::Looting: g = Group::Looting; break;
    case C::Auto: {
      // The scan below walks all tasks and enemies, so its result is kept per resource and reused.
      if (auto it = resourceGroupMap.find(res); it != resourceGroupMap.end()) return it->second;
      // Each matching task drop votes for the task's group and each enemy drop for Combat: three
      // drops from mining tasks against one from an enemy give Mining. On a tie the group that
      // comes first in the enum wins, and a resource that nothing drops goes to Farming.
      int tally[kGroupCount] = {};
      for (const Tasks::TaskData* t : AssetCache::GetAll<Tasks::TaskData>("Tasks")) {
        if (!t) continue;
        const auto tg = InferGroupFromTask(t);
        if (!tg) continue;
        for (const ResourceDrop& drop : t->resourceDrops)
          if (drop.resource.get() == res) ++tally[static_cast<int>(*tg)];
      }
      for (const Enemies::EnemyData* e : AssetCache::GetAll<Enemies::EnemyData>()) {
        if (!e) continue;
        for (const ResourceDrop& drop : e->resourceDrops)
          if (drop.resource.get() == res) ++tally[static_cast<int>(Group::Combat)];
      }
      g = Group::Farming;
      int best = 0;
      for (int i = 0; i < kGroupCount; ++i)
        if (tally[i] > best) {
          best = tally[i];
          g = static_cast<Group>(i);
        }
      break;
    }
    default: g = Group::Combat; break;
  }
  resourceGroupMap[res] = g;
  return g;
}

std::optional<CauldronManager::AWResourceGroup> CauldronManager::InferGroupFromTask(const Tasks::TaskData* t) {
  if (!t) return std::nullopt;
  if (const Skills::Skill* skill = t->associatedSkill.get(); skill && !skill->name.empty()) {
    const std::pair<const char*, Group> words[] = {{"Farm", Group::Farming},    {"Fish", Group::Fishing},
                                                   {"Min", Group::Mining},      {"Wood", Group::Woodcutting},
                                                   {"Loot", Group::Looting},    {"Combat", Group::Combat}};
    // The words match anywhere in the name and the first hit wins, so their order matters when a
    // name contains two of them. "Woodcutting" passes Farm, Fish and Min and matches Wood.
    for (const auto& [word, group] : words)
      if (ContainsNoCase(skill->name, word)) return group;
  }
  if (t->taskPrefab.empty()) return std::nullopt;
  const std::string cls = TaskClassName(t);
  // Used when the skill settles nothing. The search is case-sensitive here: kind "Chest" becomes
  // "OpenChestTask", which contains "Chest" and gives Looting. A task without a match stays out of
  // the tally.
  const std::pair<const char*, Group> names[] = {{"Farming", Group::Farming},
                                                 {"Fishing", Group::Fishing},
                                                 {"Mining", Group::Mining},
                                                 {"Woodcutting", Group::Woodcutting},
                                                 {"Chest", Group::Looting},
                                                 {"Loot", Group::Looting}};
  for (const auto& [word, group] : names)
    if (cls.find(word) != std::string::npos) return group;
  return std::nullopt;
}

// ---- tiers and bonuses -------------------------------------------------------------------

int32_t CauldronManager::TierFromCount(int32_t count, const std::vector<int32_t>& thresholds) {
  // The last threshold that the count reaches decides, so the table has to ascend. With 1, 5 and
  // 20 a count of 7 gives tier 2, and 0 gives tier 0.
  int32_t tier = 0;
  for (size_t i = 0; i < thresholds.size(); ++i)
    if (count >= thresholds[i]) tier = static_cast<int32_t>(i + 1);
  return tier;
}

int32_t CauldronManager::GetResourceTier(const std::string& resourceName) const {
  if (!SaveRoot() || resourceName.empty() || !config) return 0;
  return TierFromCount(GetCountForId(ResourceCardId(resourceName)), config->resourceTierThresholds);
}

int32_t CauldronManager::GetBuffTier(const std::string& buffName) const {
  if (!SaveRoot() || buffName.empty() || !config) return 0;
  return TierFromCount(GetCountForId(BuffCardId(buffName)), config->buffTierThresholds);
}

bool CauldronManager::IsResourceMaxed(const std::string& resourceName) const {
  // An empty table has no top tier. Without this test tier 0 would equal the size 0 and each
  // resource would count as maxed.
  if (!config || config->resourceTierThresholds.empty()) return false;
  return GetResourceTier(resourceName) == static_cast<int32_t>(config->resourceTierThresholds.size());
}

bool CauldronManager::IsBuffMaxed(const std::string& buffName) const {
  if (!config || config->buffTierThresholds.empty()) return false;
  return GetBuffTier(buffName) == static_cast<int32_t>(config->buffTierThresholds.size());
}

bool CauldronManager::IsIdMaxed(const std::string& id) const {
  if (id.rfind("RES:", 0) == 0) return IsResourceMaxed(id.substr(4));
  if (id.rfind("BUFF:", 0) == 0) return IsBuffMaxed(id.substr(5));
  return false;
}

// Gives the progress within the current tier. With thresholds 1, 5 and 20, a count of 11 is in
// tier 2 between 5 and 20, so the fill is 6 / 15 = 0.4. The top tier gives 1, and ids other than
// resources and buffs give 0.
float CauldronManager::GetTierFill01(const std::string& id) const {
  if (id.empty() || !config || !SaveRoot()) return 0;
  const std::vector<int32_t>* t = nullptr;
  if (id.rfind("RES:", 0) == 0) t = &config->resourceTierThresholds;
  else if (id.rfind("BUFF:", 0) == 0) t = &config->buffTierThresholds;
  if (!t || t->empty()) return 0;
  const int32_t n = GetCountForId(id);
  const int32_t k = TierFromCount(n, *t);
  if (k >= static_cast<int32_t>(t->size())) return 1;
  const double lower = k == 0 ? 0.0 : (*t)[static_cast<size_t>(k - 1)];
  const double upper = (*t)[static_cast<size_t>(k)];
  // Equal or descending neighbours would make the division below meaningless or divide by zero.
  if (lower >= upper) return 0;
  return static_cast<float>(std::clamp((n - lower) / (upper - lower), 0.0, 1.0));
}

namespace {

// Tier 1 reads entry 0, and a tier past the end reads the last entry, so a bonus table may be
// shorter than its thresholds. It needs a tier of at least 1 and a table that is not empty; the
// callers check both.
float TierEntry(const std::vector<float>& table, int32_t tier) {
  return table[static_cast<size_t>(std::min<int32_t>(tier - 1, static_cast<int32_t>(table.size()) - 1))];
}

}  // namespace

float CauldronManager::GetResourceAlterWispMultiplier(const std::string& resourceName) const {
  if (!config || config->resourcePowerBonusPerTier.empty()) return 1;
  const int32_t tier = GetResourceTier(resourceName);
  if (tier <= 0) return 1;
  // The table holds percentages: the default entry for tier 3 is 50, which makes a multiplier of
  // 1.5. A negative entry counts as 0.
  return 1 + std::max(0.0f, TierEntry(config->resourcePowerBonusPerTier, tier)) / 100.0f;
}

float CauldronManager::GetBuffCooldownReductionPercent(const std::string& buffName) const {
  if (!config || config->buffCooldownReductionPerTier.empty()) return 0;
  const int32_t tier = GetBuffTier(buffName);
  if (tier <= 0) return 0;
  return std::max(0.0f, TierEntry(config->buffCooldownReductionPerTier, tier));
}

float CauldronManager::GetBuffPowerPercent(const std::string& buffName) const {
  float own = 0;
  if (config && !config->buffPowerBonusPerTier.empty()) {
    const int32_t tier = GetBuffTier(buffName);
    if (tier >= 1) own = std::max(0.0f, TierEntry(config->buffPowerBonusPerTier, tier));
  }
  // The group part is added for any buff, even one without cards. With the default table, tier 4
  // gives 10 and a group tier of 2 adds 5, so the result is 15.
  const int32_t group = GetBuffsGroupTier();
  return own + (group > 0 ? 2.5f * static_cast<float>(group) : 0.0f);
}

int32_t CauldronManager::GetBuffsGroupTier() const {
  const std::vector<std::string> unlocked = UnlockedBuffNames();
  if (unlocked.empty()) return 0;
  int32_t lowest = std::numeric_limits<int32_t>::max();
  for (const std::string& name : unlocked) {
    const int32_t tier = GetBuffTier(name);
    // Buffs without cards are passed over instead of pulling the group down: tiers 0, 2 and 5 give
    // 2.
    if (tier > 0) lowest = std::min(lowest, tier);
  }
  // With buffs unlocked but no card for any of them the group stands at tier 1; 0 is kept for
  // having no unlocked buff at all.
  return lowest == std::numeric_limits<int32_t>::max() ? 1 : lowest;
}

float CauldronManager::GetInfinityValueFor(Hero::HeroStatMapping mapping, bool& isPercent) const {
  isPercent = false;
  float value = 0;
  for (const InfinityCauldronStatSO* boon : InfinityAssets()) {
    if (!boon || boon->stat != mapping) continue;
    if (boon->isPercent) isPercent = true;
    const int32_t c = GetCountForId(InfinityCauldronStatSO::CardId(boon->stat));
    // Growth is count to the power of the exponent: 16 cards at 0.5 give 4. The card id comes from
    // the stat, so several assets for one stat share a single count and their values add up.
    if (c > 0) value += std::pow(static_cast<float>(c), boon->exponent);
  }
  return value;
}

// ---- the collections bonus ---------------------------------------------------------------

int32_t CauldronManager::GetCollectionsSectionTier(AWResourceGroup group) {
  const ResourceManager* inv = Inventory();
  if (!inv) return 0;
  int32_t lowest = 0;
  for (Resource* r : CardResources()) {
    if (!inv->IsUnlocked(r) || GetResourceGroup(r) != group) continue;
    // Unlike the buffs' group tier, a resource without cards counts as tier 1 here, so tiers 0, 3
    // and 4 give 1. That leaves 0 free to mean that the section has no unlocked resource.
    const int32_t tier = std::max<int32_t>(1, GetResourceTier(r->name));
    lowest = lowest == 0 ? tier : std::min(lowest, tier);
  }
  return lowest;
}

float CauldronManager::ComputeCollectionsDiscipleBonus() {
  int32_t sum = 0;
  for (int g = 0; g < kGroupCount; ++g) sum += GetCollectionsSectionTier(static_cast<AWResourceGroup>(g));
  // Each tier is worth 0.001: section tiers that add up to 12 give 0.012.
  return static_cast<float>(std::max(0, sum)) * 0.001f;
}

void CauldronManager::ApplyCollectionsDiscipleBonus(bool force) {
  if (!SaveRoot()) return;
  const float bonus = ComputeCollectionsDiscipleBonus();
  Harrowick::SaveData::StaticReferences::SetDisciplePercentCollectionsBonus(bonus);
  // The shared value has been written by now in either case; only the event depends on a change or
  // on force. Comparing floats exactly works because the same tier sum gives the same product.
  if (!force && bonus == appliedCollectionsBonus_) return;
  appliedCollectionsBonus_ = bonus;
  OnCollectionsBonusApplied.Raise();
}

}  // namespace Dunmarrow::Upgrades
