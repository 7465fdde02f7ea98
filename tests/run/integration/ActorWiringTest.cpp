// The seams between tasks, enemies, the hero's combat and stats, and the skills.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "actors/ActorsContent.h"
#include "engine/draw/Sprites.h"
#include "foundation/text/TextStrings.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "world/fx/FloatingText.h"
#include "world/fx/WorldText.h"
#include "world/skills/MilestoneWispSpawner.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "tests/actors/HeroTestFakes.h"
#include "tests/actors/enemies/EnemyTestSupport.h"
#include "tests/world/tasks/TaskTestSupport.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace {

using Dunmarrow::Enemies::Enemy;
using Dunmarrow::Enemies::EnemyData;
using Dunmarrow::Hero::HeroStatSystem;
using Dunmarrow::Skills::MilestoneBonus;
using Dunmarrow::Skills::MilestoneType;
using Dunmarrow::Skills::MilestoneWispSpawner;
using Dunmarrow::Skills::Skill;
using Dunmarrow::Skills::SkillController;
using Dunmarrow::Stats::EnemyKillTracker;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Upgrades::ResourceManager;

// The defaults give a milestone that is due from level 1 and certain to roll. Tests raise the
// level to tie it to a level-up, or pass a chance of 0 to rule it out.
MilestoneBonus Milestone(const std::string& id, MilestoneType type, int level = 1, float chance = 1) {
  MilestoneBonus m;
  m.bonusID = id;
  m.type = type;
  m.levelRequirement = level;
  m.chance = chance;
  return m;
}

// The object stays inactive while its lists are filled, so the controller wakes with its skills
// and combat skill already in place. Setting them after activation would let its startup run on an
// empty list.
SkillController* MakeSkills(std::vector<const Skill*> skills, const Skill* combat = nullptr) {
  auto* go = engine::GameObject::Create("Skills");
  go->SetActive(false);
  auto* c = go->AddComponent<SkillController>();
  c->skills = std::move(skills);
  c->combatSkill = combat;
  go->SetActive(true);
  return c;
}

// What the wisp hook saw. The count adds up over calls, while the other fields hold just the
// latest call's arguments.
struct Summons {
  int count = 0;
  std::vector<const Skill*> fallback;
  bool lifetime = false;
  int each = 0;
};

// The hook keeps a reference to s and the raw order pointer, so both must outlive any summons the
// test sets off. The fixtures drop the hook in TearDown.
void RecordSummons(Summons& s, std::vector<std::string>* order = nullptr) {
  MilestoneWispSpawner::SetHook([&s, order](const Dunmarrow::WispSpawnConfig*, float, const std::vector<const Skill*>& f,
                                            bool lifetime, int count) {
    ++s.count;
    s.fallback = f;
    s.lifetime = lifetime;
    s.each = count;
    if (order) order->push_back("wisps");
  });
}

// ---- A completed task ----

class TaskSkillWiring : public task_test::TaskWorld {
 protected:
  // The hook is static and captures locals of the test body, so it is cleared before the world is
  // taken down and cannot carry over into the next test.
  void TearDown() override {
    MilestoneWispSpawner::ClearHook();
    TaskWorld::TearDown();
  }
};

// The skill needs 4 experience for level 2 and the task grants exactly 4, so one completion
// crosses the level the milestones ask for. Of the three, one is due and certain, one is due with
// chance 0, and one waits for level 50.
TEST_F(TaskSkillWiring, CompletionGrantsExperienceThenRollsTheSkillsWispMilestones) {
  Skill skill;
  skill.name = skill.skillName = "Woodcutting";
  skill.xpForFirstLevel = 4;
  skill.xpLevelMultiplier = 1;
  skill.milestones = {Milestone("sure", MilestoneType::SpawnWisp, 2), Milestone("never", MilestoneType::SpawnWisp, 2, 0),
                      Milestone("later", MilestoneType::SpawnWisp, 50)};
  SkillController* skills = MakeSkills({&skill});
  Summons summons;
  RecordSummons(summons);
  // Stays at -1 if no summons happens, which no real level could be mistaken for.
  int levelSeenAtSummons = -1;
  // Besides recording the arguments, this hook reads the skill's level at the moment of the
  // summons. Level 2 there proves the experience came first; milestones rolled before the grant
  // would see level 1 and not be due.
  MilestoneWispSpawner::SetHook([&](const Dunmarrow::WispSpawnConfig*, float, const std::vector<const Skill*>& f,
                                    bool lifetime, int count) {
    ++summons.count;
    summons.fallback = f;
    summons.lifetime = lifetime;
    summons.each = count;
    levelSeenAtSummons = skills->GetProgress(&skill)->Level;
  });

  task_test::StubTask* task = MakeTask({0, 0});
  task->associatedSkill = &skill;
  task->taskData = MakeData(1, 1, 4);
  task->Claim(MakeHero());
  EXPECT_FLOAT_EQ(task->GrantCompletionXP(), 4);

  // Only the sure milestone summons (a chance of 0 never does), after the experience landed.
  EXPECT_EQ(summons.count, 1);
  EXPECT_EQ(levelSeenAtSummons, 2);
  EXPECT_EQ(summons.fallback, std::vector<const Skill*>{&skill});
  EXPECT_TRUE(summons.lifetime);
  EXPECT_EQ(summons.each, 1);
}

// The same 4 experience and the same certain milestone as for a hero, with a wisp as claimant. A
// hero would reach level 2 and summon, so the zeros here come from who claimed the task.
TEST_F(TaskSkillWiring, AWispsTaskSummonsNothing) {
  Skill skill;
  skill.name = "Mining";
  skill.xpForFirstLevel = 4;
  skill.xpLevelMultiplier = 1;
  skill.milestones = {Milestone("sure", MilestoneType::SpawnWisp, 2)};
  MakeSkills({&skill});
  Summons summons;
  RecordSummons(summons);
  task_test::StubTask* task = MakeTask({0, 0});
  task->associatedSkill = &skill;
  task->taskData = MakeData(1, 1, 4);
  task->Claim(MakeWisp());
  EXPECT_FLOAT_EQ(task->GrantCompletionXP(), 0);
  EXPECT_EQ(summons.count, 0);
}

// ---- A kill ----

class KillWiring : public testing_support::TestWorld {
 protected:
  // Content, sprites, pools and hero stats are static and outlive a single test, so each is put
  // into a known state before any enemy is made.
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    HeroStatSystem::ResetForTests();
    // The test owns its enemy type, so the health, experience and drop set here do not depend on
    // the game's content.
    type_ = enemy_test::MakeType();
    type_->maxHealth = 10;
    type_->experience = 7;
    Dunmarrow::Upgrades::ResourceDrop drop;
    drop.resource = engine::AssetRef<Dunmarrow::Upgrades::Resource>("Slime");
    // Equal ends pin the roll to 2, which the drop text test relies on.
    drop.dropRange = {2, 2};
    type_->resourceDrops = {drop};
    combat_.name = combat_.skillName = "Combat";
    // A kill gives 7 experience against the 5 needed here, so one kill reaches level 2 with 2 left
    // over and makes the milestone below due.
    combat_.xpForFirstLevel = 5;
    combat_.xpLevelMultiplier = 1;
    combat_.milestones = {Milestone("kill_wisp", MilestoneType::SpawnWisp, 2)};
  }
  // The hook goes first because it refers to test locals. The static pools and stats are emptied
  // while the world still exists.
  void TearDown() override {
    MilestoneWispSpawner::ClearHook();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    HeroStatSystem::ResetForTests();
    engine::Sprites::Clear();
    TestWorld::TearDown();
  }
  // An enemy placed as the map places one.
  Enemy* SpawnPooled(engine::Vec2 at) {
    // The frame between creation and InitForSpawn lets the new components get through their first
    // update, so the spawn setup is not overwritten by their startup.
    Enemy* made = enemy_test::MakeEnemy(type_.get(), at, "Slime");
    Frames(1);
    made->InitForSpawn();
    return made;
  }
  // Counts texts that are active in the hierarchy, so those waiting inactive for reuse do not add
  // to the number.
  static int FloatingTextsShowing() {
    int n = 0;
    for (auto* t : engine::Runtime::Current().FindObjectsOfType<Dunmarrow::FloatingText>())
      if (t->gameObject()->activeInHierarchy()) ++n;
    return n;
  }
  std::unique_ptr<EnemyData> type_;
  Skill combat_;
};

// Each listener appends its name to one shared list, so the final comparison checks both that a
// step ran and that it ran once in its place. The listeners also sample other systems at that
// moment, to show what is already done when a step begins.
TEST_F(KillWiring, AKillRunsItsStepsInOrder) {
  auto* inventory = engine::GameObject::Create("Inventory")->AddComponent<ResourceManager>();
  auto* kills = engine::GameObject::Create("Kills")->AddComponent<EnemyKillTracker>();
  auto* stats = engine::GameObject::Create("Stats")->AddComponent<GameplayStatTracker>();
  SkillController* skills = MakeSkills({}, &combat_);
  Enemy* enemy = SpawnPooled({0, 0});

  std::vector<std::string> order;
  // These start at values the checks below reject, so a callback that is not reached fails the
  // test.
  int textsAtKill = -1;
  int totalKillsAtXp = -1;
  bool onMapAtWisps = false;
  inventory->OnResourceAdded.Subscribe([&](Dunmarrow::Upgrades::Resource*, double, bool) { order.push_back("drop"); });
  kills->OnKillRegistered.Subscribe([&](const EnemyData* d) {
    EXPECT_EQ(d, type_.get());
    order.push_back("kill");
    // Sampled inside the kill event. By then the damage text and the drop text should both be
    // showing.
    textsAtKill = FloatingTextsShowing();
  });
  skills->OnExperienceGained.Subscribe([&](const Skill* s, float, float) {
    EXPECT_EQ(s, &combat_);
    order.push_back("xp");
    // Reads the stat tracker from within the experience event, which shows that the kill was
    // counted before the experience was given.
    totalKillsAtXp = stats->TotalKills;
  });
  Summons summons;
  MilestoneWispSpawner::SetHook([&](const Dunmarrow::WispSpawnConfig*, float, const std::vector<const Skill*>& f, bool,
                                    int) {
    ++summons.count;
    summons.fallback = f;
    order.push_back("wisps");
    // The enemy must still be on the map while wisps are summoned. Returning it to its pool
    // earlier would make this false.
    onMapAtWisps = enemy->gameObject()->activeInHierarchy();
  });

  // Taken just before the hit, so texts left from the setup do not count towards the two expected
  // ones.
  const int textsBefore = FloatingTextsShowing();
  // 50 damage against 10 health kills in one hit, so each step runs a single time.
  enemy->GetHealth()->TakeDamage(50, 0, false);

  EXPECT_EQ(order, (std::vector<std::string>{"drop", "kill", "xp", "wisps"}));
  // The drop text is up before the kill is counted; the damage text came with the hit.
  EXPECT_GE(textsAtKill, textsBefore + 2);
  EXPECT_EQ(totalKillsAtXp, 1);
  // 7 experience pays the 5 for level 2 and leaves 2.
  EXPECT_EQ(skills->GetProgress(&combat_)->Level, 2);
  EXPECT_FLOAT_EQ(skills->GetProgress(&combat_)->CurrentXP, 2);
  EXPECT_EQ(summons.fallback, std::vector<const Skill*>{&combat_});
  // It goes back to its pool only after all of that.
  EXPECT_TRUE(onMapAtWisps);
  // Either way of leaving the map is accepted: switched off for reuse, or on its way to being
  // destroyed.
  EXPECT_TRUE(!enemy->gameObject()->activeInHierarchy() || enemy->gameObject()->isDestroying());
  EXPECT_EQ(kills->GetKills(type_.get()), 1);
}

TEST_F(KillWiring, TheDropTextShowsTheResourceIconAndWholeAmount) {
  engine::GameObject::Create("Inventory")->AddComponent<ResourceManager>();
  Enemy* enemy = SpawnPooled({0, 0});
  enemy->GetHealth()->TakeDamage(50, 0, false);
  // Looked up by name after the kill, so the icon comes from the same resource that the drop
  // added.
  Dunmarrow::Upgrades::Resource* slime = ResourceManager::Find("Slime");
  ASSERT_NE(slime, nullptr);
  const std::string icon = Dunmarrow::Upgrades::ResourceIconLookup::GetIconTag(slime->resourceID);
  // rfind with position 0 is a prefix test. Without it, a missing icon could leave an expected
  // text of just the amount, and the test would pass without any icon.
  ASSERT_EQ(icon.rfind("<sprite=", 0), 0u) << icon;
  // The drop of 2 must read as 2, with no decimals, directly after the icon tag.
  const std::string expected = icon + "2";
  bool found = false;
  for (auto* t : engine::Runtime::Current().FindObjectsOfType<Dunmarrow::FloatingText>())
    if (t->Text() && t->Text()->text == expected) found = true;
  EXPECT_TRUE(found) << expected;
}

// With no controller in the world there is nothing to hold combat experience, so the level 2
// milestone cannot come due. The kill itself must still reach the stat tracker.
TEST_F(KillWiring, WithoutASkillControllerTheKillStillCountsButGivesNoExperience) {
  engine::GameObject::Create("Inventory")->AddComponent<ResourceManager>();
  auto* stats = engine::GameObject::Create("Stats")->AddComponent<GameplayStatTracker>();
  Summons summons;
  RecordSummons(summons);
  Enemy* enemy = SpawnPooled({0, 0});
  enemy->combatSkill = &combat_;  // not used without a controller
  enemy->GetHealth()->TakeDamage(50, 0, false);
  EXPECT_EQ(stats->TotalKills, 1);
  EXPECT_EQ(summons.count, 0);
}

// ---- The hero against kill counts and skill milestones ----

// Upgrade totals that take the skill bonuses as the real controller does.
class SkillAwareUpgrades : public hero_test::FakeUpgrades {
 public:
  // The controller is looked up on each call, so a skill gained later shows in the next total, and
  // without a controller both bonuses stay 0. A null upgrade totals 0.
  float GetTotalValue(const Dunmarrow::Upgrades::StatUpgrade* u) const override {
    if (!u) return 0;
    float flatBonus = 0, pct = 0;
    if (auto* s = SkillController::Instance()) {
      flatBonus = s->GetFlatStatBonus(u);
      pct = s->GetPercentStatBonus(u);
    }
    // Flat bonuses are added before the percentage, which therefore scales them too: 100 base, 20
    // flat and 0.5 give 180, not 170.
    return (u->baseValue + GetIncrease(u) + flatBonus) * (1 + pct);
  }
};

class HeroWiring : public KillWiring {
 protected:
  // The stats live in the fixture because the hero is given their address. The vision range is set
  // before the hero is made, so its setup can already read it.
  Dunmarrow::Hero::HeroController* Hero(engine::Vec2 at = {0, 0}) {
    heroStats_.visionRange = 5;
    return hero_test::MakeHero(&heroStats_, at);
  }
  // The amount is read by the percent flag: 20 without it adds 20 health, 0.5 with it adds half.
  // The chance stays at its default of 1.
  static MilestoneBonus HealthMilestone(const std::string& id, int level, float amount, bool percent) {
    MilestoneBonus m = Milestone(id, MilestoneType::StatIncrease, level);
    m.statUpgrade = engine::AssetRef<Dunmarrow::Upgrades::StatUpgrade>("Health");
    m.statAmount = amount;
    m.percentBonus = percent;
    return m;
  }
  Dunmarrow::Hero::HeroStats heroStats_;
};

// Damage starts at 4, so the factors 1, 1.25 and 1.5 give 4, 5 and 6. The cases at 9 and 10 kills
// sit on both sides of the first step.
TEST_F(HeroWiring, KillCountsRaiseTheHerosDamageAgainstThatType) {
  SkillAwareUpgrades upgrades;
  upgrades.Add("Damage", 4, 0);
  auto* hero = Hero();
  Enemy* enemy = SpawnPooled({3, 0});
  const float plain = Dunmarrow::Hero::HeroBase::EstimatePerHitAgainst(enemy, hero);
  EXPECT_FLOAT_EQ(plain, 4);  // no kill tracker: factor 1

  auto* kills = engine::GameObject::Create("Kills")->AddComponent<EnemyKillTracker>();
  struct Case {
    int kills;
    float factor;
  };
  // Carried over between cases, since the tracker adds up: 9 kills, then 1 more, then 90 more.
  int done = 0;
  for (Case c : {Case{9, 1.0f}, Case{10, 1.25f}, Case{100, 1.5f}}) {
    for (; done < c.kills; ++done) kills->RegisterKill(type_.get());
    EXPECT_FLOAT_EQ(Dunmarrow::Hero::HeroBase::EstimatePerHitAgainst(enemy, hero), 4 * c.factor) << c.kills;
  }
  // Another type keeps its own count. The first enemy goes before its type does.
  engine::Runtime::Current().DestroyImmediate(enemy->gameObject());
  // The assignment frees the old type, which is why its enemy had to go first. The bat type has no
  // kills, so its damage is back to the plain 4 despite the 100 kills of the other.
  type_ = enemy_test::MakeType("Bat");
  Enemy* bat = SpawnPooled({3, 1});
  EXPECT_FLOAT_EQ(Dunmarrow::Hero::HeroBase::EstimatePerHitAgainst(bat, hero), 4);
}

// One skill carries a flat bonus and a percentage at level 2 and a further flat bonus at level 3.
// Exact totals catch a bonus applied twice as well as one left out.
TEST_F(HeroWiring, SkillStatBonusesReachTheHeroOnceAndOnlyWhileHeListens) {
  SkillAwareUpgrades upgrades;
  upgrades.Add("Health", 100, 0);
  Skill skill;
  skill.name = "Mining";
  skill.xpForFirstLevel = 10;
  skill.xpLevelMultiplier = 1;
  skill.milestones = {HealthMilestone("flat", 2, 20, false), HealthMilestone("pct", 2, 0.5f, true),
                      HealthMilestone("more", 3, 30, false)};
  SkillController* skills = MakeSkills({&skill});
  auto* hero = Hero();
  auto* health = hero->GetComponent<Dunmarrow::Hero::HeroHealth>();
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->MaxHealth(), 100);
  // Leaves 10 damage on the hero, so a later rise in the maximum shows whether the gap is kept or
  // healed away.
  health->SetCurrentHealthSilently(90);

  // Reading the snapshot settles the cached stats, so the dirty flag checked next can be put down
  // to the level-up.
  HeroStatSystem::GetSnapshot();
  skills->AddExperience(&skill, 10);  // level 2: (100 + 20) x 1.5
  EXPECT_TRUE(HeroStatSystem::IsDirty());
  EXPECT_FLOAT_EQ(health->MaxHealth(), 180);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 170);  // the damage taken is kept
  EXPECT_FLOAT_EQ(HeroStatSystem::GetSnapshot().maxHealth, 180);

  hero->setEnabled(false);
  skills->AddExperience(&skill, 20);  // level 3, unheard while the hero is off
  EXPECT_FLOAT_EQ(health->MaxHealth(), 180);
  hero->setEnabled(true);  // enabling takes up what was missed
  // (100 + 20 + 30) x 1.5. Adding the missed 30 on top of the old total would give 210 instead.
  EXPECT_FLOAT_EQ(health->MaxHealth(), 225);
}

}  // namespace

// ---- Assistance through the grid ----

class AssistWiring : public testing_support::TestWorld {
 protected:
  // Two types that differ in assist range, 8 against 30. Both see just 5 far, less than the
  // distance from any ally in the tests to the hero, so an ally that engages must have been
  // called.
  void SetUp() override {
    TestWorld::SetUp();
    HeroStatSystem::ResetForTests();
    narrow_ = enemy_test::MakeType("Slime");
    narrow_->assistRange = 8;
    wide_ = enemy_test::MakeType("Bat");
    wide_->assistRange = 30;
    for (EnemyData* t : {narrow_.get(), wide_.get()}) t->visionRange = 5;
  }
  void TearDown() override {
    HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
  }
  std::unique_ptr<EnemyData> narrow_, wide_;
};

// The ally's own range is measured to the enemy that calls, which stands at the origin. (-3, -7)
// is about 7.6 away and joins at range 8, while (-5.7, -5.7) is about 8.06 away and does not. The
// two near (-25, 0) differ by type: range 30 reaches, range 8 falls short.
TEST_F(AssistWiring, AlliesJoinByTheirOwnAssistRangeWhereverTheyStand) {
  struct Case {
    const char* name;
    bool wide;
    engine::Vec2 at;
    bool joins;
  };
  const std::vector<Case> cases = {
      {"edge", false, {-8, 0}, true},           {"just beyond", false, {-8.01f, 0}, false},
      {"below", false, {-3, -7}, true},         {"diagonal beyond", false, {-5.7f, -5.7f}, false},
      {"wide far", true, {-25, 0}, true},       {"wide beyond", true, {0, -31}, false},
      {"narrow at wide's place", false, {-25, 0.5f}, false},
  };
  auto* hero = hero_test::MakeHero(nullptr, {4, 0});
  // The hero stands 4 away, inside this enemy's vision of 5, so it is the one that starts the
  // fight.
  Enemy* seer = enemy_test::MakeEnemy(narrow_.get(), {0, 0}, "Seer");
  std::vector<Enemy*> allies;
  for (const Case& c : cases) allies.push_back(enemy_test::MakeEnemy(c.wide ? wide_.get() : narrow_.get(), c.at, c.name));
  // This one and the next are each about 5.4 from the seer, well inside range 8, so distance
  // cannot explain a difference between them.
  Enemy* off = enemy_test::MakeEnemy(narrow_.get(), {-2, -5}, "Switched off");
  Enemy* gone = enemy_test::MakeEnemy(narrow_.get(), {-2, 5}, "Disabled");
  std::vector<Enemy*> all = allies;
  for (Enemy* e : {seer, off, gone}) all.push_back(e);
  // Nobody may walk, or the distances in the cases would no longer hold when the call comes.
  for (Enemy* e : all) e->GetComponent<engine::PathAgent>()->canMove = false;
  Frames(1);
  for (Enemy* e : all) {
    e->InitForSpawn();
    // A search interval of 5 seconds outlasts the 1.5 seconds run below, which keeps the allies'
    // own regular search out of the result.
    if (e != seer) e->targetUpdateInterval = 5;
  }
  off->SetActiveState(false);  // behaviour off, still listening
  gone->setEnabled(false);
  Seconds(1.5);

  // If the seer has no target there was no call, and the checks on the allies would mean nothing.
  ASSERT_EQ(seer->Destination(), hero->gameObject());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(allies[i]->Destination() == hero->gameObject(), cases[i].joins) << cases[i].name;
  EXPECT_EQ(off->Destination(), hero->gameObject());
  EXPECT_FALSE(gone->IsEngaged());
}

// The ally first stands 40 away and stays out, then returns at 7, inside its range of 8. It is
// switched on at the old place and moved afterwards, so a grid that kept the position from
// activation would miss it.
TEST_F(AssistWiring, AnAllyMovedOrPlacedAnewIsFoundWhereItStandsNow) {
  auto* hero = hero_test::MakeHero(nullptr, {4, 0});
  Enemy* seer = enemy_test::MakeEnemy(narrow_.get(), {0, 0}, "Seer");
  Enemy* ally = enemy_test::MakeEnemy(narrow_.get(), {-40, 0}, "Ally");
  for (Enemy* e : {seer, ally}) e->GetComponent<engine::PathAgent>()->canMove = false;
  Frames(1);
  for (Enemy* e : {seer, ally}) e->InitForSpawn();
  ally->targetUpdateInterval = 5;
  Seconds(1.5);
  EXPECT_FALSE(ally->IsEngaged());

  // Handed out again by its pool next to the fight.
  ally->gameObject()->SetActive(false);
  ally->gameObject()->SetActive(true);
  ally->gameObject()->setPosition({-7, 0});
  ally->InitForSpawn();
  ally->targetUpdateInterval = 5;
  // Less than the ally's 5 second search interval, and the hero is 11 away, beyond its vision. The
  // seer was already fighting, so it has to go on calling for this to pass.
  Seconds(1.1);
  EXPECT_EQ(ally->Destination(), hero->gameObject());
}
