// One frame of a run map with 60 tasks on a three-segment walking grid and the hero walking
// to and working them, as a share of the 16.7 ms frame at 60 Hz.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/hero/HeroStats.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceManager.h"
#include "world/services/IStatUpgradeController.h"
#include "world/services/StatUpgrade.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskTemplates.h"

namespace {

// Builds a seeded map in the engine runtime and measures the mean time of one Tick while the hero
// works through its tasks. The benchmark first registers the content and publishes BaseUpgrades,
// then BuildMap resets the runtime and creates controllers, rocks, grid, tasks and hero in that
// order. The timed loop only ticks; when too few tasks remain it swaps in a new map off the clock.
// The upgrades object lives outside the runtime, so one instance serves every map built during the
// benchmark.
constexpr int kTasks = 60;

// Stat upgrades at their base values, so the hero walks at a real speed.
class BaseUpgrades : public Dunmarrow::Services::IStatUpgradeController {
 public:
  // Reads the content database, so the content types and the root must be set before an instance
  // is made. The instance is published here and withdrawn in the destructor.
  BaseUpgrades() {
    for (auto* u : engine::ContentDatabase::LoadAll<Dunmarrow::Upgrades::StatUpgrade>("Upgrades")) list_.push_back(u);
    SetInstance(this);
  }
  ~BaseUpgrades() override { ClearInstance(this); }
  std::vector<const Dunmarrow::Upgrades::StatUpgrade*> UpgradeList() const override { return list_; }
  float GetBaseValue(const Dunmarrow::Upgrades::StatUpgrade* u) const override { return u ? u->baseValue : 0; }
  // The same as the base value: no upgrade levels are added, and a null upgrade counts as 0.
  float GetTotalValue(const Dunmarrow::Upgrades::StatUpgrade* u) const override { return u ? u->baseValue : 0; }

 private:
  std::vector<const Dunmarrow::Upgrades::StatUpgrade*> list_;
};

// Borrowed pointers into the current runtime. The next BuildMap or Runtime::Reset ends their life,
// so the whole struct is replaced after a rebuild.
struct Map {
  Dunmarrow::Tasks::TaskController* list = nullptr;
  Dunmarrow::Hero::HeroController* hero = nullptr;
};

Map BuildMap() {
  using namespace Dunmarrow;
  engine::Runtime::Reset();
  // Pools and hero stats are static state apart from the runtime, so they are cleared along with
  // it; otherwise a rebuilt map could start with leftovers from the previous one.
  Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
  Hero::HeroStatSystem::ResetForTests();
  // The fixed seed gives each rebuilt map the same random start.
  engine::Random::InitState(7);
  // Must come before the GetPrefab calls below, which look the task kinds up by name.
  Tasks::TaskTemplates::RegisterAll();
  engine::Runtime& rt = engine::Runtime::Current();

  Map m;
  engine::GameObject* root = nullptr;
  {
    engine::ActivationBatch batch;
    root = engine::GameObject::Create("Map");
    m.list = root->AddComponent<Tasks::TaskController>();
    engine::GameObject::Create("ResourceManager")->AddComponent<Upgrades::ResourceManager>();
    engine::GameObject::Create("GameplayStatTracker")->AddComponent<Stats::GameplayStatTracker>()->BeginRun(nullptr);
  }
  // A few blocking rocks, then the grid of three segments of 64 x 18.
  for (int i = 0; i < 24; ++i) {
    auto* rock = engine::GameObject::Create("Rock", root);
    rock->layer = engine::Layers::Blocking;
    // The rocks stand at x = 6, 14 and so on up to 190, with y cycling through 2, 5, 8, 11 and 14,
    // so they are spread over the whole grid.
    rock->setPosition({6.0f + 8.0f * static_cast<float>(i), 2.0f + static_cast<float>(i % 5) * 3.0f});
    rock->AddComponent<engine::BoxCollider2D>(engine::Vec2{1, 2});
  }
  auto* pf = engine::GameObject::Create("Pathfinder", root)->AddComponent<engine::Pathfinder>();
  engine::GridGraph& g = pf->AddGridGraph();
  // 192 x 18 nodes of size 1 around (96, 9) cover x from 0 to 192 and y from 0 to 18, which is
  // three segments of 64 side by side.
  g.center = {96, 9};
  g.SetDimensions(192, 18, 1.0f);
  // The scan follows the rocks and the grid's dimensions, since it takes both into account; the
  // tasks are placed after it.
  pf->Scan();

  const char* kinds[] = {"Oak Tree", "Stone Rock", "Fishing Spot", "Wheat Plot", "Wooden Chest", "Birch Tree"};
  for (int i = 0; i < kTasks; ++i) {
    // The six kinds take turns, ten of each in 60 tasks. A kind without a prefab is skipped, which
    // leaves the map with fewer tasks.
    const engine::Prefab* p = rt.GetPrefab(kinds[i % 6]);
    if (!p) continue;
    engine::GameObject* go = Harrowick::Utilities::Pooling::PoolManager::Get(*p);
    // x runs from 4 to 186.9 in steps of 3.1. As 7 and 16 share no factor, y visits all 16 rows
    // from 1 to 16 before it repeats: 1, 8, 15, 6 and so on.
    go->setPosition({4.0f + 3.1f * static_cast<float>(i), 1.0f + static_cast<float>((i * 7) % 16)});
    go->SetParent(root);
    go->SetActive(true);
    // Keeps tasks that the hero has walked past, so that they are not removed merely for lying
    // behind him.
    if (auto* t = go->GetComponent<Tasks::BaseTask>()) t->enableAutoRemovalWhenBehind = false;
    m.list->AddTaskObject(go);
  }
  {
    engine::ActivationBatch batch;
    engine::GameObject* go = engine::GameObject::Create("Hero", root);
    go->setPosition({0, 9});
    go->AddComponent<engine::PathAgent>();
    go->AddComponent<engine::PathDestinationSetter>();
    go->AddComponent<Hero::HeroHealth>();
    auto* anim = go->AddComponent<engine::Animator>();
    anim->LoadController("Animations/Hero");
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    m.hero = go->AddComponent<Hero::HeroController>();
    // The hero's references are filled in while the activation batch is still open.
    m.hero->stats = engine::ContentDatabase::LoadOne<Hero::HeroStats>("Hero/Hero Stats");
    m.hero->animator = anim;
    m.hero->spriteRenderer = sr;
  }
  m.list->hero = m.hero;
  // Called last, when the list holds its tasks and knows its hero.
  m.list->ResetTasks(false);
  return m;
}

void BM_HeroFrameSixtyTasks(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::ContentDatabase::SetRoot({});
  Dunmarrow::World::RegisterContentTypes();
  Dunmarrow::Actors::RegisterContentTypes();
  BaseUpgrades upgrades;
  Map m = BuildMap();
  // One tick off the clock, so that the first frame of a new map does not count; the rebuild below
  // does the same.
  engine::Runtime::Current().Tick(1.0 / 60.0);

  std::chrono::steady_clock::duration elapsed{};
  int64_t frames = 0;
  for (auto _ : state) {
    // Keep the map busy: a fresh one once half of the tasks are done.
    if (m.list->TaskCount() < kTasks / 2) {
      // Reached at 29 tasks or fewer. The pause keeps the rebuild out of the library's time;
      // elapsed leaves it out anyway, as it sums only the Tick calls.
      state.PauseTiming();
      m = BuildMap();
      engine::Runtime::Current().Tick(1.0 / 60.0);
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    engine::Runtime::Current().Tick(1.0 / 60.0);
    elapsed += std::chrono::steady_clock::now() - t0;
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(elapsed).count() / static_cast<double>(frames);
  state.counters["frame_share_pct"] = bench::FrameSharePct(seconds);
  // This and hero_x describe the last map only, so a late rebuild brings them back near 60 and 0.
  // Both are read before the reset destroys the objects.
  state.counters["tasks_left"] = m.list->TaskCount();
  state.counters["hero_x"] = m.hero->gameObject()->position().x;
  engine::Runtime::Reset();
}
BENCHMARK(BM_HeroFrameSixtyTasks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
