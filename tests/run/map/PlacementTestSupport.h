#pragma once
// A small map for placement and segment tests: the three bands of MapFixture, a few task
// kinds whose templates are plain stand-in tasks, a task list, the task placer beside the
// painter, and helpers that paint columns by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "world/map/MapTestSupport.h"
#include "run/map/ProceduralTaskGenerator.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskData.h"

namespace placement_test {

using Dunmarrow::Tasks::BaseTask;
using Dunmarrow::Tasks::ProceduralTaskGenerator;
using Dunmarrow::Tasks::TaskController;
using Dunmarrow::Tasks::TaskData;
using Dunmarrow::Tasks::WeightedTaskCategory;

// A task that is never finished by itself.
class PlacedStub : public BaseTask {
 public:
  PlacedStub() { enableAutoRemovalWhenBehind = false; }
  engine::GameObject* Target() override { return gameObject(); }
  bool IsComplete() const override { return false; }
};

// A plain component that a template may carry before its task.
class Decoy : public engine::Component {};

class PlacementFixture : public map_test::MapFixture {
 protected:
  void WriteExtraContent() override {
    // Kinds by the bands they stand on; every one places a "Stub" template.
    Kind("Tree", R"(["Top"])");
    Kind("Rock", R"(["Middle"])");
    Kind("Spot", R"(["Bottom"])");
    Kind("Shore", R"(["Top", "Middle"])");
    Kind("Anywhere", "[]");
    Kind("Elsewhere", R"(["Lava"])");
    Kind("Gated", R"(["Top"])", R"("requiredQuest": "Gate",)");
    Write("Quests/Gate.json", R"({"type": "QuestData", "questId": "gate"})");
  }
  void Kind(const std::string& name, const std::string& bands, const std::string& extra = "") {
    Write("Tasks/" + name + ".json", R"({"type": "TaskData", "taskName": ")" + name + R"(", )" + extra +
                                         R"( "taskPrefab": "Stub", "spawnTerrains": )" + bands + "}");
  }

  void SetUp() override {
    MapFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterStub("Stub");
    list = mapObject->AddComponent<TaskController>();
    placer = mapObject->AddComponent<ProceduralTaskGenerator>();
    ASSERT_EQ(placer->terrainMap.get(), terrain) << "the painter hands the placer its terrain";
    placer->taskCategories.clear();
  }

  // Registers a template that builds a stand-in task (optionally behind a plain component).
  static void RegisterStub(const std::string& name, bool decoyFirst = false) {
    engine::Runtime::Current().RegisterPrefab(name, [name, decoyFirst] {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->SetActive(false);
      if (decoyFirst) go->AddComponent<Decoy>();
      go->AddComponent<PlacedStub>();
      return go;
    });
  }

  // One category offering the named kinds (all of weight 1 unless the asset says otherwise).
  void OnlyCategory(std::initializer_list<const char*> kinds, float weight = 1) {
    WeightedTaskCategory c;
    c.weight = weight;
    for (const char* k : kinds) c.tasks.emplace_back(k);
    placer->taskCategories = {c};
  }
  static TaskData* Data(const std::string& name) { return engine::ContentDatabase::FindByName<TaskData>(name); }

  // Paints columns [x0, x1) with `b` rows of the bottom band, then `m` middle, then `t` top.
  void PaintColumns(int x0, int x1, int b, int m, int t) {
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < b + m + t; ++y) terrain->SetTile({x, y}, y < b ? A : y < b + m ? B : C);
  }

  engine::GameObject* SegmentRoot(const std::string& name = "Segment") {
    return engine::GameObject::Create(name, mapObject);
  }

  // Placed objects under a root, with their stand-in tasks.
  static std::vector<engine::GameObject*> Placed(engine::GameObject* root) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* c : root->children())
      if (c->GetComponent<BaseTask>()) out.push_back(c);
    return out;
  }

  Dunmarrow::Hero::HeroController* MakeHero(engine::Vec2 at = {0, 9}) {
    engine::ActivationBatch batch;
    engine::GameObject* go = engine::GameObject::Create("Hero");
    go->setPosition(at);
    go->AddComponent<engine::PathAgent>();
    go->AddComponent<engine::PathDestinationSetter>();
    go->AddComponent<Dunmarrow::Hero::HeroHealth>();
    return go->AddComponent<Dunmarrow::Hero::HeroController>();
  }

  // Frames until `done` holds (at most maxFrames); returns the frames taken.
  template <typename F>
  int RunUntil(F done, int maxFrames = 2000) {
    int n = 0;
    while (!done() && n < maxFrames) {
      Frames(1);
      ++n;
    }
    return n;
  }

  TaskController* list = nullptr;
  ProceduralTaskGenerator* placer = nullptr;
};

}  // namespace placement_test
