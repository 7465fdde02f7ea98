// Crafting until an upgrade at the forge's scale: 10,000 crafts against a piece none of them
// beats, each scored, salvaged and recorded in the forge statistics, as the loop's steps do
// without their waits; and the comparison text a step shows. frame_share_pct gives the 10,000 crafts
// as a share of a 60 Hz frame; budget_pct as a share of the 50 ms they may take.
#include <benchmark/benchmark.h>

#include <chrono>

#include "FrameShare.h"

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "foundation/core/Oracle.h"
#include "gear/CoreSO.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/GearContent.h"
#include "gear/SalvageService.h"
#include "gear/StatDefSO.h"
#include "gear/ui/GearStatTextBuilder.h"
#include "gear/ui/UpgradeEvaluator.h"
#include "progression/ProgressionContent.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceManager.h"

using namespace Dunmarrow::Gear;
using Dunmarrow::Upgrades::ResourceManager;

namespace {

// Sets up a small forge world by hand and times crafting and text building in it. Each benchmark
// makes its own Forge, whose constructor wires the services and equips the reference weapon, and
// calls Stock before it crafts. In the crafting run a piece goes from Craft to a score against the
// equipped weapon and on to Salvage, while the Oracle's save data keeps the count of crafts. The
// reported shares come from a steady clock read in the code, not from the library's own timer.
constexpr int kCrafts = 10000;
constexpr double kBudgetSeconds = 0.050;

// The pointers are borrowed: the components belong to objects in the engine runtime, so they are
// valid only until the destructor resets it.
struct Forge {
  Harrowick::Oracle* oracle = nullptr;
  ResourceManager* rm = nullptr;
  EquipmentController* equipment = nullptr;
  CraftingService* crafting = nullptr;
  SalvageService* salvage = nullptr;
  const CoreSO* core = nullptr;
  Dunmarrow::Upgrades::Resource* coreResource = nullptr;

  Forge() {
    engine::Runtime::Reset();
    engine::Random::InitState(11);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Sprites::RegisterContentTypes();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Dunmarrow::Progression::RegisterContentTypes();
    // The content types are registered before the first lookups, since Config and FindByName below
    // depend on them.
    GearContent::RegisterContentTypes();
    engine::ContentDatabase::SetRoot({});
    auto* root = engine::GameObject::Create("Oracle");
    // The object is made inactive before the Oracle is added; the static pointer and the loaded
    // flag are then set by hand, ahead of the services and LoadState.
    root->SetActive(false);
    oracle = root->AddComponent<Harrowick::Oracle>();
    Harrowick::Oracle::oracle = oracle;
    oracle->loaded = true;
    rm = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    equipment = engine::GameObject::Create("EquipmentController")->AddComponent<EquipmentController>();
    crafting = engine::GameObject::Create("CraftingService")->AddComponent<CraftingService>();
    crafting->config = GearContent::Config();
    salvage = engine::GameObject::Create("SalvageService")->AddComponent<SalvageService>();
    equipment->LoadState();
    core = engine::ContentDatabase::FindByName<CoreSO>("Nori");
    coreResource = ResourceManager::Find("Nori Core");
    // A weapon nothing crafted beats, so every craft is salvaged and the loop goes on.
    auto best = std::make_shared<GearItem>();
    // The slot name has to match the "Weapon" that both benchmarks pass to GetEquipped and Craft.
    best->slot = "Weapon";
    best->affixes.push_back({crafting->GetStatByMapping(Dunmarrow::Hero::HeroStatMapping::Damage), 1e6f});
    equipment->Equip(best);
  }
  ~Forge() {
    // Cleared before the reset, so that the static pointer does not outlive the Oracle it names.
    Harrowick::Oracle::oracle = nullptr;
    engine::Runtime::Reset();
  }
  // Adds to what is left from earlier runs. Each call brings 20,000 cores and 20,000 times
  // ingotCost in ingots, twice the number of crafts in a run, so that materials do not end the
  // loop early.
  void Stock() {
    rm->Add(core->requiredIngot.get(), 2.0 * kCrafts * core->ingotCost, false, false, false);
    rm->Add(coreResource, 2.0 * kCrafts, false, false, false);
  }
};

void BM_CraftUntilUpgrade10000(benchmark::State& state) {
  Forge forge;
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    forge.Stock();
    state.ResumeTiming();
    const auto start = Clock::now();
    // Fetched once, as nothing in the loop equips a piece and the comparison stays the same
    // throughout.
    GearItemPtr equipped = forge.equipment->GetEquipped("Weapon");
    for (int i = 0; i < kCrafts; ++i) {
      GearItemPtr piece = forge.crafting->Craft(forge.core, "Weapon", nullptr, forge.coreResource, 1);
      // A null piece means that nothing was crafted; the run then ends short and shows up as a
      // lower crafts counter.
      if (!piece) break;
      // The score must be strictly above the margin to stop the run; a piece exactly on it is
      // salvaged.
      if (UI::UpgradeEvaluator::ComputeUpgradeScore(forge.crafting, piece.get(), equipped.get()) >
          UI::UpgradeEvaluator::UpgradeMargin)
        break;
      forge.salvage->Salvage(piece.get(), true);
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double perRun = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frame_share_pct"] = bench::FrameSharePct(perRun);
  // A mean run of 25 ms gives 50 here.
  state.counters["budget_pct"] = 100.0 * perRun / kBudgetSeconds;
  // The total covers all iterations of this Forge, hence the division. With five runs, one of them
  // stopped after 2,000 crafts, it gives 42,000 / 5 = 8,400 instead of 10,000.
  state.counters["crafts"] = static_cast<double>(forge.oracle->saveData.Forge->TotalCrafts) /
                             static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CraftUntilUpgrade10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The comparison text each step of the loop shows (ten a second at most while it runs).
void BM_CraftResultText(benchmark::State& state) {
  Forge forge;
  // Stock comes before the single craft, because the timed loop dereferences the piece.
  forge.Stock();
  GearItemPtr equipped = forge.equipment->GetEquipped("Weapon");
  GearItemPtr piece = forge.crafting->Craft(forge.core, "Weapon", nullptr, forge.coreResource, 1);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(UI::GearStatTextBuilder::BuildCraftResultSummary(*piece, equipped.get()));
  const double perCall = std::chrono::duration<double>(Clock::now() - start).count() /
                         static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frame_share_pct"] = bench::FrameSharePct(perCall);
}
BENCHMARK(BM_CraftResultText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
