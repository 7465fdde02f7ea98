/*
 * Turns recipes into running buffs and lets the rest of the game read their combined effects. A
 * cast passes CanActivate, then PurchaseBuff copies the recipe's current effects and end
 * conditions into the active list, which the effect sums read. Timed buffs end in Tick and
 * distance buffs in UpdateDistance, and both leave through RemoveBuffAt, which also decides
 * whether a cooldown starts. Slot assignments and auto-cast switches live twice, in memory and in
 * the save, so code that changes one must write the other. Loops that remove buffs run from the
 * back, because each removal shifts the entries behind it.
 */
#include "progression/buffs/BuffManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/AssetCache.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/wisps/WispController.h"
#include "actors/wisps/WispManager.h"
#include "progression/buffs/BuffRecipe.h"
#include "world/services/IRunLoop.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::Buffs {

using Services::BuffEffect;
using Services::BuffEffectType;

namespace {

// Stands for "never" on the axis a buff does not use: a distance buff has infinite time left, a
// timed buff an infinite end distance.
constexpr float kInf = std::numeric_limits<float>::infinity();

Harrowick::SaveData::GameData* Save() {
  auto* o = Harrowick::Oracle::oracle;
  return o ? &o->saveData : nullptr;
}

Stats::GameplayStatTracker* Tracker() { return Stats::GameplayStatTracker::Instance(); }

// Decides when a recipe's cooldown begins: at the cast if this is true, otherwise when the buff
// ends. PurchaseBuff and RemoveBuffAt must both ask it, or a cooldown would start twice or not at
// all.
bool MovesReapDistance(const std::vector<BuffEffect>& effects) {
  return std::any_of(effects.begin(), effects.end(), [](const BuffEffect& e) {
    return e.type == BuffEffectType::MaxDistancePercent || e.type == BuffEffectType::MaxDistanceIncrease;
  });
}

bool InRange(int slot) { return slot >= 0 && slot < BuffManager::SlotCount; }

}  // namespace

void BuffManager::Awake() {
  Singleton::Awake();
  // A second manager stops here, before it subscribes or registers as the service. OnDestroy reads
  // the flag set below, so such a duplicate does not unregister the real one.
  if (Instance() != this) return;
  isInstance_ = true;
  Services::IBuffManager::SetInstance(this);
  ClearActiveBuffs(false);
  // A world torn down without destroy hooks leaves these behind; they then do nothing.
  std::weak_ptr<int> alive = life();
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) LoadSlots();
      },
      this);
  // Running buffs and cooldowns belong to the slot being left: a switch, a wipe or an import
  // starts without them.
  resetToken_ = Harrowick::EventHandler::OnResetData.Subscribe(
      [this, alive] {
        if (alive.expired()) return;
        ClearActiveBuffs(false);
        ResetCooldowns();
      },
      this);
}

void BuffManager::Start() {
  // The first load waits a frame rather than running inside Start; later loads come through
  // OnLoadData.
  Utilities::CoroutineUtils::RunNextFrame(this, [this] { LoadSlots(); }, 1);
}

void BuffManager::Update() { Tick(engine::Time::deltaTime()); }

void BuffManager::OnDestroy() {
  Singleton::OnDestroy();
  if (!isInstance_) return;
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnResetData.Unsubscribe(resetToken_);
  Services::IBuffManager::ClearInstance(this);
}

// At least one slot is open, even without a save or with a stored count of 0. A stored 7 reads as
// 5, so callers can use the result as a loop bound.
int BuffManager::UnlockedSlots() const {
  const auto* data = Save();
  if (!data) return 1;
  return data->UnlockedBuffSlots <= 0 ? 1 : std::min(data->UnlockedBuffSlots, SlotCount);
}

// Unlike the cast slots, auto slots may be zero.
int BuffManager::UnlockedAutoSlots() const {
  const auto* data = Save();
  if (!data) return 0;
  return std::clamp(data->UnlockedAutoBuffSlots, 0, SlotCount);
}

const std::vector<BuffRecipe*>& BuffManager::Recipes() {
  // An empty result is not kept as final: the next call asks the asset cache again.
  if (cachedRecipes_.empty()) cachedRecipes_ = Harrowick::Utilities::AssetCache::GetAll<BuffRecipe>("Buffs");
  return cachedRecipes_;
}

// ---- Effect sums ----

float BuffManager::Sum(BuffEffectType type) const {
  // Percentages add up across buffs and do not compound: +20 and +30 give 50, so the multiplier is
  // 1.5 and not 1.2 * 1.3 = 1.56.
  float s = 0;
  for (const auto& b : activeBuffs_)
    for (const auto& e : b.effects)
      if (e.type == type) s += e.value;
  return s;
}

float BuffManager::MoveSpeedMultiplier() const { return 1 + Sum(BuffEffectType::MoveSpeedPercent) / 100; }
float BuffManager::DamageMultiplier() const { return 1 + Sum(BuffEffectType::DamagePercent) / 100; }
float BuffManager::DefenseMultiplier() const { return 1 + Sum(BuffEffectType::DefensePercent) / 100; }
float BuffManager::AttackSpeedMultiplier() const { return 1 + Sum(BuffEffectType::AttackSpeedPercent) / 100; }
float BuffManager::TaskSpeedMultiplier() const { return 1 + Sum(BuffEffectType::TaskSpeedPercent) / 100; }
float BuffManager::HealthRegenPercent() const { return Sum(BuffEffectType::HealthRegenPercent); }
float BuffManager::CritChancePercent() const { return Sum(BuffEffectType::CritChancePercent); }
float BuffManager::MaxDistanceMultiplier() const { return 1 + Sum(BuffEffectType::MaxDistancePercent) / 100; }
float BuffManager::MaxDistanceFlatBonus() const { return Sum(BuffEffectType::MaxDistanceIncrease); }

// A value of about 1 counts as 100 percent and other positive values as plain percentages. Effects
// of 1 and 50 add up to 150, so the multiplier is 2.5. Zero and negative values are ignored.
float BuffManager::ResourceGainMultiplier() const {
  float s = 0;
  for (const auto& b : activeBuffs_)
    for (const auto& e : b.effects)
      if (e.type == BuffEffectType::ResourceMultiplier && e.value > 0)
        s += engine::Mathf::Approximately(e.value, 1.0f) ? 100.0f : e.value;
  return 1 + s / 100;
}

bool BuffManager::InstantTaskBuffActive() const {
  for (const auto& b : activeBuffs_)
    for (const auto& e : b.effects)
      if (e.type == BuffEffectType::InstantTasks && e.value > 0) return true;
  return false;
}

std::vector<BuffEffect> BuffManager::ActiveEffects() const {
  std::vector<BuffEffect> out;
  for (const auto& b : activeBuffs_) out.insert(out.end(), b.effects.begin(), b.effects.end());
  return out;
}

std::string BuffManager::BuffName(const BuffRecipe* recipe) const { return recipe ? recipe->GetDisplayName() : std::string(); }

// ---- Slots ----

bool BuffManager::IsSlotUnlocked(int slot) const { return InRange(slot) && slot < UnlockedSlots(); }
bool BuffManager::IsAutoSlotUnlocked(int slot) const { return InRange(slot) && slot < UnlockedAutoSlots(); }
const BuffRecipe* BuffManager::GetAssigned(int slot) const {
  return InRange(slot) ? slotAssignments_[static_cast<size_t>(slot)] : nullptr;
}
// A switch that is on has no effect while its auto slot is locked.
bool BuffManager::IsSlotAutoCasting(int slot) const {
  return IsAutoSlotUnlocked(slot) && autoCastSlots_[static_cast<size_t>(slot)];
}

// Moves a recipe into a slot, or empties the slot when the recipe is null. Auto-cast switches
// belong to the slot and do not travel with the recipe. Without save data only the assignment in
// memory changes.
void BuffManager::AssignBuff(int slot, const BuffRecipe* recipe) {
  if (!IsSlotUnlocked(slot)) return;
  auto* data = Save();
  auto writeName = [&](int i, const BuffRecipe* r) {
    if (!data) return;
    auto& names = data->BuffSlots;
    if (!names) names.emplace();
    while (names->size() < static_cast<size_t>(SlotCount)) names->push_back(std::nullopt);
    (*names)[static_cast<size_t>(i)] = r ? std::optional<std::string>(r->name) : std::nullopt;
  };
  // A recipe may sit in one slot only, so its old place is emptied first. Clearing before setting
  // also makes it harmless to assign a recipe to the slot it already holds.
  if (recipe)
    for (int i = 0; i < SlotCount; ++i)
      if (slotAssignments_[static_cast<size_t>(i)] == recipe) {
        slotAssignments_[static_cast<size_t>(i)] = nullptr;
        writeName(i, nullptr);
      }
  slotAssignments_[static_cast<size_t>(slot)] = recipe;
  writeName(slot, recipe);
}

void BuffManager::ToggleSlotAutoCast(int slot) {
  if (!IsAutoSlotUnlocked(slot)) return;
  // This is a reference into the array, so the flip changes the live switch before the same value
  // goes to the save.
  bool& on = autoCastSlots_[static_cast<size_t>(slot)];
  on = !on;
  Harrowick::SaveData::StaticReferences::SetAutoBuffSlot(slot, on);
}

bool BuffManager::ActivateSlot(int slot) {
  if (!IsSlotUnlocked(slot)) return false;
  const BuffRecipe* r = GetAssigned(slot);
  if (!r || !CanActivate(r)) return false;
  return PurchaseBuff(r, false);
}

void BuffManager::UnlockSlots(int count) {
  auto* data = Save();
  if (count <= 0 || !data) return;
  // The stored count stays within 1 to 5: 4 open slots plus 3 more store 5.
  data->UnlockedBuffSlots = std::clamp(data->UnlockedBuffSlots + count, 1, SlotCount);
}

void BuffManager::UnlockAutoSlots(int count) {
  auto* data = Save();
  if (count <= 0 || !data) return;
  // Clamping the old count first keeps the loop below on the newly opened slots. With 1 open and 2
  // added, slots 1 and 2 are switched on and slot 0 keeps the player's choice.
  const int before = std::clamp(data->UnlockedAutoBuffSlots, 0, SlotCount);
  const int after = std::clamp(before + count, 0, SlotCount);
  data->UnlockedAutoBuffSlots = after;
  auto& switches = data->AutoBuffSlots;
  if (!switches) switches.emplace();
  while (switches->size() < static_cast<size_t>(SlotCount)) switches->push_back(false);
  for (int i = before; i < after; ++i) {
    autoCastSlots_[static_cast<size_t>(i)] = true;
    Harrowick::SaveData::StaticReferences::SetAutoBuffSlot(i, true);
  }
}

// ---- Casting ----

float BuffManager::EndDistance(const BuffRecipe* recipe) {
  // A fraction of 0.5 with a longest run of 400 ends at 200. The floor of 1 keeps a first run,
  // with no record yet, from putting the end at 0.
  const auto* tracker = Tracker();
  if (!recipe || !recipe->IsDistance() || !tracker) return kInf;
  return recipe->GetDuration() * std::max(1.0f, tracker->LongestRun);
}

bool BuffManager::CanActivate(const BuffRecipe* recipe) const {
  if (!recipe) return false;
  // Running distance buffs report infinite time left, so this line blocks them as well as timed
  // ones.
  if (GetRemaining(recipe) > 0) return false;
  if (auto it = cooldowns_.find(recipe); it != cooldowns_.end() && it->second > 0) return false;
  if (!recipe->Unlocked()) return false;
  // A distance buff cast beyond its own end would be removed by the next distance update, so the
  // cast is refused. Reaching the end exactly already counts as beyond it.
  if (recipe->IsDistance())
    if (const auto* tracker = Tracker(); tracker && tracker->CurrentRunDistance >= EndDistance(recipe)) return false;
  return true;
}

bool BuffManager::PurchaseBuff(const BuffRecipe* recipe, bool isAuto) {
  if (!CanActivate(recipe)) return false;
  // Catches a buff that is still listed with no time left, which the check for remaining time
  // above 0 lets through. This keeps one entry per recipe.
  for (const auto& b : activeBuffs_)
    if (b.recipe == recipe) return false;
  // The cast is counted and announced before the buff joins the list, so listeners do not yet find
  // it among the active buffs.
  if (auto* tracker = Tracker()) tracker->AddBuffCast();
  OnBuffCast.Raise(recipe, isAuto);

  ActiveBuff buff;
  buff.recipe = recipe;
  buff.effects = recipe->GetAggregatedEffects();
  // Exactly one of the two end conditions is normally finite. Both are fixed at the cast: a
  // longest run that grows later does not move the end of a running buff.
  buff.remaining = recipe->IsDistance() ? kInf : recipe->GetDuration();
  buff.expireAtDistance = EndDistance(recipe);
  activeBuffs_.push_back(std::move(buff));
  // Later lines go through the index, since a reference into the vector would dangle if it
  // reallocated.
  const size_t index = activeBuffs_.size() - 1;
  MarkStats();
  // Buffs that move the reap distance rest from the cast on.
  if (MovesReapDistance(activeBuffs_[index].effects)) cooldowns_[recipe] = recipe->GetCooldown();
  Harrowick::SaveData::StaticReferences::NotifyAutoBuffChanged();

  const int wisps = recipe->GetWispCount();
  if (recipe->wispConfig && wisps > 0) {
    // The Wisps of a distance buff live as long as the buff.
    auto made = Hero::WispManager::SpawnWisps(&*recipe->wispConfig, activeBuffs_[index].remaining, {}, false, wisps);
    // The Wisp and its spawn time are added together, so equal indexes in the two lists belong to
    // the same Wisp. DestroyWisps relies on this.
    for (auto* w : made)
      if (w) {
        activeBuffs_[index].wisps.emplace_back(w);
        activeBuffs_[index].wispSpawnTimes.push_back(w->SpawnTime());
      }
  }
  return true;
}

// Gives 0 for a recipe that is not running and infinity for a running distance buff, so display
// code must handle both.
float BuffManager::GetRemaining(const BuffRecipe* recipe) const {
  for (const auto& b : activeBuffs_)
    if (b.recipe == recipe) return b.remaining;
  return 0;
}

float BuffManager::GetCooldownRemaining(const BuffRecipe* recipe) const {
  auto it = cooldowns_.find(recipe);
  return it != cooldowns_.end() && it->second >= 0 ? it->second : 0;
}

// ---- Ending ----

void BuffManager::DestroyWisps(ActiveBuff& buff) {
  for (size_t i = 0; i < buff.wisps.size(); ++i) {
    Hero::WispController* w = buff.wisps[i].get();
    // Wisps that are gone or already inactive need no release.
    if (!w || !w->gameObject()->activeInHierarchy()) continue;
    // Wisps are pooled, so a live reference may now serve another summons. A different spawn time
    // shows that, and the Wisp is left alone.
    if (i < buff.wispSpawnTimes.size() && w->SpawnTime() != buff.wispSpawnTimes[i]) continue;
    // A Wisp that accepts the deferral is not released here; the others go at once.
    if (!w->TryDeferExpiration()) w->Release();
  }
  buff.wisps.clear();
  buff.wispSpawnTimes.clear();
}

void BuffManager::RemoveBuffAt(size_t index, bool startCooldown) {
  if (index >= activeBuffs_.size()) return;
  // The entry is moved out because its recipe and effects are still needed after the erase.
  ActiveBuff buff = std::move(activeBuffs_[index]);
  DestroyWisps(buff);
  activeBuffs_.erase(activeBuffs_.begin() + static_cast<std::ptrdiff_t>(index));
  // Reap-distance buffs have been resting since the cast. Setting the cooldown again here would
  // make them wait the full time once more.
  if (startCooldown && buff.recipe && !MovesReapDistance(buff.effects))
    cooldowns_[buff.recipe] = buff.recipe->GetCooldown();
  Harrowick::SaveData::StaticReferences::NotifyAutoBuffChanged();
  MarkStats();
}

void BuffManager::MarkStats() { Hero::HeroStatSystem::MarkDirty(Hero::BuffsDirtyMask, Hero::DirtyReason::BuffsChanged); }

void BuffManager::ClearActiveBuffs(bool startCooldowns) {
  for (size_t i = activeBuffs_.size(); i-- > 0;) RemoveBuffAt(i, startCooldowns);
}

void BuffManager::ResetCooldowns() { cooldowns_.clear(); }

void BuffManager::UpdateDistance(float heroX) {
  for (size_t i = activeBuffs_.size(); i-- > 0;) {
    const ActiveBuff& b = activeBuffs_[i];
    // A distance buff that reaches its end starts no cooldown here, though one that moves the reap
    // distance still carries the cooldown from its cast. Timed buffs have an infinite end and are
    // not reached by a finite position.
    if (b.expireAtDistance <= heroX) RemoveBuffAt(i, !(b.recipe && b.recipe->IsDistance()));
  }
}

void BuffManager::ClearActiveBuffsForRetreat(float runDuration) {
  for (size_t i = activeBuffs_.size(); i-- > 0;) {
    const ActiveBuff& b = activeBuffs_[i];
    // The run counts as rest already served. After a run of 90 seconds a recipe with a 60 second
    // cooldown is ready at once, while one with 120 seconds starts its full cooldown.
    RemoveBuffAt(i, !(b.recipe && runDuration >= b.recipe->GetCooldown()));
  }
  ClearCooldownsIfRunLongerThan(runDuration);
}

void BuffManager::ClearCooldownsIfRunLongerThan(float runDuration) {
  // Written as a negation so that NaN is turned away along with zero and negative durations.
  if (!(runDuration > 0)) return;
  for (auto it = cooldowns_.begin(); it != cooldowns_.end();) {
    // Compares the recipe's full cooldown and not the time left, so an entry with one second to go
    // still stays if the run was too short.
    if (it->first && it->first->GetCooldown() <= runDuration)
      it = cooldowns_.erase(it);
    else
      ++it;
  }
}

// Brings running buffs up to date after upgrades or cauldron power change. Only the effects are
// renewed; time left, end distance and Wisps stay as they were at the cast.
void BuffManager::RecomputeActiveBuffEffects() {
  for (auto& b : activeBuffs_)
    if (b.recipe) b.effects = b.recipe->GetAggregatedEffects();
  MarkStats();
}

// ---- Every frame ----

void BuffManager::Tick(float dt) {
  if (ticking_ && dt > 0) {
    bool ended = false;
    for (size_t i = activeBuffs_.size(); i-- > 0;) {
      // Infinity minus dt is still infinity, so distance buffs pass through this countdown
      // untouched.
      activeBuffs_[i].remaining -= dt;
      if (activeBuffs_[i].remaining <= 0) {
        RemoveBuffAt(i, true);
        ended = true;
      }
    }
    if (ended) MarkStats();
    // This runs after the buffs have ended, so a cooldown started above already loses dt in the
    // same frame. Entries that reach zero are erased, which keeps the map to recipes that are
    // really resting.
    for (auto it = cooldowns_.begin(); it != cooldowns_.end();) {
      it->second -= dt;
      if (it->second <= 0)
        it = cooldowns_.erase(it);
      else
        ++it;
    }
  }
  // Coming last, auto-cast can use a recipe whose cooldown ran out this very frame. It is not held
  // back by a pause of the timers.
  AutoCastBuffs();
}

bool BuffManager::HeroCanAutoCast() {
  const auto* tracker = Tracker();
  if (!tracker || !tracker->RunInProgress) return false;
  const Services::IRunLoop& run = Services::IRunLoop::Get();
  if (run.HeroDead() || run.DeathWindowShown()) return false;
  // A missing health component does not block casting; only one that reports the hero as fallen
  // does.
  if (const Hero::HeroHealth* health = Hero::HeroHealth::Instance(); health && !health->IsAlive()) return false;
  return true;
}

void BuffManager::AutoCastBuffs() {
  if (!HeroCanAutoCast()) return;
  // A slot must be open for both casting and auto-casting: 3 slots and 5 auto slots give slots 0
  // to 2. Lower slots are tried first.
  const int limit = std::min(UnlockedSlots(), UnlockedAutoSlots());
  for (int slot = 0; slot < limit; ++slot) {
    const BuffRecipe* r = slotAssignments_[static_cast<size_t>(slot)];
    if (autoCastSlots_[static_cast<size_t>(slot)] && r && CanActivate(r)) PurchaseBuff(r, true);
  }
}

void BuffManager::LoadSlots() {
  auto* data = Save();
  if (!data) return;
  // Missing or short lists in the save are filled up to five entries, so the loop below can index
  // them directly.
  auto& names = data->BuffSlots;
  if (!names) names.emplace();
  while (names->size() < static_cast<size_t>(SlotCount)) names->push_back(std::nullopt);
  auto& switches = data->AutoBuffSlots;
  if (!switches) switches.emplace();
  while (switches->size() < static_cast<size_t>(SlotCount)) switches->push_back(false);
  const auto& recipes = Recipes();
  for (int slot = 0; slot < SlotCount; ++slot) {
    const auto i = static_cast<size_t>(slot);
    // Starts from empty, so a name that no recipe carries leaves the slot free instead of keeping
    // the previous save's recipe. The saved name itself is not erased.
    slotAssignments_[i] = nullptr;
    const auto& saved = (*names)[i];
    if (saved && !saved->empty())
      for (const BuffRecipe* r : recipes)
        if (r && r->name == *saved) {
          slotAssignments_[i] = r;
          break;
        }
    // Every switch comes from the loaded save, so a slot switch never carries the other
    // slot's switches over.
    autoCastSlots_[i] = (*switches)[i];
  }
}

}  // namespace Dunmarrow::Buffs
