/*
 * Runs one resource's production: Tick turns time into cycles, cycles add to the stored amount,
 * and CollectResources moves that amount into the inventory. Configure sets the rate and then
 * loads the save record, which also pays out the time since it was written. The setup flag governs
 * the whole life cycle: only LoadState sets it, and without it ticking, collecting and saving do
 * nothing. Retire and ResetState clear it so that amounts from one save cannot be written into
 * another.
 */
#include "quests/disciples/DiscipleGenerator.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/storage/Clock.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"

namespace Dunmarrow::Quests {

namespace {

Harrowick::SaveData::GameData* SaveRoot() {
  return Harrowick::Oracle::oracle ? &Harrowick::Oracle::oracle->saveData : nullptr;
}

// A damaged save may hold anything: amounts below 0 or not numbers read as 0.
double Sane(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

}  // namespace

double DiscipleGenerator::NowSeconds() {
  return std::chrono::duration<double>(engine::Clock::UtcNow().time_since_epoch()).count();
}

void DiscipleGenerator::Awake() {
  saveToken_ = Harrowick::EventHandler::OnSaveData.Subscribe([this] { SaveState(); }, this);
  // The manager rebuilds every generator one frame after a load, with the rates of the save
  // just loaded; until then this one holds nothing of the new save.
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this] { Retire(); }, this);
  resetToken_ = Harrowick::EventHandler::OnResetData.Subscribe([this] { ResetState(); }, this);
}

void DiscipleGenerator::OnEnable() {
  // Does nothing before Configure has given a resource. A generator that was merely disabled is
  // still set up and carries on with its live state.
  if (!setup && resource) LoadState();
}

void DiscipleGenerator::OnDisable() { SaveState(); }

// The hub outlives every scene, also a world freed without its destroy hooks.
DiscipleGenerator::~DiscipleGenerator() { OnDestroy(); }

void DiscipleGenerator::OnDestroy() {
  Harrowick::EventHandler::OnSaveData.Unsubscribe(saveToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnResetData.Unsubscribe(resetToken_);
  // The destructor calls this again after a regular destroy; zeroed tokens keep it from
  // unsubscribing an old token twice.
  saveToken_ = loadToken_ = resetToken_ = 0;
}

void DiscipleGenerator::Configure(Upgrades::Resource* res, double rate) {
  resource = res;
  // The rate must be set before LoadState, since offline progress needs the cycle length and
  // amount. An inactive object loads later, in OnEnable.
  UpdateRate(rate);
  if (gameObject() && gameObject()->activeInHierarchy()) LoadState();
}

// 20 a minute gives one unit every 3 s; 150 a minute gives 2.5 units every second. Progress is
// left alone: with 5 s done, a change to a 2 s cycle makes the next Tick pay two cycles and keep
// about 1 s.
void DiscipleGenerator::UpdateRate(double rate) {
  ratePerMinute = std::isfinite(rate) ? rate : 0.0;
  if (!(ratePerMinute > 0)) {
    interval_ = 0;
    cycleAmount_ = 0;
  } else if (ratePerMinute <= 60) {
    interval_ = static_cast<float>(60.0 / ratePerMinute);
    cycleAmount_ = 1;
  } else {
    interval_ = 1;
    cycleAmount_ = ratePerMinute / 60.0;
  }
}

void DiscipleGenerator::Tick(float deltaTime) {
  if (!setup || !(interval_ > 0) || !resource) return;
  progress_ += deltaTime;
  // A long frame can finish several cycles: 1.5 s of progress plus 3 s at a 2 s interval pays two
  // and leaves 0.5 s.
  while (progress_ >= interval_) {
    progress_ -= interval_;
    stored += cycleAmount_;
  }
}

void DiscipleGenerator::LoadState() {
  auto* d = SaveRoot();
  if (!d || !resource) return;
  // Set before the early returns below, so a disciple without a record starts from zero and can
  // still produce and save.
  setup = true;
  stored = 0;
  progress_ = 0;
  totalCollected = 0;
  if (!d->Disciples) d->Disciples.emplace();
  auto it = d->Disciples->find(resource->name);
  if (it == d->Disciples->end() || !it->second) return;
  const auto& record = *it->second;
  if (record.StoredResources)
    if (auto s = record.StoredResources->find(resource->name); s != record.StoredResources->end()) stored = Sane(s->second);
  if (record.TotalCollected)
    if (auto t = record.TotalCollected->find(resource->name); t != record.TotalCollected->end())
      totalCollected = Sane(t->second);
  progress_ = static_cast<float>(Sane(record.Progress));
  // A record that never stamped its time has no absence to catch up (not the time since 1970).
  if (!(record.LastGenerationTime > 0) || !std::isfinite(record.LastGenerationTime)) return;
  const double elapsed = NowSeconds() - record.LastGenerationTime;
  // A clock set back gives a negative span and adds nothing.
  if (elapsed > 0) ApplyOfflineProgress(elapsed);
}

void DiscipleGenerator::ApplyOfflineProgress(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds) || !setup || !(interval_ > 0) || !resource) return;
  const double s = static_cast<double>(progress_) + seconds;
  // With a 3 s cycle, 1 s of progress and 3600 s away, 3601 / 3 gives 1200 whole cycles and leaves
  // 1 s. The division replaces a loop that would grow with the absence.
  const double n = std::floor(s / interval_);
  stored += n * cycleAmount_;
  progress_ = static_cast<float>(std::max(0.0, s - n * interval_));
  // The float cycle length may round the remainder up to a whole cycle; it stays below one.
  if (progress_ >= interval_) progress_ = 0;
}

void DiscipleGenerator::SaveState() {
  auto* d = SaveRoot();
  if (!setup || !d || !resource) return;
  if (!d->Disciples) d->Disciples.emplace();
  Harrowick::SaveData::GameData::DiscipleGenerationRecord record;
  (*record.StoredResources)[resource->name] = stored;
  (*record.TotalCollected)[resource->name] = totalCollected;
  record.Progress = progress_;
  // Each write stamps the current time, so the next load pays out only what came after it.
  record.LastGenerationTime = NowSeconds();
  (*d->Disciples)[resource->name] = record;
}

void DiscipleGenerator::ResetState() {
  progress_ = 0;
  stored = 0;
  totalCollected = 0;
  // Nothing of the save being replaced may be written into the next one.
  setup = false;
}

// Resource and rate stay, but nothing is produced or written until LoadState runs again.
void DiscipleGenerator::Retire() {
  setup = false;
  stored = 0;
  totalCollected = 0;
  progress_ = 0;
}

void DiscipleGenerator::CollectResources(bool triggerSave) {
  if (!setup || !(stored > 0)) return;
  if (!resourceManager) resourceManager = Upgrades::ResourceManager::Instance();
  Upgrades::ResourceManager* inv = resourceManager.get();
  // Without an inventory the stored amount stays for a later attempt.
  if (!inv) return;
  const double amount = stored;
  inv->Add(resource, amount, false, false, false);
  totalCollected += amount;
  stored = 0;
  // The record is written with the stored amount at 0 before any save is asked for, so the same
  // units are not paid out again on load.
  SaveState();
  if (!triggerSave) return;
  // By now the inventory and the record are both updated, so a failed save is logged and the
  // collection stands.
  try {
    Harrowick::EventHandler::SaveData();
  } catch (const std::exception& e) {
    engine::Log::Error("SaveData after disciple collect failed: {0}", e.what());
  } catch (...) {
    engine::Log::Error("SaveData after disciple collect failed: {0}", "unknown error");
  }
}

double DiscipleGenerator::GetStoredAmount(const Upgrades::Resource* r) const { return r && r == resource ? stored : 0; }

double DiscipleGenerator::GetTotalCollected(const Upgrades::Resource* r) const {
  return r && r == resource ? totalCollected : 0;
}

// Grants one cycle's amount without touching progress; an idle generator adds 0.
void DiscipleGenerator::AddCycle() { stored += cycleAmount_; }

}  // namespace Dunmarrow::Quests
