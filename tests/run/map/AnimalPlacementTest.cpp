/*
 * Checks how animals are scattered over generated map segments and how they leave again. Small
 * recipes are written as content, applied to the placer, and a segment routine is run to its end;
 * the animals are then read back from the segment root's children. Tests compare them with the
 * painted bands, the placed tasks and the shared random stream, and the last one drives the moving
 * segment window and the pools. A recipe has to be applied before a segment is generated, since
 * the placer keeps the settings of the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "run/ambient/AmbientCreatures.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "world/map/AmbientCreatureData.h"
#include "run/ambient/AnimalDecorationController.h"
#include "run/map/PlacementTestSupport.h"
#include "run/map/SegmentedMapGenerator.h"

namespace placement_test {
namespace {

using Dunmarrow::MapGeneration::MapGenerationConfig;
using Dunmarrow::MapGeneration::SegmentedMapGenerator;
using Dunmarrow::NPC::AnimalDecorationController;
using engine::GameObject;
using engine::Vec2;
using Harrowick::Utilities::Pooling::PoolManager;

class AnimalPlacementTest : public PlacementFixture {
 protected:
  // Each recipe isolates one rule. Equal ends in perSegment fix the count, as in Pairs with
  // exactly 2, while Field leaves a range of 3 to 5. Broken mixes three unusable entries with one
  // good one, to show that the bad ones do not take the good one with them.
  void WriteExtraContent() override {
    PlacementFixture::WriteExtraContent();
    Write("Tasks/Plot.json", R"({"type": "TaskData", "taskName": "Plot", "taskPrefab": "PlotStub",
                                   "spawnTerrains": ["Top"]})");
    Write("Ambient/Bunny.json", R"({"type": "AmbientCreatureData", "kind": "animal"})");
    Write("Ambient/Nibbler.json", R"({"type": "AmbientCreatureData", "kind": "mouse"})");
    Write("Ambient/Follower.json", R"({"type": "AmbientCreatureData", "kind": "follower"})");
    Recipe("Field", R"([{"creature": "Bunny", "band": "Top", "perSegment": [3, 5]}])");
    Recipe("Bare", "");
    Recipe("Broken", R"([{"creature": "Unicorn", "band": "Top"},
                         {"creature": "Bunny", "band": "Lava"},
                         {"creature": "Follower", "band": "Top"},
                         {"creature": "Nibbler", "band": "Top", "perSegment": [2, 2]}])");
    Recipe("Farm", R"([{"creature": "Bunny", "band": "Top", "perSegment": [4, 4], "nearTasks": ["Plot"],
                        "nearDistance": 3}])");
    Recipe("Pairs", R"([{"creature": "Bunny", "band": "Top", "perSegment": [2, 2]}])");
  }
  // With no creature text the ambientCreatures key is left out altogether, so Bare stands for a
  // recipe that does not mention animals. The fixed seed and the enemy density of 0 keep runs
  // comparable.
  void Recipe(const std::string& name, const std::string& creatures) {
    Write("Maps/" + name + ".json",
          R"({"type": "MapGenerationConfig",
              "tilemapChunkSettings": {"bottomTerrain": "Bottom", "middleTerrain": "Middle", "topTerrain": "Top",
                                       "randomizeSeed": false, "seed": 7},
              "taskGeneratorSettings": {"enemyDensity": 0, "blockingMask": ["Blocking"]})" +
              (creatures.empty() ? std::string() : ", \"ambientCreatures\": " + creatures) + "}");
  }

  void SetUp() override {
    PlacementFixture::SetUp();
    // A fatal failure in the base setup leaves only that function, so it has to be checked here
    // before its objects are used.
    if (HasFatalFailure()) return;
    bottom->taskSettings.taskDensity = 0;
    middle->taskSettings.taskDensity = 0;
    // Tasks grow on the top band alone, the same band the animals use, so the two compete for
    // space.
    top->taskSettings.taskDensity = 0.1f;
    // Placed tasks know their kind, as the game's task templates do.
    const TaskData* plot = Data("Plot");
    ASSERT_NE(plot, nullptr);
    rt().RegisterPrefab("PlotStub", [plot] {
      GameObject* go = GameObject::Create("Plot");
      // Inactive until the kind is set, so the task does not wake without its data.
      go->SetActive(false);
      go->AddComponent<PlacedStub>()->taskData = plot;
      return go;
    });
  }
  // The recipe's placement settings on the placer, then only the named task kinds.
  const MapGenerationConfig* Use(const std::string& recipe, std::initializer_list<const char*> kinds = {"Tree"}) {
    const auto* cfg = engine::ContentDatabase::FindByName<MapGenerationConfig>(recipe);
    // A fatal assertion cannot be used in a function that returns a value, so a missing recipe is
    // reported here and the test goes on.
    EXPECT_NE(cfg, nullptr) << recipe;
    placer->ApplyConfig(cfg);
    OnlyCategory(kinds);
    return cfg;
  }
  // Generation is spread over frames as a routine, so frames are run until it has finished.
  // Reading the root earlier could find a half-filled segment.
  GameObject* Segment(float x0, float x1) {
    GameObject* root = SegmentRoot("Segment_" + std::to_string(static_cast<int>(x0)));
    auto h = rt().StartRoutine(placer, placer->GenerateSegmentAsync(x0, x1, root, 10));
    RunUntil([&] { return !h.Running(); });
    return root;
  }
  // Looks at direct children and tells animals from tasks by their controller component.
  static std::vector<GameObject*> Animals(GameObject* root) {
    std::vector<GameObject*> out;
    for (GameObject* c : root->children())
      if (c->GetComponent<AnimalDecorationController>()) out.push_back(c);
    return out;
  }
  bool OnTopBand(Vec2 p) const { return terrain->GetTile(terrain->WorldToCell(p)) == C; }
};

TEST_F(AnimalPlacementTest, AnimalsStandOnTheirBandInRangeClearOfTasksAndBlockedCells) {
  Use("Field");
  PaintColumns(0, 192, 4, 6, 8);
  // A wall over the left half of the first segment.
  GameObject* wall = GameObject::Create("Wall");
  wall->layer = engine::Layers::Blocking;
  wall->setPosition({16, 9});
  // Centred at (16, 9) and 32 by 18 in size, the wall covers x from 0 to 32 over the full painted
  // height of 18.
  wall->AddComponent<engine::BoxCollider2D>(Vec2{32, 18});
  // The wall was moved outside a physics step, so its new place must be handed to physics before
  // the placer asks for blocked cells.
  engine::Physics2D::SyncTransforms();

  for (float x0 : {0.0f, 64.0f, 128.0f}) {
    GameObject* root = Segment(x0, x0 + 64);
    const auto animals = Animals(root);
    EXPECT_GE(animals.size(), 3u) << "segment " << x0;
    EXPECT_LE(animals.size(), 5u) << "segment " << x0;
    for (GameObject* a : animals) {
      const Vec2 p = a->position();
      EXPECT_TRUE(OnTopBand(p)) << "segment " << x0 << ": " << p.x << ", " << p.y;
      EXPECT_GE(p.x, x0);
      EXPECT_LT(p.x, x0 + 64);
      EXPECT_GT(p.x, 32.0f) << "not under the wall";
      // Read straight after its own segment was generated, before the next one replaces the list.
      for (const auto& t : placer->ScratchPlaced())
        EXPECT_GE(Vec2::Distance(t.pos, p), placer->minTaskDistance) << "too close to a task";
      for (GameObject* b : animals)
        if (b != a) {
          EXPECT_GE(Vec2::Distance(b->position(), p), 1.0f) << "two animals in one spot";
        }
    }
  }
}

// Two runs start from the same random state, one without animals and one with them. Equal task
// positions show that placing animals did not disturb the tasks, and an equal next draw shows that
// neither placing nor wandering took numbers from the shared stream.
TEST_F(AnimalPlacementTest, AnimalsLeaveTheTasksAndTheSharedRandomStreamAsTheyWere) {
  PaintColumns(0, 64, 4, 6, 8);
  struct Outcome {
    std::vector<Vec2> tasks;
    size_t animals = 0;
    float nextDraw = 0;
  };
  auto run = [&](const char* recipe) {
    Use(recipe);
    engine::Random::InitState(99);
    GameObject* root = Segment(0, 64);
    Outcome o;
    // Positions are copied now because the objects go back to their pools at the end of the run.
    for (GameObject* go : Placed(root)) o.tasks.push_back(go->position());
    o.animals = Animals(root).size();
    Seconds(5);  // the animals wander meanwhile
    o.nextDraw = engine::Random::value();
    // The second run uses the same stretch of map, so tasks left in the list could get in its way.
    for (GameObject* go : Placed(root)) list->RemoveTaskObject(go);
    // Backwards, because a released object moves out from under the root and shifts the indices
    // after it.
    for (int i = root->childCount() - 1; i >= 0; --i) PoolManager::Release(root->GetChild(i));
    return o;
  };
  const Outcome without = run("Bare");
  const Outcome with = run("Field");
  EXPECT_EQ(without.animals, 0u) << "a recipe without the list places none";
  EXPECT_GE(with.animals, 3u);
  // Two empty task lists would compare equal and prove nothing.
  ASSERT_FALSE(without.tasks.empty());
  EXPECT_EQ(with.tasks, without.tasks);
  EXPECT_EQ(with.nextDraw, without.nextDraw);
}

TEST_F(AnimalPlacementTest, UnknownCreaturesBandsAndFollowersAreLoggedOnceAndSkipped) {
  PaintColumns(0, 128, 4, 6, 8);
  // Capture starts before the recipe is applied, since that is when the warnings are written.
  engine::LogCapture log;
  const MapGenerationConfig* cfg = Use("Broken");
  ASSERT_EQ(placer->ambientCreatures.size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
  // The content check works from the recipe alone and must find the same three problems that
  // applying it logs.
  const std::vector<std::string> problems = cfg->ValidateCreatures();
  EXPECT_EQ(problems.size(), 3u);
  for (const char* name : {"Unicorn", "Lava", "Follower"}) {
    EXPECT_TRUE(log.Contains(name, engine::LogLevel::Warning)) << name;
    bool checked = false;
    for (const auto& p : problems) checked = checked || p.find(name) != std::string::npos;
    EXPECT_TRUE(checked) << "the content check reports " << name;
  }

  // Emptied so that the count below covers segment generation and not the three warnings from
  // applying the recipe.
  log.Clear();
  for (float x0 : {0.0f, 64.0f}) EXPECT_EQ(Animals(Segment(x0, x0 + 64)).size(), 2u) << "the good entry still places";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "not again for every segment";
}

TEST_F(AnimalPlacementTest, AnimalsTiedToATaskKindStayBesideItOrStayAway) {
  PaintColumns(0, 128, 4, 6, 8);
  Use("Farm", {"Plot"});
  GameObject* farm = Segment(0, 64);
  const auto plots = Placed(farm);
  ASSERT_FALSE(plots.empty());
  const auto animals = Animals(farm);
  EXPECT_FALSE(animals.empty());
  for (GameObject* a : animals) {
    // Starts far beyond any real distance, so the first plot replaces it. One plot within 3 is
    // enough; the others may be further away.
    float nearest = 1e9f;
    for (GameObject* p : plots) nearest = std::min(nearest, Vec2::Distance(p->position(), a->position()));
    EXPECT_LE(nearest, 3.0f);
  }

  // The same recipe with trees as the only task kind, so its animals have nothing to stand beside.
  Use("Farm", {"Tree"});
  EXPECT_TRUE(Animals(Segment(64, 128)).empty()) << "no plot in the segment, no animal tied to one";
}

TEST_F(AnimalPlacementTest, AnimalsLeaveWithTheirSegmentAndWithTheMap) {
  const MapGenerationConfig* cfg = Use("Pairs");
  MapGenerationConfig::current = cfg;
  Dunmarrow::Hero::HeroController* hero = MakeHero({2, 9});
  list->hero = hero;
  auto* window = mapObject->AddComponent<SegmentedMapGenerator>();
  RunUntil([&] { return window->StartupFinished(); });
  ASSERT_TRUE(window->StartupFinished());
  // Passing false leaves out inactive objects, so animals waiting in the pool do not count as
  // live.
  auto liveAnimals = [] {
    return engine::Runtime::Current().FindObjectsOfType<AnimalDecorationController>(false);
  };
  // Two animals for each of the three segments in the window.
  EXPECT_EQ(liveAnimals().size(), 6u);

  // Moving the hero to 128 makes the window shift, which drops the segment from 0 to 64 and adds
  // one ahead.
  hero->gameObject()->setPosition({128, 9});
  const int before = window->ShiftCount();
  RunUntil([&] { return window->ShiftCount() > before; });
  ASSERT_GT(window->ShiftCount(), before);
  const auto live = liveAnimals();
  EXPECT_EQ(live.size(), 6u);
  for (auto* a : live) EXPECT_GE(a->gameObject()->position().x, 64.0f) << "the old segment's animals left with it";
  const engine::Prefab* bunny = Dunmarrow::NPC::AmbientCreatures::Template(
      *engine::ContentDatabase::FindByName<Dunmarrow::NPC::AmbientCreatureData>("Bunny"));
  ASSERT_NE(bunny, nullptr);
  const PoolManager::PoolInfo* pool = PoolManager::FindPrefabPool(bunny->id);
  // Creating fresh animals for the new segment would bring the total to 8.
  EXPECT_TRUE(pool && pool->total == 6) << "the new segment reuses the pooled animals of the old one";

  // The run ends as the run loop takes a map down: pooled objects back, deepest first.
  std::vector<Harrowick::Utilities::Pooling::PooledObject*> pooled;
  mapObject->GetComponentsInChildren<Harrowick::Utilities::Pooling::PooledObject>(pooled, true);
  // Held as checked references, since releasing one object may affect others in the list; each is
  // looked up again before its own release.
  std::vector<engine::Ref<GameObject>> objects;
  for (auto* p : pooled)
    if (!p->inPool) objects.emplace_back(p->gameObject());
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (GameObject* go = it->get()) PoolManager::Release(go);
  engine::Destroy(mapObject);
  // Destroy takes effect at the end of a frame, so frames must pass before looking for survivors.
  Frames(2);
  EXPECT_TRUE(liveAnimals().empty());
  for (GameObject* go : PoolManager::PoolRoot()->children())
    EXPECT_EQ(go->childCount(), 0) << go->name() << " went into its pool with something in it";
  // The current recipe is static and would otherwise still be set for the next test.
  MapGenerationConfig::current = nullptr;
}

}  // namespace
}  // namespace placement_test
