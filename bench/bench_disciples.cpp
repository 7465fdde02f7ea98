// The disciples' catch-up for time away: every earned resource's disciple busy, their records
// written a while ago, and the load that turns the absence into waiting resources. The cost is
// reported as a share of a 60 Hz frame; an hour, 30 days and a year away cost the same.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <chrono>
#include <filesystem>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/storage/Clock.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "gear/GearContent.h"
#include "progression/ProgressionContent.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"

namespace {

using Dunmarrow::Quests::DiscipleGenerationManager;
using Dunmarrow::Quests::DiscipleGenerator;
using Clock = std::chrono::steady_clock;
constexpr double kNow = 1.8e9;

struct World {
  DiscipleGenerationManager* manager = nullptr;
  Harrowick::Oracle* root = nullptr;
};

World& Shared() {
  static World w = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Runtime::Reset();
    engine::Sprites::RegisterContentTypes();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Dunmarrow::Progression::RegisterContentTypes();
    Dunmarrow::Gear::GearContent::RegisterContentTypes();
    engine::Clock::SetFixed(std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<int64_t>(kNow))));
    World made;
    {
      engine::ActivationBatch batch;
      made.root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
      made.root->setEnabled(false);
    }
    Harrowick::Oracle::oracle = made.root;
    engine::GameObject::Create("ResourceManager")->AddComponent<Dunmarrow::Upgrades::ResourceManager>();
    Dunmarrow::Upgrades::ResourceManager::EnsureLookup();
    // Every resource earned and gathered fast: every disciple has a short cycle.
    for (const auto& [name, r] : Dunmarrow::Upgrades::ResourceManager::Lookup()) {
      Harrowick::SaveData::GameData::ResourceEntry e;
      e.Earned = true;
      e.BestPerMinute = 5000 + r->resourceID;
      (*made.root->saveData.Resources)[name] = e;
    }
    made.manager = DiscipleGenerationManager::Create();
    made.manager->BuildGenerators();
    return made;
  }();
  return w;
}

// One load after `away` seconds: every record says it was written then.
void CatchUp(World& w, double away) {
  auto& records = *w.root->saveData.Disciples;
  for (auto& [name, record] : records)
    if (record) record->LastGenerationTime = kNow - away;
  for (const auto& g : w.manager->Generators())
    if (DiscipleGenerator* gen = g.get()) gen->LoadState();
}

void BM_CatchUpAfterAbsence(benchmark::State& state) {
  World& w = Shared();
  const double away = static_cast<double>(state.range(0));
  for (const auto& g : w.manager->Generators()) g->SaveState();
  auto start = Clock::now();
  for (auto _ : state) {
    CatchUp(w, away);
    benchmark::ClobberMemory();
  }
  const double per = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  state.counters["disciples"] = static_cast<double>(w.manager->Generators().size());
  state.counters["ms"] = per * 1e3;
  state.counters["frame_share_pct"] = bench::FrameSharePct(per);
  double waiting = 0;
  for (const auto& g : w.manager->Generators()) waiting += g->Stored();
  state.counters["units_waiting"] = waiting;
}
BENCHMARK(BM_CatchUpAfterAbsence)->Arg(3600)->Arg(30 * 86400)->Arg(365 * 86400)->Unit(benchmark::kMicrosecond);

// The whole rebuild a load does one frame later (every generator made again from its record),
// for 30 days away, as context for the catch-up alone.
void BM_RebuildAfterThirtyDays(benchmark::State& state) {
  World& w = Shared();
  auto start = Clock::now();
  for (auto _ : state) {
    state.PauseTiming();
    // As after a load: the old generators hold nothing to write, the records are 30 days old.
    for (const auto& g : w.manager->Generators()) g->Retire();
    for (auto& [name, record] : *w.root->saveData.Disciples)
      if (record) record->LastGenerationTime = kNow - 30 * 86400.0;
    state.ResumeTiming();
    w.manager->BuildGenerators();
    state.PauseTiming();
    engine::Runtime::Current().Tick(1.0 / 60.0);  // the old generators go at the frame's end
    state.ResumeTiming();
  }
  const double per = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  state.counters["frame_share_pct"] = bench::FrameSharePct(per);
}
BENCHMARK(BM_RebuildAfterThirtyDays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
