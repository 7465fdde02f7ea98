/*
 * Keeps a kill count per enemy type in memory and copies it to and from the save root. Awake fills
 * the map and hooks the save and load events; from then on kills change just the map, and the save
 * data sees them when SaveState runs. Reveal level and damage multiplier are not stored but worked
 * out from the count on each call.
 */
#include "actors/enemies/EnemyKillTracker.h"

#include <algorithm>

#include "engine/content/ContentDatabase.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "actors/enemies/EnemyData.h"

namespace Dunmarrow::Stats {

// The handlers check a weak handle before using this, so an event that comes after the component's
// life has ended does nothing.
void EnemyKillTracker::Awake() {
  instance_ = this;
  life_ = life();
  LoadState();
  std::weak_ptr<int> alive = life();
  saveToken_ = Harrowick::EventHandler::OnSaveData.Subscribe([this, alive] { if (!alive.expired()) SaveState(); }, this);
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] { if (!alive.expired()) LoadState(); }, this);
}

void EnemyKillTracker::OnDestroy() {
  // A later tracker may have taken over the shared pointer in its own Awake; then it must stay,
  // and just this one's subscriptions go.
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
  }
  Harrowick::EventHandler::OnSaveData.Unsubscribe(saveToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  saveToken_ = loadToken_ = 0;
}

void EnemyKillTracker::RegisterKill(const Enemies::EnemyData* stats) {
  if (!stats) return;
  // Counted before the event is raised, so a listener that asks for GetKills already gets the new
  // total.
  kills_[stats] += 1.0;
  OnKillRegistered.Raise(stats);
}

double EnemyKillTracker::GetKills(const Enemies::EnemyData* stats) const {
  if (!stats) return 0;
  auto it = kills_.find(stats);
  return it == kills_.end() ? 0.0 : it->second;
}

// Thresholds count when reached, not just when passed: 99 kills give level 1, 100 give level 2.
int EnemyKillTracker::RevealLevelFor(double kills) {
  int level = 0;
  for (int t : Thresholds)
    if (kills >= t) ++level;
  return level;
}

// Levels up to 4 add 0.25 each and later ones 0.5: level 4 gives 2.0, level 5 gives 2.5 and level
// 6 gives 3.0.
float EnemyKillTracker::DamageMultiplierFor(int level) {
  return 1.0f + 0.25f * static_cast<float>(std::min(level, 4)) + 0.5f * static_cast<float>(std::max(0, level - 4));
}

int EnemyKillTracker::GetRevealLevel(const Enemies::EnemyData* stats) const { return RevealLevelFor(GetKills(stats)); }

float EnemyKillTracker::GetDamageMultiplier(const Enemies::EnemyData* stats) const {
  return DamageMultiplierFor(GetRevealLevel(stats));
}

void EnemyKillTracker::LoadState() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  auto& stored = root->saveData.EnemyKills;
  if (!stored) stored.emplace();
  kills_.clear();
  // Each loaded type gets an entry, at 0 if the save lacks its name, so Kills() also lists types
  // not yet killed.
  for (const Enemies::EnemyData* type : engine::ContentDatabase::LoadAll<Enemies::EnemyData>("")) {
    auto it = stored->find(type->name);
    double count = it == stored->end() ? 0.0 : it->second;
    // A damaged count must not turn into a bestiary full of negative or endless kills.
    if (!(count >= 0) || count > 1e300) count = 0;
    kills_[type] = count;
  }
}

// Pointers mean nothing in a save, so the counts go out under asset names, and the new map
// replaces the stored one whole.
void EnemyKillTracker::SaveState() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  std::map<std::string, double> out;
  for (const auto& [type, count] : kills_)
    if (type) out[type->name] = count;
  root->saveData.EnemyKills = std::move(out);
}

}  // namespace Dunmarrow::Stats
