// The run loop on a small hand-made scene: a town view, a run view, the drop strip and the
// end-of-run window, one map button, and a map template whose hero stands still (no stats),
// so each test decides what the hero does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Sprites.h"
#include "engine/nav/PathAgent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiQuery.h"
#include "foundation/core/EventHandler.h"
#include "foundation/utilities/UITicker.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/MapGenerationConfig.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "run/GameManager.h"
#include "world/services/IBuffManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/TaskController.h"
#include "world/ui/GeneralStatsUIReferences.h"
#include "world/ui/RunDropUI.h"
#include "world/ui/RunResourceTrackerUI.h"

using Dunmarrow::GameManager;
using Dunmarrow::MapGeneration::MapGenerationConfig;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceManager;
using engine::GameObject;
using engine::ui::UiQuery;

namespace {

// Records what the run loop asks of the buffs.
class FakeBuffs : public Dunmarrow::Services::IBuffManager {
 public:
  // Registers itself as the buff service, so a test has to declare it before MakeManager(). As a
  // local of the test body it is destroyed, and so deregistered, before TearDown() takes the world
  // apart.
  FakeBuffs() { SetInstance(this); }
  ~FakeBuffs() override { ClearInstance(this); }
  // The flag becomes part of the recorded text, so comparing strings also shows whether cooldowns
  // were started.
  void ClearActiveBuffs(bool startCooldowns) override { calls.push_back(startCooldowns ? "clear+cooldowns" : "clear"); }
  void ResetCooldowns() override { calls.push_back("reset cooldowns"); }
  // The cast cuts the fraction off: 0.9 is recorded as "distance 0", which keeps the expected
  // strings free of decimals.
  void UpdateDistance(float heroX) override { calls.push_back("distance " + std::to_string(static_cast<int>(heroX))); }
  void ClearActiveBuffsForRetreat(float) override { calls.push_back("retreat rules"); }
  void ClearCooldownsIfRunLongerThan(float) override { calls.push_back("cooldowns if longer"); }
  std::vector<std::string> calls;
};

// The scene objects are held as plain pointers and belong to the test world, while the config and
// the resource belong to the fixture. SetUp() builds the views and registers the template but
// makes no manager, so a test can still change the template or install fake buffs before calling
// MakeManager().
class GameManagerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    // Pools, ticker and hero stats live in statics that outlast a single test, so they are reset
    // before anything is built on them.
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    Dunmarrow::UI::UITicker::ResetStatics();
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();

    config_ = std::make_unique<MapGenerationConfig>();
    config_->name = "Test Meadow";
    // Deliberately different from the template hero's height of 1, so a hero found at 7 must have
    // been moved there by the run start.
    config_->heroStartY = 7;
    wood_ = std::make_unique<Resource>();
    wood_->name = "Test Log";
    wood_->resourceID = 1;

    inventory_ = GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    tracker_ = GameObject::Create("Stats")->AddComponent<GameplayStatTracker>();
    auto* canvas = engine::ui::UiFactory::CreateCanvas("Canvas");
    // Presses come from UiQuery and Invoke() alone, so real input devices cannot disturb a test.
    engine::ui::EventSystem::EnsureExists()->readInput = false;
    town_ = engine::ui::UiFactory::CreateObject("Town View", canvas->gameObject())->gameObject();
    run_ = engine::ui::UiFactory::CreateObject("Run View", canvas->gameObject())->gameObject();
    saves_ = engine::ui::UiFactory::CreateObject("Saves", town_)->gameObject();
    // The caption is also the key by which UiQuery::ClickButton finds the button in StartRun().
    mapButton_ = engine::ui::UiFactory::CreateButton(town_, "Test Meadow");
    stats_ = References::UI::GeneralStatsUIReferences::Create(mapButton_->gameObject());
    retreat_ = engine::ui::UiFactory::CreateButton(run_, "Return To Town");
    bonus_ = engine::ui::UiFactory::CreateText(run_, "", 20, "Bonus");
    drops_ = Dunmarrow::Upgrades::RunDropUI::Create(run_);
    results_ = Dunmarrow::Upgrades::RunResourceTrackerUI::Create(canvas->gameObject());
    townCamera_ = GameObject::Create("Town Camera")->AddComponent<engine::VirtualCamera>();

    // MakeManager() copies the template pointer, so one must be registered first. A test that
    // wants another template calls RegisterMap() again before making the manager.
    RegisterMap(true);
  }
  void TearDown() override {
    // The static points at config_, which is freed together with this fixture. Clearing it keeps
    // the next test from seeing a dangling recipe.
    Dunmarrow::MapGeneration::MapGenerationConfig::current = nullptr;
    TestWorld::TearDown();
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
  }

  // The map template: a task list with a hero (who has no stats and so stands still) and a
  // run camera, optionally without the task list.
  void RegisterMap(bool withTaskList) {
    // The lambda runs once for each map that is built, not at registration, so mapsBuilt_ counts
    // the maps the manager really made. It captures the fixture, which is why the template is only
    // usable within the same test.
    mapPrefab_ = &rt().RegisterPrefab("Test Map", [this, withTaskList] {
      ++mapsBuilt_;
      GameObject* map = GameObject::Create("Map");
      GameObject* heroObject = GameObject::Create("Hero", map);
      heroObject->setPosition({3, 1});
      heroObject->AddComponent<engine::PathAgent>();
      heroObject->AddComponent<Dunmarrow::Hero::HeroHealth>()->maxHealth = 40;
      auto* hero = heroObject->AddComponent<Dunmarrow::Hero::HeroController>();
      // The task list is what ties the map to its hero. Without it the hero object still exists in
      // the map, but no task list refers to it.
      if (withTaskList) map->AddComponent<Dunmarrow::Tasks::TaskController>()->hero = hero;
      GameObject* cam = GameObject::Create("Map Camera", map);
      // Starts inactive and with low priority, so the start test can tell that the manager
      // switched the camera on and raised it from 1 to 10.
      cam->AddComponent<engine::VirtualCamera>()->setPriority(1);
      cam->SetActive(false);
      return map;
    });
  }

  GameManager* MakeManager() {
    // The batch stays open until the function returns, so the references below are assigned before
    // the manager is activated. Assignments added here belong before the return.
    engine::ActivationBatch batch;
    gm_ = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm_->mapPrefab = mapPrefab_;
    // Ties one button to one recipe and to the statistics texts below that button. Pressing it
    // starts a run with exactly this config.
    gm_->generationButtons.push_back({mapButton_, config_.get(), stats_, {}});
    gm_->tavernUI = town_;
    gm_->mapUI = run_;
    gm_->savesObject = saves_;
    gm_->returnToTavernButton = retreat_;
    gm_->returnToTavernText = retreat_->gameObject()->FindChild("Text")->GetComponent<engine::ui::Text>();
    gm_->retreatBonusText = bonus_;
    gm_->runDropUI = drops_;
    gm_->runResourceTracker = results_;
    gm_->tavernCamera = townCamera_;
    // Kept short so that the start fits comfortably within the 120 frames StartRun() is willing to
    // wait.
    gm_->warpDuration = 0.5f;
    return gm_;
  }

  // Presses the map button and waits until the run is under way.
  void StartRun() {
    // This helper returns void because the ASSERT macros leave the function with a plain return.
    // They end only the helper, not the test that called it.
    ASSERT_TRUE(UiQuery::ClickButton("Test Meadow"));
    // Steps frame by frame and stops at the first active one, so tests begin right at the start of
    // the run. The limit of 120 turns a run that does not start into a failure instead of an
    // endless loop.
    for (int i = 0; i < 120 && !gm_->RunActive(); ++i) Frames(1);
    ASSERT_TRUE(gm_->RunActive());
  }
  void WaitForTown() {
    // Waits for both conditions, as the map being gone and the return being finished need not fall
    // in the same frame.
    for (int i = 0; i < 60 && (gm_->ReturnInProgress() || gm_->CurrentMap()); ++i) Frames(1);
    ASSERT_FALSE(gm_->CurrentMap());
    ASSERT_FALSE(gm_->ReturnInProgress());
  }
  std::string RetreatCaption() const {
    // Reads the label object itself, the same one MakeManager() hands to the manager as
    // returnToTavernText.
    return retreat_->gameObject()->FindChild("Text")->GetComponent<engine::ui::Text>()->text();
  }
  // Adds straight to the inventory, with no pickup in the scene. The tests call it after
  // StartRun(), so the amount counts towards that run's haul and its bonus.
  void Gather(double amount) { inventory_->Add(wood_.get(), amount, false, true, false); }

  // Handed out as plain pointers through get(), so both must outlive the world. They do, because
  // members are destroyed only after TearDown() has run.
  std::unique_ptr<MapGenerationConfig> config_;
  std::unique_ptr<Resource> wood_;
  ResourceManager* inventory_ = nullptr;
  GameplayStatTracker* tracker_ = nullptr;
  GameObject *town_ = nullptr, *run_ = nullptr, *saves_ = nullptr;
  engine::ui::Button* mapButton_ = nullptr;
  engine::ui::Button* retreat_ = nullptr;
  engine::ui::Text* bonus_ = nullptr;
  References::UI::GeneralStatsUIReferences* stats_ = nullptr;
  Dunmarrow::Upgrades::RunDropUI* drops_ = nullptr;
  Dunmarrow::Upgrades::RunResourceTrackerUI* results_ = nullptr;
  engine::VirtualCamera* townCamera_ = nullptr;
  const engine::Prefab* mapPrefab_ = nullptr;
  int mapsBuilt_ = 0;
  GameManager* gm_ = nullptr;
};

TEST_F(GameManagerTest, TheFirstFrameShowsTheTownWithZeroStatistics) {
  MakeManager();
  // Switches the run view on by hand, so finding it hidden after one frame proves that the manager
  // hid it.
  run_->SetActive(true);
  Frames(1);
  EXPECT_TRUE(town_->activeSelf());
  EXPECT_FALSE(run_->activeSelf());
  EXPECT_TRUE(saves_->activeSelf());
  EXPECT_EQ(RetreatCaption(), "Return To Town");
  EXPECT_EQ(stats_->distanceLongestTasksText->visibleText(),
            "Steps Taken: 0\nLongest Run: 0\nTasks Completed: 0\nResources Gathered: 0");
  EXPECT_EQ(stats_->killsDamageDeathsText->visibleText(), "Kills: 0\nDamage Dealt: 0\nDeaths: 0\nDamage Taken: 0");
  EXPECT_FALSE(retreat_->interactable());  // no hero in town
}

TEST_F(GameManagerTest, StartingARunResetsOpensTheStatisticsBuildsTheMapAndPlacesTheHero) {
  FakeBuffs buffs;
  MakeManager();
  Frames(1);
  StartRun();

  EXPECT_EQ(GameManager::CurrentGenerationConfig(), config_.get());
  EXPECT_EQ(MapGenerationConfig::current, config_.get());  // the generators read the same recipe
  // Only the first two calls are fixed. Later frames of the run may report further distances, so
  // the total is left open.
  ASSERT_GE(buffs.calls.size(), 2u);
  EXPECT_EQ(buffs.calls[0], "clear");  // every buff ends, no cooldown starts
  EXPECT_EQ(buffs.calls[1], "distance 0");
  EXPECT_TRUE(tracker_->RunInProgress);
  ASSERT_TRUE(tracker_->CurrentMapKey());
  EXPECT_EQ(*tracker_->CurrentMapKey(), "Test Meadow");
  ASSERT_NE(gm_->CurrentMap(), nullptr);
  EXPECT_EQ(mapsBuilt_, 1);
  EXPECT_NE(gm_->RunTaskController(), nullptr);

  Dunmarrow::Hero::HeroController* hero = gm_->RunHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(hero->gameObject()->activeInHierarchy());
  EXPECT_TRUE(hero->LogicActive());
  // The template put him at (3, 1), so both coordinates show that he was placed after the map was
  // built.
  EXPECT_FLOAT_EQ(hero->gameObject()->position().x, gm_->startingDistance);  // carried to the start
  EXPECT_FLOAT_EQ(hero->gameObject()->position().y, 7);                      // the recipe's start height
  EXPECT_FLOAT_EQ(hero->Health()->CurrentHealth(), 40);

  EXPECT_FALSE(town_->activeSelf());
  EXPECT_TRUE(run_->activeSelf());
  EXPECT_FALSE(saves_->activeSelf());
  EXPECT_FALSE(townCamera_->gameObject()->activeSelf());
  ASSERT_NE(gm_->MapCamera(), nullptr);
  EXPECT_TRUE(gm_->MapCamera()->gameObject()->activeInHierarchy());
  EXPECT_EQ(gm_->MapCamera()->priority(), 10);
  EXPECT_FALSE(gm_->RetreatQueued());
  EXPECT_FALSE(gm_->HeroDead());
}

TEST_F(GameManagerTest, ASecondMapPressWhileStartingDoesNothing) {
  MakeManager();
  Frames(1);
  ASSERT_TRUE(UiQuery::ClickButton("Test Meadow"));
  // No frame has passed since the click: the start is flagged within the press itself, and that
  // flag is what turns the next presses away.
  ASSERT_TRUE(gm_->StartInProgress());
  // Invoke() goes to the button directly instead of searching for it by caption. One press lands
  // in the same frame as the first and one a frame later, covering both moments of the start.
  mapButton_->Invoke();  // the button is still on screen for this frame
  Frames(1);
  mapButton_->Invoke();
  for (int i = 0; i < 120 && !gm_->RunActive(); ++i) Frames(1);
  ASSERT_TRUE(gm_->RunActive());
  EXPECT_EQ(mapsBuilt_, 1);
  EXPECT_TRUE(tracker_->RecentRuns().empty());  // no run was opened and closed in between
}

// One row of the bonus table. The expected bonus is gathered × kills × 2%: 150 with 30 kills gives
// 60%, so 90; 100 with 7 kills gives 14; no kills give nothing but still show a "+0%" line.
struct BonusCase {
  double gathered;
  int kills;
  double bonus;
  const char* line;
};

class RetreatBonusTest : public GameManagerTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(RetreatBonusTest, PaysThePercentPerKillOfEveryRunAmount) {
  const BonusCase c = GetParam();
  MakeManager();
  Frames(1);
  StartRun();
  Gather(c.gathered);
  // Kills are written straight into the tracker, so no enemies are needed. The bonus line is
  // derived from this number at the next refresh.
  tracker_->CurrentRunKills = c.kills;
  Frames(7);  // the run buttons refresh every 0.1 s
  EXPECT_EQ(bonus_->text(), c.line);

  ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
  WaitForTown();
  // The bonus lands in the same inventory as the haul, so the first case ends with 150 + 90 = 240.
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(wood_.get()), c.gathered + c.bonus);
  ASSERT_FALSE(tracker_->RecentRuns().empty());
  const auto& run = tracker_->RecentRuns().back();
  EXPECT_DOUBLE_EQ(run.BonusResourcesCollected, c.bonus);  // counted into the run, which was still open
  // A plain retreat sets none of the special endings. Each of those marks a run that ended some
  // other way.
  EXPECT_FALSE(run.Died || run.Reaped || run.Abandoned);
}

INSTANTIATE_TEST_SUITE_P(Cases, RetreatBonusTest,
                         ::testing::Values(BonusCase{150, 30, 90, "+60% Resources"},  // exactly 90, not 89.99
                                           BonusCase{100, 7, 14, "+14% Resources"},
                                           BonusCase{80, 0, 0, "+0% Resources"}));

TEST_F(GameManagerTest, ARetreatInCombatWaitsUntilTheFightIsOver) {
  MakeManager();
  Frames(1);
  StartRun();
  Gather(50);
  tracker_->CurrentRunKills = 5;
  Dunmarrow::Hero::HeroController* hero = gm_->RunHero();
  // A bare object is enough, since the hero only needs something to be in combat with. It cannot
  // fight back or die, so the combat lasts until the test ends it.
  GameObject* enemy = GameObject::Create("Enemy");
  hero->HandleCombat(enemy);
  ASSERT_TRUE(hero->InCombat());
  Frames(7);
  EXPECT_EQ(RetreatCaption(), "In Combat...");
  EXPECT_EQ(bonus_->text(), "Queue Retreat");

  // The button is searched for by its current caption, so this click also depends on the refresh
  // above having renamed it.
  ASSERT_TRUE(UiQuery::ClickButton("In Combat..."));
  EXPECT_TRUE(gm_->RetreatQueued());
  // Checked without a frame in between: the press updates both texts itself and does not wait for
  // the periodic refresh.
  EXPECT_EQ(RetreatCaption(), "Retreating...");
  EXPECT_EQ(bonus_->text(), "Retreat Queued +10%");
  Frames(30);
  EXPECT_NE(gm_->CurrentMap(), nullptr);  // still fighting: still out there
  EXPECT_FALSE(gm_->ReturnInProgress());
  retreat_->Invoke();  // pressing again changes nothing
  EXPECT_TRUE(gm_->RetreatQueued());

  // The fight ends: the retreat goes ahead in that frame, with the bonus.
  hero->setEnabled(false);
  hero->setEnabled(true);
  // Switching the controller off and on drops the combat without a kill, so the count stays at 5
  // and the expected bonus stays at 10%.
  ASSERT_FALSE(hero->InCombat());
  Frames(1);
  // Accepts either state, because a quick return could already have removed the map by the end of
  // this frame.
  EXPECT_TRUE(gm_->ReturnInProgress() || !gm_->CurrentMap());
  WaitForTown();
  // 5 kills × 2% = 10% of 50, so 5 on top of the haul. The bonus is paid once, although the button
  // was pressed twice.
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(wood_.get()), 55);
  EXPECT_EQ(tracker_->RecentRuns().size(), 1u);
}

TEST_F(GameManagerTest, ReturningRemovesTheMapShowsTheTownAndHasTheOwnersSave) {
  FakeBuffs buffs;
  MakeManager();
  Frames(1);
  StartRun();
  Gather(12);
  // A Ref turns false when its object is destroyed, so it can be tested after the return, when a
  // plain pointer would dangle.
  engine::Ref<GameObject> map = gm_->CurrentMap();
  int saves = 0;
  // The handler captures the local counter by reference, so it has to be unsubscribed before this
  // test returns.
  auto token = Harrowick::EventHandler::OnSaveData.Subscribe([&] { ++saves; });
  // Drops the calls made while starting, so the exact comparison below covers the return alone.
  buffs.calls.clear();

  ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
  ASSERT_TRUE(gm_->ReturnInProgress());
  retreat_->Invoke();  // a second press while the return is under way
  WaitForTown();
  // One frame beyond the return, so a second save arriving late would still be counted.
  Frames(1);
  Harrowick::EventHandler::OnSaveData.Unsubscribe(token);

  EXPECT_FALSE(map);  // destroyed
  EXPECT_TRUE(town_->activeSelf());
  EXPECT_FALSE(run_->activeSelf());
  EXPECT_TRUE(saves_->activeSelf());
  EXPECT_TRUE(townCamera_->gameObject()->activeSelf());
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(tracker_->RunInProgress);
  EXPECT_EQ(tracker_->RecentRuns().size(), 1u);  // the second press recorded nothing
  // Compares the whole list: the two calls must come in this order, with no other buff call among
  // them.
  EXPECT_EQ(buffs.calls, (std::vector<std::string>{"retreat rules", "cooldowns if longer"}));
  ASSERT_TRUE(results_->window);
  EXPECT_TRUE(results_->window->activeSelf());  // the end-of-run window shows the haul
  EXPECT_TRUE(drops_->Amounts().empty());
  EXPECT_NE(stats_->distanceLongestTasksText->visibleText().find("Resources Gathered: 12"), std::string::npos)
      << stats_->distanceLongestTasksText->visibleText();
}

TEST_F(GameManagerTest, AnAbandonedRunPaysNoBonusAndIsRecordedAsAbandoned) {
  MakeManager();
  Frames(1);
  StartRun();
  Gather(40);
  // With 10 kills a retreat would have paid 20% of 40, which is 8. The unchanged 40 below
  // therefore shows that the bonus was withheld, not that it was zero.
  tracker_->CurrentRunKills = 10;
  gm_->AbandonRun();
  WaitForTown();
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(wood_.get()), 40);
  ASSERT_EQ(tracker_->RecentRuns().size(), 1u);
  EXPECT_TRUE(tracker_->RecentRuns().back().Abandoned);
  EXPECT_TRUE(drops_->Amounts().empty());
}

TEST_F(GameManagerTest, AMapWithoutATaskListEndsTheRunCleanly) {
  // Replaces the template from SetUp(), and must do so before MakeManager() copies the pointer.
  RegisterMap(false);
  MakeManager();
  Frames(1);
  engine::LogCapture log;
  ASSERT_TRUE(UiQuery::ClickButton("Test Meadow"));
  // StartRun() would fail here, as it insists on an active run. A few frames are enough for the
  // start to reach the map and give up.
  Frames(5);
  EXPECT_FALSE(gm_->StartInProgress());
  EXPECT_EQ(gm_->CurrentMap(), nullptr);
  EXPECT_FALSE(tracker_->RunInProgress);  // closed (a run that went nowhere leaves no record)
  // The failed attempt used up number 1 even though it left no entry in the recent runs.
  EXPECT_EQ(tracker_->NextRunNumber(), 2);
  EXPECT_TRUE(town_->activeSelf());
  EXPECT_FALSE(run_->activeSelf());
  EXPECT_TRUE(saves_->activeSelf());
  EXPECT_TRUE(log.Contains("has no task list", engine::LogLevel::Error));
  // The town still works: the next press tries again.
  EXPECT_TRUE(UiQuery::ClickButton("Test Meadow"));
}

TEST_F(GameManagerTest, AHeroWhoStopsMakingProgressStartsTheRunAgain) {
  MakeManager();
  Frames(1);
  StartRun();
  engine::Ref<GameObject> first = gm_->CurrentMap();
  // The hero has no stats and stands still, so time alone triggers the restart. The limit lies
  // between the 58 seconds checked here and the 68 reached below.
  Seconds(58);
  EXPECT_TRUE(first);  // not yet
  Seconds(10);
  ASSERT_EQ(tracker_->RecentRuns().size(), 1u);
  EXPECT_TRUE(tracker_->RecentRuns().back().Abandoned);
  // No button is pressed: the manager starts the second run by itself, on a freshly built map.
  for (int i = 0; i < 120 && !gm_->RunActive(); ++i) Frames(1);
  EXPECT_TRUE(gm_->RunActive());
  EXPECT_FALSE(first);
  EXPECT_EQ(mapsBuilt_, 2);
}

TEST_F(GameManagerTest, ADeathWithReturnOnDeathQueuedGoesStraightToTown) {
  MakeManager();
  Frames(1);
  StartRun();
  Gather(30);
  // On a retreat 4 kills would add 8% of 30, or 2.4, so an exact 30 proves that no bonus was paid.
  tracker_->CurrentRunKills = 4;
  // Has to be queued before the kill, because the death is acted on at once and would otherwise
  // lead into a new run.
  gm_->QueueReturnOnDeath();
  gm_->RunHero()->Health()->KillImmediately();
  WaitForTown();
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(wood_.get()), 30);  // a dead run earns no bonus
  ASSERT_EQ(tracker_->RecentRuns().size(), 1u);
  EXPECT_TRUE(tracker_->RecentRuns().back().Died);
  EXPECT_EQ(tracker_->Deaths, 1);
  // The next run records nothing more for the dead one.
  StartRun();
  EXPECT_EQ(tracker_->RecentRuns().size(), 1u);
}

TEST_F(GameManagerTest, ADeathWithoutAWindowStartsANewRunAtOnce) {
  MakeManager();
  Frames(1);
  StartRun();
  engine::Ref<GameObject> first = gm_->CurrentMap();
  gm_->RunHero()->Health()->KillImmediately();
  // No frame has run since the kill, so the new start begins inside the death handling itself. The
  // loop below only waits for it to finish.
  EXPECT_TRUE(gm_->StartInProgress());
  for (int i = 0; i < 120 && !gm_->RunActive(); ++i) Frames(1);
  ASSERT_TRUE(gm_->RunActive());
  EXPECT_FALSE(first);
  ASSERT_EQ(tracker_->RecentRuns().size(), 1u);
  EXPECT_TRUE(tracker_->RecentRuns().back().Died);
}

}  // namespace
