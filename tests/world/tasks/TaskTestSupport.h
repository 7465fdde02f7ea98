#pragma once
// A world for task tests: the game's content, fresh pools, a task list on a map root, a main
// hero stand-in, a Wisp stand-in and small task kinds whose completion the test controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "world/tasks/TaskWorker.h"
#include "engine/core/Runtime.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/services/IBuffManager.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/ContinuousTask.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/TaskProgressBar.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"

namespace task_test {

using Dunmarrow::Hero::HeroBase;
using Dunmarrow::Hero::HeroController;
using Dunmarrow::Tasks::BaseTask;
using Dunmarrow::Tasks::ContinuousTask;
using Dunmarrow::Tasks::ITask;
using Dunmarrow::Tasks::TaskController;
using Dunmarrow::Tasks::TaskData;

// A task whose completion the test sets; counts the list's calls.
class StubTask : public BaseTask {
 public:
  bool complete = false;
  int starts = 0;
  // Completes (and announces it) inside StartTask, as a task whose target is already gone.
  bool completeOnStart = false;
  engine::GameObject* Target() override { return gameObject(); }
  bool IsComplete() const override { return complete; }
  void StartTask() override {
    ++starts;
    if (completeOnStart) Finish();
  }
  void Finish() {
    complete = true;
    NotifyCompleted();
  }
};

// A stub that stays standing as scenery when the list removes it (like a felled tree).
class SceneryStubTask : public StubTask {
 public:
  SceneryStubTask() { staysAsScenery_ = true; }
};

// Timed work with a fixed animation; counts completions seen by the kind's hook.
class StubWork : public ContinuousTask {
 public:
  int hookCalls = 0;
  engine::GameObject* Target() override { return gameObject(); }
  std::string AnimationName() const override { return "Work"; }
  std::string InterruptTriggerName() const override { return "StopWork"; }
  void OnTaskCompleted(Dunmarrow::Tasks::TaskWorker*) override { ++hookCalls; }
};

// A Wisp stand-in: an actor that is not the main hero.
class StubWisp : public HeroBase {
 public:
  bool IsWispActor() const override { return true; }
};

class FakeBuffs : public Dunmarrow::Services::IBuffManager {
 public:
  FakeBuffs() { SetInstance(this); }
  ~FakeBuffs() override { ClearInstance(this); }
  float task = 1, resourceGain = 1;
  bool instantTasks = false;
  float TaskSpeedMultiplier() const override { return task; }
  float ResourceGainMultiplier() const override { return resourceGain; }
  bool InstantTaskBuffActive() const override { return instantTasks; }
};

class TaskWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
  }
  void TearDown() override {
    TestWorld::TearDown();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
  }

  // The map root with its list (enabled at once: it takes in what AddTaskObject gave it).
  TaskController* MakeList(bool enabled = true) {
    engine::ActivationBatch batch;
    engine::GameObject* root = engine::GameObject::Create("Map");
    auto* list = root->AddComponent<TaskController>();
    if (!enabled) list->setEnabled(false);
    return list;
  }

  // A main hero without stats (it does not walk by itself); under `parent` when given.
  HeroController* MakeHero(engine::Vec2 at = {0, 0}, engine::GameObject* parent = nullptr) {
    engine::ActivationBatch batch;
    engine::GameObject* go = engine::GameObject::Create("Hero", parent);
    go->setPosition(at);
    go->AddComponent<engine::PathAgent>();
    go->AddComponent<engine::PathDestinationSetter>();
    go->AddComponent<Dunmarrow::Hero::HeroHealth>();
    return go->AddComponent<HeroController>();
  }

  StubWisp* MakeWisp(engine::Vec2 at = {0, 0}) {
    engine::ActivationBatch batch;
    engine::GameObject* go = engine::GameObject::Create("Wisp");
    go->setPosition(at);
    go->AddComponent<engine::PathAgent>();
    go->AddComponent<engine::PathDestinationSetter>();
    return go->AddComponent<StubWisp>();
  }

  template <typename T = StubTask>
  T* MakeTask(engine::Vec2 at, const std::string& name = "Task") {
    engine::ActivationBatch batch;  // the fields below are set before the task wakes
    engine::GameObject* go = engine::GameObject::Create(name);
    go->setPosition(at);
    auto* t = go->AddComponent<T>();
    t->enableAutoRemovalWhenBehind = false;
    return t;
  }

  // Task data made in code, kept for the test.
  TaskData* MakeData(int id, float duration = 1, float xp = 0) {
    auto d = std::make_unique<TaskData>();
    d->taskID = id;
    d->taskName = "Data " + std::to_string(id);
    d->taskDuration = duration;
    d->xpForCompletion = xp;
    data_.push_back(std::move(d));
    return data_.back().get();
  }

  static std::vector<float> Xs(const TaskController& list) {
    std::vector<float> xs;
    for (ITask* t : list.Tasks()) {
      auto* c = dynamic_cast<engine::Component*>(t);
      xs.push_back(c ? c->gameObject()->position().x : -999.0f);
    }
    return xs;
  }

 private:
  std::vector<std::unique_ptr<TaskData>> data_;
};

}  // namespace task_test
