/*
 * Tests timed work from arrival to payout: the timer and its progress bar, the buffs that speed it
 * up or skip it, and the drops and floating text that follow. A timed test calls StartTask, which
 * zeroes the timer, then OnArrival, which shows the bar, then Tick once per frame until the
 * duration is reached. Completion hides the bar, raises TaskCompleted and pays once. The drop
 * tests skip this path and call GenerateDrops directly, and the text tests pass plain amounts to
 * BuildDropText.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "foundation/core/StaticReferences.h"
#include "world/fx/FloatingText.h"
#include "world/fx/WorldText.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/ResourceManager.h"
#include "world/tasks/ResourceGeneratingTask.h"
#include "world/tasks/TaskProgressBar.h"
#include "world/tasks/TaskTestSupport.h"

namespace task_test {
namespace {

using Dunmarrow::FloatingText;
using Dunmarrow::Tasks::ResourceGeneratingTask;
using Dunmarrow::Tasks::TaskProgressBar;
using Dunmarrow::Upgrades::ResourceDrop;
using Dunmarrow::Upgrades::ResourceManager;
using Harrowick::SaveData::StaticReferences;

// Supplies work that is ready to run, with data, skill and progress bar attached, and counts its
// completions.
class ContinuousTaskTest : public TaskWorld {
 protected:
  // The last argument of MakeData is the experience, 3 for each work made here. All works of one
  // test count into the same completions field, so a test with two of them would read their sum.
  StubWork* MakeWork(float duration, engine::Vec2 at = {0, 0}) {
    StubWork* w = MakeTask<StubWork>(at, "Work");
    w->taskData = MakeData(5, duration, 3);
    w->associatedSkill = &skill;
    w->progressBar = TaskProgressBar::Create(w->gameObject(), {0, 1.5f});
    w->TaskCompleted.Subscribe([this](ITask*) { ++completions; });
    return w;
  }
  // Ticks one 1/60 s frame at a time (the clock advances with each frame).
  int TickUntilComplete(StubWork* w, HeroBase* hero, int maxFrames = 10000) {
    // The result is the number of ticks used. The cap keeps a task that does not complete from
    // hanging the run; the caller then gets maxFrames back and its own checks fail.
    int frames = 0;
    while (!w->IsComplete() && frames < maxFrames) {
      Frames(1);
      w->Tick(hero);
      ++frames;
    }
    return frames;
  }
  Dunmarrow::Skills::Skill skill;
  int completions = 0;
};

TEST_F(ContinuousTaskTest, TimedWorkCompletesOnceAtItsDuration) {
  StubWork* w = MakeWork(1.0f);
  HeroController* hero = MakeHero();
  w->StartTask();
  w->OnArrival(hero);
  EXPECT_TRUE(w->progressBar->gameObject()->activeSelf());
  // The bar starts full and drains. After 30 ticks 0.5 s of the 1 s have passed, so half of it is
  // left.
  EXPECT_FLOAT_EQ(w->progressBar->fillAmount(), 1.0f);
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    w->Tick(hero);
  }
  EXPECT_NEAR(w->progressBar->fillAmount(), 0.5f, 0.02f);
  EXPECT_FALSE(w->IsComplete());
  TickUntilComplete(w, hero);
  EXPECT_TRUE(w->IsComplete());
  EXPECT_FALSE(w->progressBar->gameObject()->activeSelf());
  EXPECT_EQ(w->hookCalls, 1);
  EXPECT_EQ(completions, 1);
  w->Tick(hero);  // a stray tick after the end pays nothing more
  // Arriving again at finished work must not start it over or pay again either.
  w->OnArrival(hero);
  EXPECT_EQ(w->hookCalls, 1);
}

struct SpeedCase {
  float buffSpeed;
  int expectedFrames;  // 1/60 s frames until a 1 s task completes
};

class TaskSpeedTest : public ContinuousTaskTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(TaskSpeedTest, BuffTaskSpeedScalesTheTimer) {
  // The work is not told about this object; it takes effect by existing, so it has to stay in
  // scope until the last tick.
  FakeBuffs buffs;
  buffs.task = GetParam().buffSpeed;
  StubWork* w = MakeWork(1.0f);
  w->StartTask();
  w->OnArrival(nullptr);
  const int frames = TickUntilComplete(w, nullptr);
  // Summing steps of 1/60 s in floating point can reach the duration one frame early or late.
  EXPECT_NEAR(frames, GetParam().expectedFrames, 1);
}

// The frame count is 60 divided by the speed: 2 gives 30 and 0.5 gives 120.
INSTANTIATE_TEST_SUITE_P(Cases, TaskSpeedTest, ::testing::Values(SpeedCase{1, 60}, SpeedCase{2, 30}, SpeedCase{0.5f, 120}));

TEST_F(ContinuousTaskTest, ADurationOfZeroCompletesOnTheFirstTick) {
  StubWork* w = MakeWork(0.0f);
  w->StartTask();
  w->OnArrival(nullptr);
  // Arrival by itself does not finish the work even when no time is needed; completion comes from
  // Tick. The instant buff tested further down is the exception.
  EXPECT_FALSE(w->IsComplete());
  w->Tick(nullptr);
  EXPECT_TRUE(w->IsComplete());
}

TEST_F(ContinuousTaskTest, InterruptKeepsProgressAndStartTaskResetsIt) {
  StubWork* w = MakeWork(2.0f);
  w->StartTask();
  w->OnArrival(nullptr);
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    w->Tick(nullptr);
  }
  // Hides the bar but leaves the timer at 30/60 = 0.5 s. The next arrival carries on from there,
  // so an interrupted actor loses nothing unless StartTask is called.
  w->OnInterrupt(nullptr);
  EXPECT_FALSE(w->progressBar->gameObject()->activeSelf());
  EXPECT_NEAR(w->Timer(), 0.5f, 0.01f);
  w->OnArrival(nullptr);
  EXPECT_NEAR(w->Timer(), 0.5f, 0.01f);
  w->StartTask();
  EXPECT_FLOAT_EQ(w->Timer(), 0.0f);
}

TEST_F(ContinuousTaskTest, TheInstantTaskBuffCompletesOnArrival) {
  FakeBuffs buffs;
  buffs.instantTasks = true;
  // The drops need an inventory to go into, so it has to exist before the arrival that completes
  // the work.
  engine::GameObject::Create("Inventory")->AddComponent<ResourceManager>();
  StubWork* w = MakeWork(5.0f);
  // The task sees its data as const; the test changes the data behind that pointer before the work
  // starts.
  auto* data = const_cast<TaskData*>(w->taskData);
  ResourceDrop drop;
  drop.resource = engine::AssetRef<Dunmarrow::Upgrades::Resource>("Oak Log");
  // Equal ends fix the roll at 2, so the final amount does not depend on chance.
  drop.dropRange = {2, 2};
  data->resourceDrops = {drop};
  engine::GameObject::Create("Skills")->AddComponent<Dunmarrow::Skills::SkillController>();
  HeroController* hero = MakeHero();
  // Experience goes by the claim and not by the actor passed to OnArrival, so the claim comes
  // first.
  w->Claim(hero);
  w->StartTask();
  w->OnArrival(hero);
  // No Tick has run and the data asks for 5 s, so the arrival did all of it, including drops and
  // experience.
  EXPECT_TRUE(w->IsComplete());
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(w->LastGrantedXp(), 3.0f);
  EXPECT_DOUBLE_EQ(ResourceManager::Instance()->GetAmount(ResourceManager::Find("Oak Log")), 2.0);
  EXPECT_FALSE(w->progressBar->gameObject()->activeSelf());
}

TEST_F(ContinuousTaskTest, AWispsTaskDropsButGrantsNoExperience) {
  engine::GameObject::Create("Inventory")->AddComponent<ResourceManager>();
  StubWork* w = MakeWork(0.0f);
  auto* data = const_cast<TaskData*>(w->taskData);
  ResourceDrop drop;
  drop.resource = engine::AssetRef<Dunmarrow::Upgrades::Resource>("Stone");
  // dropRange keeps its default, which has to yield the single piece checked at the end.
  data->resourceDrops = {drop};
  StubWisp* wisp = MakeWisp();
  w->Claim(wisp);
  w->StartTask();
  w->OnArrival(wisp);
  w->Tick(wisp);
  EXPECT_TRUE(w->IsComplete());
  EXPECT_FLOAT_EQ(w->LastGrantedXp(), 0.0f);
  EXPECT_DOUBLE_EQ(ResourceManager::Instance()->GetAmount(ResourceManager::Find("Stone")), 1.0);
}

// ---- drops and their floating text ----

class DropTest : public ContinuousTaskTest {
 protected:
  void SetUp() override {
    ContinuousTaskTest::SetUp();
    inventory = engine::GameObject::Create("Inventory")->AddComponent<ResourceManager>();
  }
  // Builds work with the given drops and one chance for each extra roll. The tests call
  // GenerateDrops on it directly, so neither the timer nor a claim plays a part.
  ResourceGeneratingTask* Work(std::vector<ResourceDrop> drops, std::vector<float> chances, engine::Vec2 at = {0, 0}) {
    StubWork* w = MakeWork(0.0f, at);
    auto* data = const_cast<TaskData*>(w->taskData);
    data->resourceDrops = std::move(drops);
    data->additionalLootChances = std::move(chances);
    return w;
  }
  // Both ends of the range can be rolled, so lo equal to hi gives a fixed count.
  static ResourceDrop Drop(const std::string& name, int lo, int hi) {
    ResourceDrop d;
    d.resource = engine::AssetRef<Dunmarrow::Upgrades::Resource>(name);
    d.dropRange = {lo, hi};
    return d;
  }
  // Takes the icon from the same lookup as the code under test, so the expected text follows the
  // icon table.
  static std::string Tag(const std::string& name) {
    return Dunmarrow::Upgrades::ResourceIconLookup::GetIconTag(ResourceManager::Find(name)->resourceID);
  }
  std::vector<FloatingText*> Texts() { return rt().FindObjectsOfType<FloatingText>(); }
  ResourceManager* inventory = nullptr;
};

TEST_F(DropTest, GainFactorsMultiplyTheDropsAndOneLineShowsThem) {
  FakeBuffs buffs;
  buffs.resourceGain = 3;  // a skill factor of 1.5 and a buff of 2 multiply the same way
  ResourceGeneratingTask* w = Work({Drop("Oak Log", 2, 2), Drop("Stone", 1, 1)}, {1});
  int changes = 0;
  inventory->OnInventoryChanged.Subscribe([&] { ++changes; });
  // One value is used per draw, in the order noted. The chance draw of 0 passes against a chance
  // of 1 and earns a second roll. That roll also picks with 0 yet gives Stone, so a drop already
  // taken is not offered again. The gain of 3 then turns 2 and 1 into 6 and 3.
  engine::Random::Script({0, 0, 0, 0, 0});  // pick, count, chance, pick, count
  w->GenerateDrops();
  // Ends the script so that later draws are not steered by it.
  engine::Random::ClearScript();
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Oak Log")), 6.0);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Stone")), 3.0);
  EXPECT_EQ(changes, 1);  // one batch
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text()->text, Tag("Oak Log") + "6, " + Tag("Stone") + "3");
  EXPECT_EQ(texts[0]->Text()->color, FloatingText::DefaultColor);
  EXPECT_FLOAT_EQ(texts[0]->Text()->fontSize, 8.0f);
  // The text appears one unit above the work, scattered by up to 0.25 either way; the small extra
  // covers float rounding.
  EXPECT_NEAR(texts[0]->gameObject()->position().y, 1.0f, 0.25f + 1e-4f);
}

TEST_F(DropTest, NoTextWhenThePreferenceIsOffAndNoDropsWithoutAnInventory) {
  StaticReferences::SetItemDropFloatingText(false);
  ResourceGeneratingTask* w = Work({Drop("Stone", 1, 1)}, {});
  w->GenerateDrops();
  // The preference hides the text and nothing else; the drop is still paid.
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Stone")), 1.0);
  EXPECT_TRUE(Texts().empty());

  // The fixture's inventory pointer is dead from here on, so the rest of the test must not read
  // it.
  engine::Destroy(inventory->gameObject());
  Frames(1);
  // Text is allowed again, so its absence below can come only from the missing inventory.
  StaticReferences::SetItemDropFloatingText(true);
  ResourceGeneratingTask* other = Work({Drop("Stone", 1, 1)}, {});
  other->GenerateDrops();
  EXPECT_TRUE(Texts().empty());
}

TEST_F(DropTest, AnEmptyRollShowsNoText) {
  // A count of 0 is a valid roll, but it produces no entry and so no floating text at all.
  ResourceGeneratingTask* w = Work({Drop("Stone", 0, 0)}, {});
  w->GenerateDrops();
  EXPECT_TRUE(Texts().empty());
}

// Each drop is a resource id and an amount; the amount may be fractional.
struct TextCase {
  const char* name;
  std::vector<ResourceGeneratingTask::DropLine> drops;
  std::string expected;
};

class DropTextTest : public TaskWorld, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DropTextTest, ThreeEntriesToALineWholeAmounts) {
  // The fourth entry starts a new line, and the line break replaces the comma. Amounts are cut and
  // not rounded, so 2.99 shows 2, and 0.5 still shows as 0. An id without an icon leaves just the
  // number.
  EXPECT_EQ(ResourceGeneratingTask::BuildDropText(GetParam().drops), GetParam().expected);
}

// resourceID 1 -> sprite 64, 7 -> 12, 8 -> 18, 14 -> 42, 20 -> 8 (the icon table).
INSTANTIATE_TEST_SUITE_P(
    Cases, DropTextTest,
    ::testing::Values(TextCase{"One", {{1, 6}}, "<sprite=64>6"},
                      TextCase{"RoundsDown", {{1, 2.99}, {7, 0.5}}, "<sprite=64>2, <sprite=12>0"},
                      TextCase{"FiveMakeTwoLines",
                               {{1, 1}, {7, 2}, {8, 3}, {14, 4}, {20, 5}},
                               "<sprite=64>1, <sprite=12>2, <sprite=18>3\n<sprite=42>4, <sprite=8>5"},
                      TextCase{"ThreeMakeOneLine", {{1, 1}, {7, 2}, {8, 3}}, "<sprite=64>1, <sprite=12>2, <sprite=18>3"},
                      TextCase{"UnknownIdHasNoIcon", {{999, 4}}, "4"},
                      TextCase{"Large", {{1, 123456789.9}}, "<sprite=64>123456789"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace task_test
