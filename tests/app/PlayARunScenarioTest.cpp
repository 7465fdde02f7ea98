// The game as a player meets it: the town, a map button, five minutes of the hero walking and
// working, "Return To Town", and then everything that should tell of the run: the end-of-run
// window, the map button's statistics, the inventory and the save written next.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "MeadowRunFixture.h"
#include "engine/core/Random.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/SaveManager.h"
#include "run/GameManager.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "actors/hero/HeroController.h"
#include "run/map/SegmentedMapGenerator.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/GeneralStatsUIReferences.h"
#include "world/ui/ResourceInventoryUI.h"
#include "world/ui/RunDropUI.h"
#include "world/ui/RunResourceTrackerUI.h"

using namespace app_test;
using Dunmarrow::MapGeneration::SegmentedMapGenerator;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Upgrades::ResourceManager;
using engine::ui::UiQuery;

namespace {

// This scenario follows the hero's work and the way home.
class PlayARunScenario : public MeadowRunFixture {
 protected:
  void SetUp() override {
    MeadowRunFixture::SetUp();
    terrain_.emplace(1);
  }
  void TearDown() override {
    terrain_.reset();
    MeadowRunFixture::TearDown();
  }

  References::UI::GeneralStatsUIReferences* MeadowStats() {
    for (const auto& entry : gm()->generationButtons)
      if (entry.config == meadow_) return entry.statsUI.get();
    return nullptr;
  }

  // The same ground on every run of the test, not a fresh one per process.
  std::optional<PinnedTerrain> terrain_;
};

// "Steps Taken: 812" -> 812 (the first number after the label).
double NumberAfter(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  std::string digits;
  for (size_t i = at + label.size(); i < text.size() && (isdigit(static_cast<unsigned char>(text[i])) || text[i] == ',' || text[i] == '.'); ++i)
    if (text[i] != ',') digits += text[i];
  return digits.empty() ? -1 : std::stod(digits);
}

}  // namespace

TEST_F(PlayARunScenario, FiveMinutesOnTheMeadowAndHomeAgain) {
  Boot();
  auto* tracker = GameplayStatTracker::Instance();
  auto* inventory = ResourceManager::Instance();
  ASSERT_TRUE(tracker && inventory);
  // A save that has earned a long reach: a new game's reaper comes at 50.
  tracker->SetMaxRunDistance(5000);

  // The town: a map never run shows zeros.
  ASSERT_NE(gm()->tavernUI.get(), nullptr);
  EXPECT_TRUE(gm()->tavernUI->activeInHierarchy());
  EXPECT_FALSE(gm()->mapUI->activeInHierarchy());
  auto* stats = MeadowStats();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->distanceLongestTasksText->visibleText(),
            "Steps Taken: 0\nLongest Run: 0\nTasks Completed: 0\nResources Gathered: 0");

  // Setting out, on a map laid out the same way whatever ran before.
  engine::Random::InitState(1);
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  EXPECT_FALSE(gm()->tavernUI->activeInHierarchy());
  EXPECT_TRUE(gm()->mapUI->activeInHierarchy());
  EXPECT_EQ(Dunmarrow::GameManager::CurrentGenerationConfig(), meadow_);
  ASSERT_NE(gm()->RunHero(), nullptr);
  EXPECT_FLOAT_EQ(gm()->RunHero()->gameObject()->position().y, meadow_->heroStartY);

  // Five minutes of work.
  Seconds(300);
  auto* window = gm()->CurrentMap()->GetComponent<SegmentedMapGenerator>();
  ASSERT_NE(window, nullptr);
  EXPECT_GE(window->ShiftCount(), 2) << "the hero should have walked through at least two segment shifts";
  const int tasks = tracker->CurrentRunTasks();
  EXPECT_GT(tasks, 5);
  const float distance = tracker->CurrentRunDistance;
  EXPECT_GT(distance, 128.0f);
  const auto drops = gm()->runDropUI->Amounts();
  ASSERT_FALSE(drops.empty());
  Dunmarrow::Upgrades::Resource* found = drops.front().first;
  const double heldBefore = inventory->GetAmount(found);
  EXPECT_GE(heldBefore, drops.front().second);

  // Home.
  ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
  ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 5));
  Frames(2);
  EXPECT_TRUE(gm()->tavernUI->activeInHierarchy());
  EXPECT_FALSE(gm()->mapUI->activeInHierarchy());
  ASSERT_FALSE(tracker->RecentRuns().empty());
  const auto& run = tracker->RecentRuns().back();
  EXPECT_FALSE(run.Died || run.Reaped || run.Abandoned);
  EXPECT_EQ(run.TasksCompleted, tasks);
  EXPECT_FLOAT_EQ(run.Distance, distance);

  // The end-of-run window lists the haul and tells of the outing.
  auto* results = gm()->runResourceTracker.get();
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(results->window);
  EXPECT_TRUE(results->window->activeInHierarchy());
  const auto& outing = results->Amounts();
  auto inOuting = std::find_if(outing.begin(), outing.end(), [&](const auto& e) { return e.first == found; });
  ASSERT_NE(inOuting, outing.end());
  EXPECT_DOUBLE_EQ(inOuting->second, drops.front().second);  // no kills, no bonus
  ASSERT_TRUE(results->runSummaryText);
  EXPECT_NE(results->runSummaryText->text().find("You travelled for"), std::string::npos);

  // The map button's statistics.
  Frames(10);
  const std::string left = stats->distanceLongestTasksText->visibleText();
  EXPECT_EQ(NumberAfter(left, "Tasks Completed: "), tasks) << left;
  EXPECT_GE(NumberAfter(left, "Longest Run: "), std::floor(distance)) << left;
  EXPECT_GT(NumberAfter(left, "Steps Taken: "), 0) << left;
  // Another notation chosen in town shows on the button at its next refresh, numbers unchanged.
  using Harrowick::SaveData::StaticReferences;
  StaticReferences::SetNotation(Harrowick::SaveData::GameData::NumberTypes::Scientific);
  Frames(10);
  const auto [sciLeft, sciRight] = Dunmarrow::GameManager::MapStatsTexts(*tracker, meadow_);
  EXPECT_EQ(stats->distanceLongestTasksText->text(), sciLeft);
  EXPECT_EQ(stats->killsDamageDeathsText->text(), sciRight);
  EXPECT_NE(stats->distanceLongestTasksText->visibleText(), left);
  StaticReferences::SetNotation(Harrowick::SaveData::GameData::NumberTypes::Standard);
  Frames(10);
  EXPECT_EQ(stats->distanceLongestTasksText->visibleText(), left);

  // The inventory shows what was found.
  ASSERT_TRUE(UiQuery::ClickButton("Inventory"));
  Frames(2);
  auto* inv = Dunmarrow::Upgrades::ResourceInventoryUI::Instance();
  ASSERT_NE(inv, nullptr);
  EXPECT_TRUE(inv->inventoryWindow->activeInHierarchy());
  bool shown = false;
  for (size_t i = 0; i < inv->resources.size() && i < inv->slots.size(); ++i)
    if (inv->resources[i] == found && inv->slots[i] && inv->slots[i]->countText)
      shown = inv->slots[i]->countText->text() != "0";
  EXPECT_TRUE(shown) << found->name;

  // The next save has the run, the resources and the map's statistics.
  ASSERT_NE(Harrowick::Oracle::oracle, nullptr);
  Harrowick::Oracle::oracle->SaveToFile();
  std::optional<Harrowick::SaveData::GameData> saved;
  const auto snapshot = engine::Paths::DataDir() / "Saves" / "Save1" / Harrowick::SaveData::SaveManager::kSnapshot;
  ASSERT_TRUE(Harrowick::SaveData::SaveManager::Instance().TryReadSnapshot(snapshot, saved)) << snapshot;
  ASSERT_TRUE(saved && saved->General && saved->Resources && saved->MapStats);
  ASSERT_TRUE(saved->General->RecentRuns && !saved->General->RecentRuns->empty());
  ASSERT_TRUE(saved->General->RecentRuns->back());
  EXPECT_EQ(saved->General->RecentRuns->back()->TasksCompleted, tasks);
  auto res = saved->Resources->find(found->name);
  ASSERT_NE(res, saved->Resources->end());
  ASSERT_TRUE(res->second);
  EXPECT_DOUBLE_EQ(res->second->Amount, inventory->GetAmount(found));
  auto map = saved->MapStats->find("Meadow");
  ASSERT_NE(map, saved->MapStats->end());
  ASSERT_TRUE(map->second);
  EXPECT_EQ(map->second->TasksCompleted, tasks);
}
