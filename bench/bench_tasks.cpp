// The task list on the run map's scale: a frame of three segments with 60 tasks from the real
// templates, the main hero walking to and working them on a scanned grid; and the list's own
// sort and pruning on their own. Besides the median time, frame_pct gives one call as a
// percentage of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/nav/Pathfinder.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStats.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskData.h"

using namespace engine;
using Dunmarrow::Tasks::BaseTask;
using Dunmarrow::Tasks::TaskController;
using Dunmarrow::Tasks::TaskData;
using Harrowick::Utilities::Pooling::PoolManager;

namespace {

using Clock = std::chrono::steady_clock;

void ReportFrameShare(benchmark::State& state, double seconds) {
  double perCall = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frame_share_pct"] = bench::FrameSharePct(perCall);
}

// Three 64 x 18 segments with `count` tasks of every kind, a task list, the inventory, the
// statistics and (optionally) the walking main hero.
struct TaskMap {
  GameObject* map = nullptr;
  TaskController* list = nullptr;
  Dunmarrow::Hero::HeroController* hero = nullptr;

  TaskMap(int count, bool withHero) {
    Runtime::Reset();
    PoolManager::ResetStatics();
    Random::InitState(7);
    Log::SetConsoleLevel(LogLevel::Error);
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    std::vector<TaskData*> kinds = ContentDatabase::LoadAll<TaskData>("Tasks");
    {
      ActivationBatch batch;
      map = GameObject::Create("Map");
      list = map->AddComponent<TaskController>();
      list->taskRemovalDistance = 30;
      GameObject::Create("ResourceManager")->AddComponent<Dunmarrow::Upgrades::ResourceManager>();
      GameObject::Create("GameplayStatTracker")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
    }
    auto* pf = GameObject::Create("Pathfinder", map)->AddComponent<Pathfinder>();
    GridGraph& g = pf->AddGridGraph();
    g.center = {96, 9};
    g.SetDimensions(380, 36, 0.5f);
    pf->Scan();

    Rng rng(11);
    for (int i = 0; i < count && !kinds.empty(); ++i) {
      TaskData* kind = kinds[static_cast<size_t>(i) % kinds.size()];
      const Prefab* prefab = kind->TaskPrefab();
      if (!prefab) continue;
      GameObject* go = PoolManager::Get(*prefab);
      go->setPosition({rng.Range(2.0f, 190.0f), rng.Range(1.0f, 17.0f)});
      go->SetParent(map);
      list->AddTaskObject(go);
    }
    if (withHero) {
      ActivationBatch batch;
      GameObject* go = GameObject::Create("Hero", map);
      go->setPosition({0, 9});
      go->AddComponent<PathAgent>();
      go->AddComponent<PathDestinationSetter>();
      go->AddComponent<Dunmarrow::Hero::HeroHealth>();
      auto* anim = go->AddComponent<Animator>();
      anim->LoadController("Animations/Hero");
      auto* sr = go->AddComponent<SpriteRenderer>();
      sr->setSortingLayer("Characters");
      hero = go->AddComponent<Dunmarrow::Hero::HeroController>();
      hero->stats = ContentDatabase::LoadOne<Dunmarrow::Hero::HeroStats>("Hero/Hero Stats");
      hero->animator = anim;
      hero->spriteRenderer = sr;
      list->hero = hero;
    }
    list->ResetTasks(false);
  }
  ~TaskMap() {
    Runtime::Reset();
    PoolManager::ResetStatics();
  }
};

// One frame of the map: the hero's walk and work, the list's pruning and its sort after the frame.
void BM_TaskMapFrame(benchmark::State& state) {
  auto world = std::make_unique<TaskMap>(static_cast<int>(state.range(0)), true);
  double seconds = 0;
  int frames = 0;
  for (auto _ : state) {
    if (frames++ == 1200) {  // twenty seconds in: a fresh map, so the list never runs dry
      state.PauseTiming();
      world.reset();  // the old world goes first: building the new one starts a fresh runtime
      world = std::make_unique<TaskMap>(static_cast<int>(state.range(0)), true);
      frames = 0;
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    world->list->RequestSort();
    Runtime::Current().Tick(bench::kFrameSeconds);
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  ReportFrameShare(state, seconds);
  if (auto* tracker = Dunmarrow::Stats::GameplayStatTracker::Instance())
    state.counters["tasks_done_last_map"] = tracker->TasksCompleted;
}
BENCHMARK(BM_TaskMapFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

// The greedy walk over the whole list (quadratic in its length).
void BM_TaskListSort(benchmark::State& state) {
  TaskMap world(static_cast<int>(state.range(0)), false);
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.list->SortTaskListsByProximity();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  ReportFrameShare(state, seconds);
}
BENCHMARK(BM_TaskListSort)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

// One pruning pass that finds nothing to remove (the common case every half second).
void BM_TaskListPrune(benchmark::State& state) {
  TaskMap world(static_cast<int>(state.range(0)), false);
  world.list->taskRemovalDistance = -1;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.list->Prune();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  ReportFrameShare(state, seconds);
}
BENCHMARK(BM_TaskListPrune)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
