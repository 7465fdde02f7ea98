/*
 * Tests how Wisps are summoned, timed, given tasks, hit, released and reused. Each test starts
 * from a map with a task list, a main hero at (3, 4) and a GameManager that holds a Wisp template
 * built here by hand. Tasks are stubs that finish when the test says so, and they must be listed
 * before the summons if the Wisp is to find them. A summons goes through WispManager, which draws
 * from the pool and enters the Wisp in the static lists of WispController; a release undoes that.
 * These lists, the hooks and the pool are shared state, which the fixture clears between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/HeroTestFakes.h"
#include "actors/enemies/Enemy.h"
#include "actors/projectiles/Projectile.h"
#include "world/skills/MilestoneWispSpawner.h"
#include "world/skills/Skill.h"
#include "world/skills/WispSpawnConfig.h"
#include "actors/wisps/WispController.h"
#include "actors/wisps/WispDurationFill.h"
#include "actors/wisps/WispHealthProxy.h"
#include "actors/wisps/WispManager.h"
#include "support/TestWorld.h"
#include "run/GameManager.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskController.h"

using namespace hero_test;
using Dunmarrow::GameManager;
using Dunmarrow::WispSpawnConfig;
using Dunmarrow::Hero::HeroController;
using Dunmarrow::Hero::HeroStatSystem;
using Dunmarrow::Hero::WispController;
using Dunmarrow::Hero::WispDurationFill;
using Dunmarrow::Hero::WispHealthProxy;
using Dunmarrow::Hero::WispManager;
using Dunmarrow::Hero::WispType;
using Dunmarrow::Skills::Skill;
using Dunmarrow::Tasks::TaskController;
using Harrowick::Utilities::Pooling::PoolManager;

namespace {

// A task whose completion the test sets.
class WorkStub : public Dunmarrow::Tasks::BaseTask {
 public:
  // Read back by IsComplete. Since StartTask does nothing, a stub stays unfinished however long a
  // Wisp works on it.
  bool complete = false;
  engine::GameObject* Target() override { return gameObject(); }
  bool IsComplete() const override { return complete; }
  void StartTask() override {}
};

constexpr const char* kGreen = "ui:progress_fill";
constexpr const char* kYellow = "ui:progress_fill_gold";
constexpr const char* kRed = "ui:progress_fill_red";

// A Wisp without stats (it does not walk or fight by itself), with its indicators and bar.
engine::GameObject* BuildTestWisp() {
  // The batch lives until the function returns, so the components are added and the controller's
  // fields filled while it is open.
  engine::ActivationBatch batch;
  auto* go = engine::GameObject::Create("Wisp");
  go->AddComponent<engine::PathAgent>();
  go->AddComponent<engine::PathDestinationSetter>();
  go->AddComponent<engine::SpriteRenderer>();
  go->AddComponent<WispHealthProxy>();
  // Makes a child with its own sprite renderer. The fade and the indicator tests look at these
  // children, so each needs both an object to switch and a sprite to tint.
  auto mark = [go](const char* name) {
    auto* m = engine::GameObject::Create(name, go);
    m->AddComponent<engine::SpriteRenderer>();
    return m;
  };
  auto* combat = mark("Combat");
  auto* mine = mark("Mining");
  auto* wood = mark("Woodcutting");
  auto* fish = mark("Fishing");
  auto* farm = mark("Farming");
  auto* loot = mark("Looting");
  auto* bar = engine::GameObject::Create("Bar", go);
  auto* fillObject = engine::GameObject::Create("Fill", bar);
  fillObject->AddComponent<engine::SpriteRenderer>();
  auto* fill = fillObject->AddComponent<WispDurationFill>();
  auto* w = go->AddComponent<WispController>();
  w->combatIndicator = combat;
  w->miningIndicator = mine;
  w->woodcuttingIndicator = wood;
  w->fishingIndicator = fish;
  w->farmingIndicator = farm;
  w->lootingIndicator = loot;
  w->durationBarParent = bar;
  w->durationFill = fill;
  w->durationGreenSprite = kGreen;
  w->durationYellowSprite = kYellow;
  w->durationRedSprite = kRed;
  return go;
}

// The fixture for the tests below, parameterised ones included. It owns the upgrades, stats and
// skills as plain members; Wisps and tasks hold pointers to the skills, so these must outlast the
// world's objects, which TearDown clears.
class Wisps : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    PoolManager::ResetStatics();
    HeroStatSystem::ResetForTests();
    up_.Add("Health", 20, 0);
    // Close to zero so that the hero stays where he is put; the positions and distances in the
    // tests count from (3, 4).
    up_.Add("Move Speed", 0.0001f, 0);
    stats_.name = "Hero Stats";
    mining_.skillName = "Mining";
    wood_.skillName = "Woodcutting";
    {
      engine::ActivationBatch batch;
      map_ = engine::GameObject::Create("Map");
      list_ = map_->AddComponent<TaskController>();
    }
    hero_ = MakeHero(&stats_);
    hero_->gameObject()->SetParent(map_, true);
    hero_->gameObject()->setPosition({3, 4});
    const engine::Prefab& prefab = rt().RegisterPrefab("TestWisp", [] { return BuildTestWisp(); });
    gm_ = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm_->wispPrefab = &prefab;
    // Connects the milestone spawner and the enemies to the Wisps through static hooks. TearDown
    // takes both connections away again.
    WispManager::InstallHooks();
  }
  // The hooks are cut before the world goes, so nothing reaches for Wisps while their objects are
  // being destroyed, and no later test inherits them.
  void TearDown() override {
    Dunmarrow::Skills::MilestoneWispSpawner::ClearHook();
    Dunmarrow::Enemies::Enemy::CombatWisps = nullptr;
    TestWorld::TearDown();
    PoolManager::ResetStatics();
    HeroStatSystem::ResetForTests();
  }
  // Creates a task without listing it; that is left to ListTasks. The skill is what a Wisp's
  // filter compares, by pointer, so it has to be one of the fixture's own.
  WorkStub* Task(const Skill* skill, engine::Vec2 at) {
    engine::ActivationBatch batch;
    auto* go = engine::GameObject::Create("Task", map_);
    go->setPosition(at);
    auto* t = go->AddComponent<WorkStub>();
    t->enableAutoRemovalWhenBehind = false;
    t->associatedSkill = skill;
    return t;
  }
  // Call this before a summons. The reset may hand the main hero a task, so his claim is dropped
  // last, after the list is complete.
  void ListTasks(std::vector<WorkStub*> tasks) {
    for (auto* t : tasks) list_->AddTaskObject(t->gameObject());
    list_->ResetTasks(false);
    hero_->SetTask(nullptr);  // the main hero's claim would keep the first task from the Wisps
  }
  static bool Listed(const std::vector<WispController*>& list, const WispController* w) {
    return std::find(list.begin(), list.end(), w) != list.end();
  }
  // An empty reference counts as hidden. It asks for the object's own switch and does not look at
  // its parents.
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o.get() && o.get()->activeSelf(); }

  FakeUpgrades up_;
  Dunmarrow::Hero::HeroStats stats_;
  Skill mining_, wood_;
  engine::GameObject* map_ = nullptr;
  TaskController* list_ = nullptr;
  HeroController* hero_ = nullptr;
  GameManager* gm_ = nullptr;
};

// ---- Summons ----

struct LifetimeCase {
  const char* what;
  int upgradeLevel;
  bool applyUpgrade;
  float expected;
};
class WispLifetime : public Wisps, public ::testing::WithParamInterface<LifetimeCase> {};
TEST_P(WispLifetime, DurationWithTheUpgrade) {
  const LifetimeCase& c = GetParam();
  // Each level adds one second: 10 + 3 x 1 = 13 when the upgrade applies. With the flag off, or at
  // level 0, the 10 seconds stay as they are.
  up_.Add("Wisp Lifetime", 0, 1, c.upgradeLevel);
  auto made = WispManager::SpawnWisps(nullptr, 10, {&mining_}, c.applyUpgrade, 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FLOAT_EQ(made[0]->lifetime, c.expected);
  EXPECT_FLOAT_EQ(made[0]->Remaining(), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, WispLifetime,
                         ::testing::Values(LifetimeCase{"milestone, three levels", 3, true, 13},
                                           LifetimeCase{"buff, never the upgrade", 3, false, 10},
                                           LifetimeCase{"no levels", 0, true, 10}));

TEST_F(Wisps, AMilestoneSummonsThroughTheHookAddsTheUpgrade) {
  up_.Add("Wisp Lifetime", 0, 1, 2);
  // The same rule by way of the hook that SetUp installed: 5 seconds and two levels make 7.
  Dunmarrow::Skills::MilestoneWispSpawner::Spawn(nullptr, 5, {&mining_}, true, 1);
  ASSERT_EQ(WispController::AllWisps().size(), 1u);
  EXPECT_FLOAT_EQ(WispController::AllWisps()[0]->lifetime, 7);
}

TEST_F(Wisps, ACountOfZeroOrLessSummonsOne) {
  // Each call returns the Wisps it made itself, so those left from the line before do not disturb
  // the count.
  EXPECT_EQ(WispManager::SpawnWisps(nullptr, 10, {}, false, 0).size(), 1u);
  EXPECT_EQ(WispManager::SpawnWisps(nullptr, 10, {}, false, -3).size(), 1u);
  EXPECT_EQ(WispManager::SpawnWisps(nullptr, 10, {}, false, 3).size(), 3u);
}

TEST_F(Wisps, AnEmptySkillListInTheConfigUsesTheFallbackAndTheConfigsKind) {
  WispSpawnConfig config;
  // The config names a kind but no skills, so the kind must come from the config and the skills
  // from the list passed in the call.
  config.wispType = WispType::TaskOnly;
  auto made = WispManager::SpawnWisps(&config, 10, {&wood_}, false, 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->Type, WispType::TaskOnly);
  EXPECT_EQ(made[0]->capableSkills, (std::vector<const Skill*>{&wood_}));
}

TEST_F(Wisps, NothingWithoutTheRunManagerItsTemplateOrAMainHero) {
  // With the template gone a single summons gives null, and a group gives an empty list and not a
  // list of nulls.
  gm_->wispPrefab = nullptr;
  EXPECT_EQ(WispManager::SpawnWisp(&mining_, 10, WispType::All), nullptr);
  EXPECT_TRUE(WispManager::SpawnWisps(nullptr, 10, {}, false, 2).empty());
}

TEST_F(Wisps, ASummonedWispStandsAtTheHeroUnderHisParentDrawnAtSevenTenths) {
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::All);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gameObject()->parent(), map_);
  EXPECT_FLOAT_EQ(w->gameObject()->position().x, 3);
  EXPECT_FLOAT_EQ(w->gameObject()->position().y, 4);
  // The fade has to reach every renderer, those of the marks and of the bar's fill as well as the
  // Wisp's own.
  for (auto* r : w->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    EXPECT_FLOAT_EQ(r->color.a, 0.7f) << r->gameObject()->name();
}

struct KindCase {
  WispType type;
  // Numbers and not pointers, because the cases are built before there is a fixture whose skills
  // they could point to.
  std::vector<int> skills;  // 0 mining, 1 woodcutting
  bool fights;
  // In the same order as `shown` in the test, which is compared with it element by element.
  std::vector<bool> marks;  // combat, mining, woodcutting, fishing, farming, looting
};
class WispKinds : public Wisps, public ::testing::WithParamInterface<KindCase> {};
// Checks that everything that depends on the kind agrees: the lists, the attack flags, the range,
// the task list and the marks. A Combat Wisp has no task list and an unlimited range; the other
// kinds have a list and a limited range.
TEST_P(WispKinds, ListsAttacksAndIndicators) {
  const KindCase& c = GetParam();
  std::vector<const Skill*> skills;
  for (int i : c.skills) skills.push_back(i == 0 ? &mining_ : &wood_);
  WispController* w = WispManager::SpawnWisp(skills, 10, c.type);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Listed(WispController::CombatWisps(), w), c.fights);
  EXPECT_TRUE(Listed(WispController::AllWisps(), w));
  EXPECT_EQ(w->AllowAttacks(), c.fights);
  EXPECT_EQ(w->combatEnabled, c.fights);
  EXPECT_EQ(w->UnlimitedAggroRange(), c.type == WispType::Combat);
  EXPECT_EQ(w->TaskCtrl() != nullptr, c.type != WispType::Combat);
  const std::vector<bool> shown = {Shown(w->combatIndicator),  Shown(w->miningIndicator), Shown(w->woodcuttingIndicator),
                                   Shown(w->fishingIndicator), Shown(w->farmingIndicator), Shown(w->lootingIndicator)};
  EXPECT_EQ(shown, c.marks);
  // The enemies see the fighting ones.
  const auto& actors = Dunmarrow::Enemies::Enemy::CombatWisps();
  EXPECT_EQ(std::find(actors.begin(), actors.end(), w) != actors.end(), c.fights);
}
// An empty skill list means every mark for All and TaskOnly but none for Selective. Named skills
// narrow the marks: All with woodcutting shows combat and that one tool, and loses the looting
// mark too.
INSTANTIATE_TEST_SUITE_P(
    Cases, WispKinds,
    ::testing::Values(KindCase{WispType::Combat, {}, true, {true, false, false, false, false, false}},
                      KindCase{WispType::All, {}, true, {true, true, true, true, true, true}},
                      KindCase{WispType::TaskOnly, {}, false, {false, true, true, true, true, true}},
                      KindCase{WispType::Selective, {}, false, {false, false, false, false, false, false}},
                      KindCase{WispType::Selective, {0, 1}, false, {false, true, true, false, false, false}},
                      KindCase{WispType::All, {1}, true, {true, false, true, false, false, false}}));

// ---- Lifetime and the bar ----

TEST_F(Wisps, TheBarTurnsYellowAtHalfAndRedAtATenthThenTheWispIsReleased) {
  // 47 units from the hero, so the Wisp has a task in the list but cannot be at work on it when
  // its time ends.
  ListTasks({Task(&mining_, {50, 4})});
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::All);
  ASSERT_NE(w, nullptr);
  w->SetCurrentTask(nullptr);
  EXPECT_TRUE(Shown(w->durationBarParent));
  EXPECT_EQ(w->DurationLastAppliedSprite(), kGreen);
  // Of 10 seconds 5.1 are left, a share of 0.51 and still green. The steps below reach 0.49
  // (yellow), 0.11 (still yellow) and 0.09 (red), so each colour change is caught from both sides.
  Seconds(4.9);
  EXPECT_EQ(w->DurationLastAppliedSprite(), kGreen);
  Seconds(0.2);
  EXPECT_EQ(w->DurationLastAppliedSprite(), kYellow);
  EXPECT_NEAR(w->durationFill.get()->FillAmount(), 0.49f, 0.01f);
  Seconds(3.8);
  EXPECT_EQ(w->DurationLastAppliedSprite(), kYellow);
  Seconds(0.2);
  EXPECT_EQ(w->DurationLastAppliedSprite(), kRed);
  // Its own task is far away and not worked: nothing to finish, so it goes at the end.
  w->SetCurrentTask(nullptr);
  Seconds(1.1);
  // A release must switch the object off and also take it out of both lists; a Wisp left in one
  // would still be offered to whoever reads it.
  EXPECT_FALSE(w->gameObject()->activeSelf());
  EXPECT_FALSE(Listed(WispController::AllWisps(), w));
  EXPECT_FALSE(Listed(WispController::CombatWisps(), w));
}

TEST_F(Wisps, AnInfiniteDurationShowsNoBarAndNeverRunsOut) {
  WispController* w = WispManager::SpawnWisp(&mining_, std::numeric_limits<float>::infinity(), WispType::Combat);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Shown(w->durationBarParent));
  // Infinity minus any number of seconds is still infinity, so the countdown cannot reach zero.
  Seconds(30);
  EXPECT_TRUE(w->gameObject()->activeSelf());
}

TEST_F(Wisps, ADurationThatIsNotANumberEndsAtOnce) {
  // Every ordered comparison with NaN is false, so a plain test for "no time left" would keep such
  // a Wisp for good. It has to be gone after one frame.
  WispController* w = WispManager::SpawnWisp(&mining_, std::nanf(""), WispType::Combat);
  ASSERT_NE(w, nullptr);
  Frames(1);
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(Wisps, AWispWhoseTimeEndsMidTaskLingersWithAnEmptyBarUntilTheTaskIsDone) {
  WorkStub* task = Task(&mining_, {3, 4});
  // The second task matters: it is free and of the right skill, so a lingering Wisp that still had
  // its list could move on to it.
  ListTasks({task, Task(&mining_, {9, 4})});
  WispController* w = WispManager::SpawnWisp(&mining_, 1, WispType::TaskOnly);
  ASSERT_NE(w, nullptr);
  w->SetCurrentTask(task);
  // One second of lifetime and two more of lingering. The task lies at the Wisp's own feet, so it
  // counts as being worked on.
  Seconds(3);
  EXPECT_TRUE(w->gameObject()->activeSelf());
  EXPECT_TRUE(w->ExpirationDeferred());
  EXPECT_EQ(w->TaskCtrl(), nullptr);  // takes no new task
  EXPECT_FLOAT_EQ(w->durationFill.get()->FillAmount(), 0);
  task->complete = true;
  Frames(1);
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(Wisps, LingeringEndsAfterTheLongestDeferral) {
  WorkStub* task = Task(&mining_, {3, 4});
  ListTasks({task});
  WispController* w = WispManager::SpawnWisp(&mining_, 1, WispType::TaskOnly);
  ASSERT_NE(w, nullptr);
  w->maxLingerOnExpiry = 2;
  w->SetCurrentTask(task);
  // The lifetime of 1 and the linger of 2 end at 3 seconds. At 2.5 the Wisp is still there, and at
  // 3.5 it is gone although the task was not finished.
  Seconds(2.5);
  EXPECT_TRUE(w->gameObject()->activeSelf());
  Seconds(1);
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(Wisps, TheBuffEndingDefersOnlyAWispWithWorkInHand) {
  WorkStub* task = Task(&mining_, {3, 4});
  ListTasks({task});
  WispController* busy = WispManager::SpawnWisp(&mining_, 10, WispType::TaskOnly);
  busy->SetCurrentTask(task);
  EXPECT_TRUE(busy->TryDeferExpiration());
  // Asking again must give the same answer, so a caller can ask more than once without losing the
  // Wisp.
  EXPECT_TRUE(busy->TryDeferExpiration());  // already deferred
  WispController* idle = WispManager::SpawnWisp(&mining_, 10, WispType::Combat);
  EXPECT_FALSE(idle->TryDeferExpiration());
}

// ---- Releases by kind ----

TEST_F(Wisps, ATaskOnlyWispWithNoWorkGoesOneSecondAfterItsSummonsAtTheEarliest) {
  // A woodcutting task is no work for a mining Wisp. It is looked at after 0.9 and 1.1 seconds,
  // either side of the one second of grace and long before its 10 seconds are up.
  ListTasks({Task(&wood_, {5, 4})});
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::TaskOnly);
  ASSERT_NE(w, nullptr);
  Seconds(0.9);
  EXPECT_TRUE(w->gameObject()->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(Wisps, ACombatWispGoesAsSoonAsItMayNotAttack) {
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::Combat);
  ASSERT_NE(w, nullptr);
  Frames(5);
  EXPECT_TRUE(w->gameObject()->activeSelf());
  EXPECT_EQ(w->CurrentTask(), nullptr);
  // Without attacks and without a task list this kind has nothing left to do, so it does not wait
  // for its 10 seconds.
  w->SetAllowAttacks(false);
  Frames(1);
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

// ---- The kind's task filter ----

TEST_F(Wisps, ASelectiveWispTakesOnlyTasksOfItsSkills) {
  // The unsuitable task is both the nearer one and the first in the list, so the Wisp can get the
  // other one only through the filter.
  WorkStub* wood = Task(&wood_, {4, 4});
  WorkStub* mine = Task(&mining_, {6, 4});
  ListTasks({wood, mine});
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::Selective);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CurrentTask(), mine);
  // What the actor's own frame asks for goes by the same filter.
  w->SetTask(nullptr);
  list_->SelectEarliestTask(w);
  EXPECT_EQ(w->CurrentTask(), mine);
  EXPECT_TRUE(list_->HasVisibleTasksForHero(w));
  // With the mining task finished, only the woodcutting one is open. The Wisp must be left
  // empty-handed and must not fall back on it.
  mine->complete = true;
  w->SetTask(nullptr);
  list_->SelectEarliestTask(w);
  EXPECT_EQ(w->CurrentTask(), nullptr);
  EXPECT_FALSE(list_->HasVisibleTasksForHero(w));
  // The main hero takes any task.
  EXPECT_TRUE(list_->HasVisibleTasksForHero(hero_));
}

TEST_F(Wisps, AWispOfAnySkillTakesTheEarliestTask) {
  WorkStub* wood = Task(&wood_, {4, 4});
  ListTasks({wood, Task(&mining_, {6, 4})});
  // The vector is spelled out because a bare {} could also mean a null skill pointer, and
  // SpawnWisp takes either.
  WispController* w = WispManager::SpawnWisp(std::vector<const Skill*>{}, 10, WispType::TaskOnly);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CurrentTask(), wood);
}

// ---- Hits ----

TEST_F(Wisps, HitsOnTheProxyAreTheMainHerosAndReadHisHealth) {
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::Combat);
  auto* proxy = w->GetComponent<WispHealthProxy>();
  ASSERT_NE(proxy, nullptr);
  Dunmarrow::Hero::HeroHealth* h = Dunmarrow::Hero::HeroHealth::Instance();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(proxy->MaxHealth(), h->MaxHealth());
  const float before = h->CurrentHealth();
  // The first two numbers add up: 4 + 1 takes 5 from the main hero, and the proxy reads the same
  // lowered value.
  proxy->TakeDamage(4, 1, false);
  EXPECT_FLOAT_EQ(h->CurrentHealth(), before - 5);
  EXPECT_FLOAT_EQ(proxy->CurrentHealth(), before - 5);
}

TEST_F(Wisps, WithoutAMainHeroTheProxyReadsZeroAndIgnoresHits) {
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::Combat);
  auto* proxy = w->GetComponent<WispHealthProxy>();
  rt().DestroyImmediate(hero_->gameObject());
  EXPECT_FLOAT_EQ(proxy->CurrentHealth(), 0);
  EXPECT_FLOAT_EQ(proxy->MaxHealth(), 0);
  // No expectation follows: the call has to return without a hero to pass the hit on to.
  proxy->TakeDamage(4, 0, false);
}

TEST_F(Wisps, AnEnemyShotAtAWispCostsTheMainHeroHalf) {
  WispController* w = WispManager::SpawnWisp(&mining_, 10, WispType::Combat);
  Dunmarrow::Hero::HeroHealth* h = Dunmarrow::Hero::HeroHealth::Instance();
  const float before = h->CurrentHealth();
  engine::GameObject* shot = engine::GameObject::Create("Shot");
  // The shot starts on top of the Wisp, so it lands within the one frame below. Of its 6 damage 3
  // reach the hero.
  shot->setPosition(w->gameObject()->position());
  auto* p = shot->AddComponent<Dunmarrow::Projectile>();
  p->Init(w->gameObject(), 6, false, nullptr, nullptr, 0, false, 1);
  Frames(1);
  EXPECT_FLOAT_EQ(h->CurrentHealth(), before - 3);
}

// ---- Reuse from the pool ----

TEST_F(Wisps, AWispTakenAgainFromItsPoolIsSetUpForItsNewKind) {
  ListTasks({Task(&mining_, {4, 4}), Task(&mining_, {8, 4})});
  WispController* fighter = WispManager::SpawnWisp(&mining_, 10, WispType::Combat);
  ASSERT_NE(fighter, nullptr);
  // Back to the pool and out of the lists. The next summons is expected to get this very object,
  // with whatever its last use left in it.
  fighter->Release();
  ASSERT_FALSE(Listed(WispController::AllWisps(), fighter));

  // From Combat to TaskOnly everything the old kind had set must be turned round: attacks and
  // range off, the task list attached, the combat mark hidden and the tool shown.
  WispController* worker = WispManager::SpawnWisp(&mining_, 10, WispType::TaskOnly);
  ASSERT_EQ(worker, fighter);  // the same object, from the pool
  EXPECT_FALSE(Listed(WispController::CombatWisps(), worker));
  EXPECT_FALSE(worker->AllowAttacks());
  EXPECT_FALSE(worker->UnlimitedAggroRange());
  EXPECT_EQ(worker->TaskCtrl(), list_);
  EXPECT_NE(worker->CurrentTask(), nullptr);
  EXPECT_FALSE(Shown(worker->combatIndicator));
  EXPECT_TRUE(Shown(worker->miningIndicator));
  worker->Release();

  // And back again: now the task list and the task in hand must go, and the time must start from
  // the full 10 seconds.
  WispController* again = WispManager::SpawnWisp(&mining_, 10, WispType::Combat);
  ASSERT_EQ(again, fighter);
  EXPECT_TRUE(Listed(WispController::CombatWisps(), again));
  EXPECT_TRUE(again->AllowAttacks());
  EXPECT_EQ(again->TaskCtrl(), nullptr);
  EXPECT_EQ(again->CurrentTask(), nullptr);
  EXPECT_FALSE(again->ExpirationDeferred());
  EXPECT_FLOAT_EQ(again->Remaining(), 10);
}

TEST_F(Wisps, ALingeringWispTakenAgainHasItsTaskListBack) {
  WorkStub* task = Task(&mining_, {3, 4});
  ListTasks({task, Task(&mining_, {9, 4})});
  WispController* w = WispManager::SpawnWisp(&mining_, 1, WispType::TaskOnly);
  w->SetCurrentTask(task);
  Seconds(2);
  ASSERT_TRUE(w->ExpirationDeferred());
  // Released while still lingering, when its task list had been taken away. The next use must get
  // the list back and must not start out as deferred.
  w->Release();
  WispController* again = WispManager::SpawnWisp(&mining_, 10, WispType::All);
  ASSERT_EQ(again, w);
  EXPECT_FALSE(again->ExpirationDeferred());
  EXPECT_EQ(again->TaskCtrl(), list_);
}

TEST_F(Wisps, ReleaseAllPutsEveryWispAway) {
  // Three, because each release shortens the list: a loop that stepped over a neighbour while the
  // list shrinks would leave one behind.
  WispManager::SpawnWisps(nullptr, 10, {}, false, 3);
  ASSERT_EQ(WispController::AllWisps().size(), 3u);
  GameManager::DestroyAllWisps();
  EXPECT_TRUE(WispController::AllWisps().empty());
  EXPECT_TRUE(WispController::CombatWisps().empty());
}

}  // namespace
