// Fights in the whole game: on each map the hero sets out from the town's map button, meets
// enemies, kills some and keeps their drops, and at the reap distance the reaper comes for him;
// and a hero who falls in a run: where he lies, the death window and the ways out of it.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Random.h"
#include "engine/storage/Paths.h"
#include "foundation/save/SaveManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "actors/reaper/ReaperManager.h"
#include "world/skills/SkillController.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/GeneralStatsUIReferences.h"
#include "world/ui/RunDropUI.h"

using namespace app_test;
using Dunmarrow::Enemies::EnemyData;
using Dunmarrow::Enemies::ReaperManager;
using Dunmarrow::Stats::EnemyKillTracker;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceManager;
using engine::GameObject;
using engine::ui::UiQuery;

namespace {

std::vector<GameObject*> Gravestones(const GameObject* map) {
  std::vector<GameObject*> out;
  if (map)
    for (GameObject* child : map->children())
      if (child->name() == "Gravestone") out.push_back(child);
  return out;
}

bool Drops(const EnemyData* enemy, const Resource* resource) {
  return std::any_of(enemy->resourceDrops.begin(), enemy->resourceDrops.end(),
                     [&](const auto& d) { return d.resource.get() == resource; });
}

// What each kill brought: the enemy and the resources added to the inventory for it.
struct Kill {
  const EnemyData* enemy = nullptr;
  std::vector<std::pair<Resource*, double>> drops;
};

// Follows the kills through the kill tracker and the inventory: an enemy's drops are added
// just before its kill is registered, in the same call.
class KillLog {
 public:
  void Attach(ResourceManager* inventory, EnemyKillTracker* kills) {
    inventory_ = inventory;
    kills_ = kills;
    addToken_ = inventory->OnResourceAdded.Subscribe(
        [this](Resource* r, double amount, bool bonus) {
          if (!bonus) pending_.emplace_back(r, amount);
        },
        this);
    killToken_ = kills->OnKillRegistered.Subscribe(
        [this](const EnemyData* enemy) {
          Kill k{enemy, {}};
          for (const auto& [r, amount] : pending_)
            if (enemy && Drops(enemy, r)) k.drops.emplace_back(r, amount);
          log.push_back(std::move(k));
          pending_.clear();
        },
        this);
  }
  void Detach() {
    if (inventory_) inventory_->OnResourceAdded.Unsubscribe(addToken_);
    if (kills_) kills_->OnKillRegistered.Unsubscribe(killToken_);
    inventory_ = nullptr;
    kills_ = nullptr;
  }
  // Gains of earlier frames (tasks) are not a kill's.
  void NewFrame() { pending_.clear(); }
  std::map<Resource*, double> Totals() const {
    std::map<Resource*, double> sum;
    for (const Kill& k : log)
      for (const auto& [r, amount] : k.drops) sum[r] += amount;
    return sum;
  }

  std::vector<Kill> log;

 private:
  ResourceManager* inventory_ = nullptr;
  EnemyKillTracker* kills_ = nullptr;
  engine::EventToken addToken_ = 0, killToken_ = 0;
  std::vector<std::pair<Resource*, double>> pending_;
};

struct MapCase {
  const char* button;  // the map button's caption in town
  const char* recipe;  // the map recipe's asset name
  uint32_t seed;
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.button; }

class CombatScenario : public GameFixture, public ::testing::WithParamInterface<MapCase> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    terrain_.emplace(static_cast<int>(GetParam().seed));
    ASSERT_EQ(terrain_->Count(), 2u);
  }
  void TearDown() override {
    kills_.Detach();
    terrain_.reset();
    GameFixture::TearDown();
  }
  KillLog kills_;
  std::optional<PinnedTerrain> terrain_;
};

}  // namespace

TEST_P(CombatScenario, TheHeroFightsKeepsTheDropsAndIsReapedAtTheReapDistance) {
  const MapCase c = GetParam();
  Boot();
  auto* tracker = GameplayStatTracker::Instance();
  auto* inventory = ResourceManager::Instance();
  auto* killTracker = EnemyKillTracker::Instance();
  ASSERT_TRUE(tracker && inventory && killTracker);
  kills_.Attach(inventory, killTracker);
  const float reach = tracker->MaxRunDistance();  // a new game's: near enough to walk to
  auto* skills = Dunmarrow::Skills::SkillController::Instance();
  ASSERT_TRUE(skills && skills->CombatSkill());
  int combatGrants = 0;
  const auto levelOf = [&] {
    const auto* p = skills->GetProgress(skills->CombatSkill());
    return p ? p->Level : 1;
  };
  const int combatLevelBefore = levelOf();
  const auto gainToken = skills->OnExperienceGained.Subscribe([&](const Dunmarrow::Skills::Skill* s, float, float) {
    if (s == skills->CombatSkill()) ++combatGrants;
  });

  engine::Random::InitState(c.seed);
  ASSERT_TRUE(UiQuery::ClickButton(c.button));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  const auto* config = Dunmarrow::GameManager::CurrentGenerationConfig();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->name, c.recipe);
  engine::Ref<GameObject> map = gm()->CurrentMap();
  engine::Ref<Dunmarrow::Hero::HeroController> hero = gm()->RunHero();
  ASSERT_TRUE(map && hero);
  const float setOut = engine::Time::time();
  // Untouchable until the reaper clears it with his strike: whatever the map's layout, the
  // enemies on the way cannot end the walk early.
  hero->Health()->Immortal = true;

  // The walk: fights on the way, until the reaper has come and struck.
  bool engaged = false;
  engine::Ref<ReaperManager> reaper;
  float reaperAt = -1, heroXAtReaper = 0;
  engine::Vec2 fellAt{};
  const float limit = setOut + 300;
  while (engine::Time::time() < limit && !gm()->HeroDead()) {
    kills_.NewFrame();
    Frames(1);
    if (!hero) break;
    engaged = engaged || hero->InCombat();
    if (!reaper)
      if (ReaperManager* r = map->GetComponentInChildren<ReaperManager>(true)) {
        reaper = r;
        reaperAt = engine::Time::time() - setOut;
        heroXAtReaper = hero->gameObject()->position().x;
      }
    if (!gm()->HeroDead()) fellAt = hero->gameObject()->position();
  }
  ASSERT_TRUE(hero);
  ASSERT_TRUE(gm()->HeroDead()) << "the hero was neither reaped nor killed in 300 s; he reached x "
                                << hero->gameObject()->position().x << " of " << reach;
  const float diedAt = engine::Time::time() - setOut;
  RecordProperty("kills", static_cast<int>(kills_.log.size()));
  RecordProperty("reaperAfterSeconds", std::to_string(reaperAt));
  RecordProperty("reapedAfterSeconds", std::to_string(diedAt));

  // The fights.
  EXPECT_TRUE(engaged) << "the hero never fought on the way to x " << reach;
  ASSERT_FALSE(kills_.log.empty()) << "no kill on the way to x " << reach;
  const int killCount = static_cast<int>(kills_.log.size());
  EXPECT_EQ(tracker->CurrentRunKills, killCount);
  EXPECT_EQ(tracker->TotalKills, killCount);
  double tracked = 0;
  for (const auto& [enemy, count] : killTracker->Kills()) tracked += count;
  EXPECT_EQ(tracked, killCount);
  for (const Kill& k : kills_.log) {
    ASSERT_NE(k.enemy, nullptr);
    const auto& ours = config->taskGeneratorSettings.enemies;
    EXPECT_TRUE(std::any_of(ours.begin(), ours.end(), [&](const auto& e) { return e.get() == k.enemy; }))
        << k.enemy->name << " is not one of this map's enemies";
    EXPECT_FALSE(k.drops.empty()) << "a " << k.enemy->name << " died without dropping anything";
  }
  for (const auto& [resource, amount] : kills_.Totals())
    EXPECT_GE(inventory->GetAmount(resource), amount) << resource->name;
  // Every kill trained the skill of fighting.
  skills->OnExperienceGained.Unsubscribe(gainToken);
  EXPECT_EQ(combatGrants, killCount);
  EXPECT_TRUE(levelOf() > combatLevelBefore || skills->GetProgress(skills->CombatSkill())->CurrentXP > 0);
  const auto* mapStats = tracker->GetMapStats(config);
  ASSERT_NE(mapStats, nullptr);
  EXPECT_EQ(mapStats->Kills, killCount);
  EXPECT_EQ(mapStats->Deaths, 0);

  // The reaper came for him at the reap distance, under the map, and struck him down there.
  ASSERT_TRUE(reaperAt >= 0) << "the hero died before any reaper came";
  EXPECT_GE(heroXAtReaper, reach);
  EXPECT_LT(heroXAtReaper, reach + 1);
  EXPECT_GT(diedAt, reaperAt);
  EXPECT_TRUE(hero->ReaperSpawnedByDistance());
  EXPECT_TRUE(gm()->RunEndedByDeath());
  EXPECT_TRUE(gm()->RunEndedByReaper());
  EXPECT_FALSE(hero->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(hero->Health()->CurrentHealth(), 0);
  EXPECT_EQ(tracker->TimesReaped, 1);
  EXPECT_EQ(tracker->Deaths, 0);  // a reap is not a death
  EXPECT_FLOAT_EQ(tracker->MaxRunDistance(), reach * 1.01f);
  const auto stones = Gravestones(map.get());
  ASSERT_EQ(stones.size(), 1u);
  EXPECT_NEAR(stones[0]->position().x, fellAt.x, 0.25f);
  EXPECT_NEAR(stones[0]->position().y, fellAt.y, 0.25f);

  // The death window, and the map's statistics the town's button will show (the hidden button
  // itself is written when the town shows again).
  ASSERT_TRUE(gm()->deathWindow);
  EXPECT_TRUE(gm()->deathWindow->activeInHierarchy());
  EXPECT_TRUE(tracker->RunInProgress);  // recorded when the next run starts
  Frames(10);
  const std::string killsLine = Dunmarrow::GameManager::MapStatsTexts(*tracker, config).second;
  EXPECT_EQ(killsLine.rfind("Kills: " + std::to_string(killCount) + "\n", 0), 0u) << killsLine;

  // The countdown ends: a new run on the same map, the reaped one recorded.
  const int runsBefore = static_cast<int>(tracker->RecentRuns().size());
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, gm()->deathWindowDuration + 5));
  EXPECT_EQ(Dunmarrow::GameManager::CurrentGenerationConfig(), config);
  EXPECT_FALSE(map);  // the old map, its gravestone with it
  EXPECT_FALSE(reaper);
  ASSERT_EQ(static_cast<int>(tracker->RecentRuns().size()), runsBefore + 1);
  const auto& run = tracker->RecentRuns().back();
  EXPECT_TRUE(run.Died);
  EXPECT_TRUE(run.Reaped);
  EXPECT_FALSE(run.Abandoned);
  EXPECT_EQ(run.EnemiesKilled, killCount);
  EXPECT_GE(run.Distance, reach);
  ASSERT_NE(gm()->RunHero(), nullptr);
  EXPECT_TRUE(gm()->RunHero()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(gm()->RunHero()->ReaperSpawnedByDistance());
  EXPECT_FLOAT_EQ(gm()->RunHero()->Health()->CurrentHealth(), gm()->RunHero()->Health()->MaxHealth());
  EXPECT_FALSE(gm()->deathWindow->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Maps, CombatScenario,
                         ::testing::Values(MapCase{"Greenway Meadows", "Meadow", 7},
                                           MapCase{"Deepdelve Mine", "Mine", 7}),
                         [](const auto& info) { return std::string(info.param.recipe); });

// ---- A hero who falls in a run ----

namespace {

class DeathInARun : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    terrain_.emplace(3);
    ASSERT_EQ(terrain_->Count(), 2u);
    Boot();
    tracker_ = GameplayStatTracker::Instance();
    ASSERT_NE(tracker_, nullptr);
    diedToken_ = gm()->HeroDied.Subscribe([this] { ++heroDied_; });
  }
  void TearDown() override {
    if (gm()) gm()->HeroDied.Unsubscribe(diedToken_);
    terrain_.reset();
    GameFixture::TearDown();
  }
  void SetOut(const char* button, uint32_t seed) {
    engine::Random::InitState(seed);
    ASSERT_TRUE(UiQuery::ClickButton(button));
    ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
    config_ = Dunmarrow::GameManager::CurrentGenerationConfig();
    map_ = gm()->CurrentMap();
    hero_ = gm()->RunHero();
    ASSERT_TRUE(config_ && map_ && hero_);
  }
  bool InTown() const {
    return !gm()->CurrentMap() && !gm()->ReturnInProgress() && gm()->tavernUI->activeInHierarchy();
  }
  bool DeathWindowShown() const { return gm()->deathWindow && gm()->deathWindow->activeInHierarchy(); }
  float TimerFill() const { return gm()->deathTimerImage ? gm()->deathTimerImage->fillAmount() : -1; }

  GameplayStatTracker* tracker_ = nullptr;
  const Dunmarrow::MapGeneration::MapGenerationConfig* config_ = nullptr;
  engine::Ref<GameObject> map_;
  engine::Ref<Dunmarrow::Hero::HeroController> hero_;
  int heroDied_ = 0;
  engine::EventToken diedToken_ = 0;
  std::optional<PinnedTerrain> terrain_;
};

// The ways a death ends: the countdown, the death window's two buttons, the console's
// "abandon-run", or a return queued before the fall ("Return On Death", or a retreat asked for
// while the hero fights).
enum class Before { Nothing, QueueReturnOnDeath, QueueRetreat };
enum class Way { Wait, RunAgain, BackToTown, Abandon, Straight };

struct DeathExit {
  const char* name;
  Before before;
  Way way;
  bool toTown;
  bool abandoned;  // recorded as abandoned rather than as a death
};

void PrintTo(const DeathExit& c, std::ostream* os) { *os << c.name; }

class DeathExits : public DeathInARun, public ::testing::WithParamInterface<DeathExit> {};

}  // namespace

TEST_P(DeathExits, AGravestoneMarksTheFallAndGoesWithTheMap) {
  const DeathExit c = GetParam();
  SetOut("Greenway Meadows", 11);
  Seconds(3);
  if (c.before == Before::QueueReturnOnDeath) {
    ASSERT_TRUE(UiQuery::ClickButton("Return On Death"));
    EXPECT_TRUE(gm()->ReturnOnDeathQueued());
    ASSERT_TRUE(gm()->returnOnDeathText);
    EXPECT_EQ(gm()->returnOnDeathText->text(), "Queued");
  } else if (c.before == Before::QueueRetreat) {
    ASSERT_TRUE(RunUntil([&] { return hero_->InCombat(); }, 120)) << "no fight to retreat from";
    Frames(7);
    ASSERT_TRUE(UiQuery::ClickButton("In Combat..."));
    ASSERT_TRUE(gm()->RetreatQueued());
  }
  const engine::Vec2 at = hero_->gameObject()->position();
  hero_->Health()->TakeDamage(1e6f, 0, false);
  const float fell = engine::Time::time();

  // He lies where he fell.
  ASSERT_TRUE(hero_);
  EXPECT_FLOAT_EQ(hero_->Health()->CurrentHealth(), 0);
  EXPECT_EQ(heroDied_, 1);
  EXPECT_EQ(tracker_->Deaths, 1);
  EXPECT_TRUE(gm()->RunEndedByDeath());
  EXPECT_FALSE(gm()->RunEndedByReaper());
  EXPECT_FALSE(hero_->gameObject()->activeSelf());
  EXPECT_TRUE(gm()->runDropUI->Amounts().empty());  // a dead run earns no retreat bonus
  EXPECT_FALSE(gm()->returnToTavernButton->interactable());
  EXPECT_FALSE(gm()->returnOnDeathButton->interactable());
  const auto stones = Gravestones(map_.get());
  ASSERT_EQ(stones.size(), 1u);
  engine::Ref<GameObject> stone = stones[0];
  EXPECT_FLOAT_EQ(stone->position().x, at.x);
  EXPECT_FLOAT_EQ(stone->position().y, at.y);
  EXPECT_FLOAT_EQ(stone->rotation(), 0);
  EXPECT_EQ(map_->GetComponentInChildren<ReaperManager>(true), nullptr);  // no reaper for a fall

  if (c.way == Way::Straight) {
    bool windowSeen = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          windowSeen = windowSeen || DeathWindowShown();
          return InTown();
        },
        5));
    EXPECT_FALSE(windowSeen);
  } else {
    ASSERT_TRUE(DeathWindowShown());
    EXPECT_FLOAT_EQ(TimerFill(), 0);
    if (c.way == Way::Wait) {
      // Half-way: the bar is half full, the map, the fallen hero and his stone are still there.
      Seconds(gm()->deathWindowDuration / 2);
      EXPECT_TRUE(DeathWindowShown());
      EXPECT_NEAR(TimerFill(), 0.5f, 0.02f);
      EXPECT_TRUE(map_ && stone);
      EXPECT_TRUE(gm()->HeroDead());
      EXPECT_TRUE(tracker_->RunInProgress);
      ASSERT_TRUE(RunUntil([&] { return !DeathWindowShown(); }, gm()->deathWindowDuration));
      EXPECT_NEAR(engine::Time::time() - fell, gm()->deathWindowDuration, 0.05f);
      EXPECT_TRUE(gm()->StartInProgress());
    } else {
      Seconds(2);
      EXPECT_GT(TimerFill(), 0);
      if (c.way == Way::RunAgain) {
        ASSERT_TRUE(UiQuery::ClickButton("Run Again"));
      } else if (c.way == Way::BackToTown) {
        ASSERT_TRUE(UiQuery::ClickButton("Back To Town"));
      } else {
        gm()->AbandonRun();
      }
      EXPECT_FALSE(DeathWindowShown());
    }
    if (c.toTown)
      ASSERT_TRUE(RunUntil([&] { return InTown(); }, 5));
    else
      ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  }

  // The fallen run is recorded once, and its map went with the gravestone.
  EXPECT_FALSE(map_);
  EXPECT_FALSE(stone);
  ASSERT_EQ(tracker_->RecentRuns().size(), 1u);
  const auto& run = tracker_->RecentRuns().back();
  EXPECT_EQ(run.Died, !c.abandoned);
  EXPECT_EQ(run.Abandoned, c.abandoned);
  EXPECT_FALSE(run.Reaped);
  EXPECT_EQ(tracker_->Deaths, 1);
  EXPECT_FALSE(DeathWindowShown());
  if (c.toTown) {
    EXPECT_FALSE(gm()->mapUI->activeInHierarchy());
    EXPECT_FALSE(gm()->HeroDead());
    EXPECT_FALSE(gm()->RetreatQueued() || gm()->ReturnOnDeathQueued());
    EXPECT_FALSE(tracker_->RunInProgress);
    // The stopped countdown starts nothing later.
    Seconds(gm()->deathWindowDuration + 5);
    EXPECT_TRUE(InTown());
    EXPECT_FALSE(gm()->StartInProgress());
    EXPECT_FALSE(DeathWindowShown());
    EXPECT_EQ(tracker_->RecentRuns().size(), 1u);
    EXPECT_EQ(heroDied_, 1);
  } else {
    // A new run on the same map, with a hero on his feet.
    EXPECT_EQ(Dunmarrow::GameManager::CurrentGenerationConfig(), config_);
    ASSERT_NE(gm()->CurrentMap(), nullptr);
    EXPECT_TRUE(Gravestones(gm()->CurrentMap()).empty());
    auto* hero = gm()->RunHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(hero->Health()->CurrentHealth(), hero->Health()->MaxHealth());
    Frames(10);  // the run buttons refresh every 0.1 s
    EXPECT_TRUE(gm()->returnToTavernButton->interactable());
    EXPECT_TRUE(gm()->returnOnDeathButton->interactable());
    EXPECT_EQ(gm()->returnOnDeathText->text(), "Return On Death");
    EXPECT_TRUE(tracker_->RunInProgress);
    EXPECT_EQ(tracker_->SessionDeaths, 1);  // the same session goes on
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DeathExits,
    ::testing::Values(DeathExit{"Countdown", Before::Nothing, Way::Wait, false, false},
                      DeathExit{"RunAgain", Before::Nothing, Way::RunAgain, false, false},
                      DeathExit{"BackToTown", Before::Nothing, Way::BackToTown, true, false},
                      DeathExit{"AbandonedFromTheConsole", Before::Nothing, Way::Abandon, true, true},
                      DeathExit{"ReturnOnDeathQueued", Before::QueueReturnOnDeath, Way::Straight, true, false},
                      DeathExit{"RetreatQueuedInAFight", Before::QueueRetreat, Way::Straight, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeathInARun, AHeroWornDownByTheMinesEnemiesFallsWhereHeFought) {
  // A save whose reaper waits far off: only the enemies can end this run.
  tracker_->SetMaxRunDistance(1000);
  SetOut("Deepdelve Mine", 5);
  hero_->Health()->SetCurrentHealthSilently(4);
  engine::Vec2 at{};
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!hero_ || !gm()->HeroDead()) {
          if (hero_) at = hero_->gameObject()->position();
          return false;
        }
        return true;
      },
      300))
      << "the enemies never brought him down";
  EXPECT_GT(tracker_->CurrentRunDamageTaken(), 0);
  EXPECT_EQ(tracker_->Deaths, 1);
  EXPECT_EQ(tracker_->TimesReaped, 0);
  EXPECT_FALSE(gm()->RunEndedByReaper());
  EXPECT_FALSE(hero_->gameObject()->activeSelf());
  const auto stones = Gravestones(map_.get());
  ASSERT_EQ(stones.size(), 1u);
  EXPECT_NEAR(stones[0]->position().x, at.x, 0.25f);
  EXPECT_NEAR(stones[0]->position().y, at.y, 0.25f);
  EXPECT_TRUE(DeathWindowShown());
  const auto* mapStats = tracker_->GetMapStats(config_);
  ASSERT_NE(mapStats, nullptr);
  EXPECT_EQ(mapStats->Deaths, 1);

  // The fight goes on without him: nothing raises a second death or a second stone.
  Seconds(5);
  EXPECT_EQ(heroDied_, 1);
  EXPECT_EQ(tracker_->Deaths, 1);
  EXPECT_EQ(Gravestones(map_.get()).size(), 1u);
  EXPECT_TRUE(DeathWindowShown());
}

TEST_F(DeathInARun, AReapWithReturnOnDeathQueuedGoesStraightToTownAndIsHandledOnce) {
  // A reaper close by, and a hero whom nothing else can stop on the way.
  tracker_->SetMaxRunDistance(12);
  SetOut("Greenway Meadows", 11);
  hero_->Health()->Immortal = true;
  ASSERT_TRUE(UiQuery::ClickButton("Return On Death"));
  bool windowSeen = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        windowSeen = windowSeen || DeathWindowShown();
        return heroDied_ > 0 && InTown();
      },
      120));
  EXPECT_EQ(heroDied_, 1);
  EXPECT_FALSE(windowSeen);
  EXPECT_FALSE(gm()->HeroDead());
  EXPECT_EQ(tracker_->TimesReaped, 1);
  EXPECT_EQ(tracker_->Deaths, 0);
  EXPECT_FLOAT_EQ(tracker_->MaxRunDistance(), 12.12f);
  ASSERT_EQ(tracker_->RecentRuns().size(), 1u);
  EXPECT_TRUE(tracker_->RecentRuns().back().Died);
  EXPECT_TRUE(tracker_->RecentRuns().back().Reaped);
  EXPECT_FALSE(map_);

  // Nothing of the death follows him home.
  Seconds(gm()->deathWindowDuration + 5);
  EXPECT_TRUE(InTown());
  EXPECT_FALSE(DeathWindowShown());
  EXPECT_FALSE(gm()->HeroDead());
  EXPECT_EQ(heroDied_, 1);
  EXPECT_EQ(tracker_->RecentRuns().size(), 1u);
}

TEST_F(DeathInARun, QuittingWhileTheDeathWindowShowsSavesTheRunAsAbandoned) {
  SetOut("Greenway Meadows", 11);
  Seconds(3);
  hero_->Health()->KillImmediately();
  ASSERT_TRUE(DeathWindowShown());
  Seconds(5);
  Quit();

  std::optional<Harrowick::SaveData::GameData> saved;
  const auto snapshot = engine::Paths::DataDir() / "Saves" / "Save1" / Harrowick::SaveData::SaveManager::kSnapshot;
  ASSERT_TRUE(Harrowick::SaveData::SaveManager::Instance().TryReadSnapshot(snapshot, saved)) << snapshot;
  ASSERT_TRUE(saved && saved->General && saved->General->RecentRuns);
  ASSERT_EQ(saved->General->RecentRuns->size(), 1u);
  const auto& run = saved->General->RecentRuns->back();
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->Abandoned);
  EXPECT_FALSE(run->Died);
  EXPECT_EQ(saved->General->Deaths, 1);  // the fall itself still counts
}
