/*
 * Runs scripted outings against two views of the same gains: a strip that holds one run, and a
 * window that holds everything since town was left. Gains go in through the inventory, while the
 * tracker holds the kills, deaths and run state. The fixture's helpers fix the order of calls
 * between them, so a test reads as leaving town, gaining, dying and retreating. The tests then
 * check what each view counted, which cells it shows, what bonus was paid and how the summary
 * reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "world/ui/RunDropUI.h"
#include "world/ui/RunResourceTrackerUI.h"
#include "WorldUiFixture.h"

using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::RunDropUI;
using Dunmarrow::Upgrades::RunResourceTrackerUI;
using Harrowick::Utilities::CalcUtils;
using References::UI::ResourceUIReferences;

namespace {

// The strip and the end-of-run window driven the way the run loop drives them.
class RunDropsTest : public world_ui_test::WorldUiFixture {
 protected:
  // The inventory and tracker exist before the two views, and one frame passes before any test
  // body, so no gain is made in the frame the views were created in.
  void SetUp() override {
    WorldUiFixture::SetUp();
    inventory_ = MakeInventory();
    tracker_ = MakeTracker();
    strip_ = RunDropUI::Create(canvas());
    endOfRun_ = RunResourceTrackerUI::Create(canvas());
    Frames(1);
    wood_ = MakeResource("Oak Log", 1);
    stone_ = MakeResource("Stone", 2);
  }
  // The mouse state and the bonus source are static and outlive the world. Left set, they would
  // carry over into the next test.
  void TearDown() override {
    engine::Input::Reset();
    RunResourceTrackerUI::SetBonusPercentPerKillSource(nullptr);
    WorldUiFixture::TearDown();
  }
  // Leaving town: a new session and a new outing.
  void LeaveTown() {
    // The flag makes StartRun reset the window too. A restart after a death leaves it false, so
    // the outing's amounts carry on.
    tracker_->BeginSession();
    resetOuting_ = true;
    StartRun();
  }
  // A run that ended in death is closed here, at the next start, and not in Die. Until then the
  // tracker has not been told that the run ended.
  void StartRun() {
    if (diedLastRun_) tracker_->EndRun(true, false);
    diedLastRun_ = false;
    tracker_->BeginRun(nullptr);
    strip_->ResetDrops();
    if (resetOuting_) endOfRun_->BeginRun();
    resetOuting_ = false;
  }
  // The hero walks from x = 1 to `x` (a run is recorded only once it has covered some distance).
  void Walk(float x) {
    tracker_->RecordHeroPosition({1, 0});
    tracker_->RecordHeroPosition({x, 0});
  }
  void Die() {
    tracker_->AddDeath();
    strip_->ResetDrops();  // no bonus follows a death
    diedLastRun_ = true;
  }
  // The order matters. The bonus is worked out from the strip's amounts and the tracker's kills,
  // so it is paid before the strip is reset and while the run is still open. The window is opened
  // last, when the run has ended and the bonus is in. For 150 wood, 30 kills and 2 percent per
  // kill, 90 is paid.
  void Retreat(float percentPerKill = 2) {
    Walk(40);
    strip_->PayRetreatBonus(inventory_, percentPerKill, tracker_->CurrentRunKills);
    strip_->ResetDrops();
    tracker_->EndRun(false, false);
    endOfRun_->ShowWindow();
  }
  void Gain(Resource* r, double amount, bool bonus = false) { inventory_->Add(r, amount, bonus, true, false); }
  void Kills(int n) {
    for (int i = 0; i < n; ++i) tracker_->AddKill("");
  }
  // Skips inactive children and those without cell references. The cells come in sibling order, so
  // tests can index them by the order of gain.
  std::vector<ResourceUIReferences*> EndOfRunCells() const {
    std::vector<ResourceUIReferences*> out;
    for (engine::GameObject* child : endOfRun_->slotParent->children())
      if (child->activeSelf())
        if (auto* c = child->GetComponent<ResourceUIReferences>()) out.push_back(c);
    return out;
  }
  std::string Summary() const { return endOfRun_->runSummaryText->text(); }

  Dunmarrow::Upgrades::ResourceManager* inventory_ = nullptr;
  Dunmarrow::Stats::GameplayStatTracker* tracker_ = nullptr;
  RunDropUI* strip_ = nullptr;
  RunResourceTrackerUI* endOfRun_ = nullptr;
  Resource *wood_ = nullptr, *stone_ = nullptr;
  bool resetOuting_ = true, diedLastRun_ = false;
};

// Resource i gains i * 10. After eleven gains the row holds drops[10] down to drops[1], and the
// newest cell reads 11 * 10 = 110.
TEST_F(RunDropsTest, TheStripShowsTheTenNewestAndKeepsEveryAmount) {
  LeaveTown();
  EXPECT_FALSE(strip_->displayObject->activeSelf());
  std::vector<Resource*> drops;
  for (int i = 1; i <= 11; ++i) {
    drops.push_back(MakeResource("Drop" + std::to_string(i), i));
    Gain(drops.back(), i * 10.0);
  }
  EXPECT_TRUE(strip_->displayObject->activeSelf());
  ASSERT_EQ(strip_->resources.size(), 10u);
  EXPECT_EQ(strip_->resources.front(), drops[10]);
  EXPECT_EQ(strip_->resources.back(), drops[1]);
  EXPECT_DOUBLE_EQ(strip_->AmountOf(drops[0]), 10.0);  // pushed out, still counted
  EXPECT_EQ(strip_->Amounts().size(), 11u);
  // The row's first child is the newest cell.
  Frames(1);
  ASSERT_EQ(strip_->slotParent->childCount(), 10);
  EXPECT_EQ(strip_->slotParent->GetChild(0), strip_->slots.front()->gameObject());
  EXPECT_EQ(strip_->slots.front()->countText->visibleText(), "110");
  EXPECT_EQ(strip_->slots.front()->iconImage->sprite(), drops[10]->IconSprite());

  // The pushed-out resource comes back at the front with its earlier amount continued.
  Gain(drops[0], 5);
  // The earlier 10 was kept outside the row, so 10 + 5 gives 15. The row stays at ten, so another
  // resource has to leave it.
  EXPECT_EQ(strip_->resources.front(), drops[0]);
  EXPECT_EQ(strip_->slots.front()->countText->text(), "15");
  EXPECT_EQ(strip_->resources.size(), 10u);
}

TEST_F(RunDropsTest, ARepeatedDropMovesToTheFrontAndAdds) {
  LeaveTown();
  Gain(wood_, 3);
  Gain(stone_, 4);
  ASSERT_EQ(strip_->resources.front(), stone_);
  // Taken before the next gain, so the later comparison shows that the cell itself moved and was
  // not rebuilt.
  ResourceUIReferences* woodCell = strip_->slots[1].get();
  Gain(wood_, 2);
  EXPECT_EQ(strip_->resources.front(), wood_);
  EXPECT_EQ(strip_->slots.front().get(), woodCell);  // the same cell, moved
  EXPECT_EQ(strip_->slotParent->GetChild(0), woodCell->gameObject());
  EXPECT_EQ(woodCell->countText->text(), "5");
  Gain(wood_, 1);  // already first: only the amount changes
  EXPECT_EQ(strip_->resources.size(), 2u);
  EXPECT_EQ(woodCell->countText->text(), "6");
}

// Each case differs in one field from a gain that counts, namely 10 of an ordinary resource, not a
// bonus, during a run. A failure therefore points at a single rule.
struct IgnoredCase {
  const char* what;
  double amount;
  bool bonus;
  bool disableAlterWisp;
  bool runInProgress;
};

class RunDropsIgnoredTest : public RunDropsTest, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(RunDropsIgnoredTest, GainsThatDoNotCount) {
  const IgnoredCase& c = GetParam();
  LeaveTown();
  if (!c.runInProgress) tracker_->EndRun(false, false);
  Resource* r = MakeResource("Wisp Dust", 5, c.disableAlterWisp);
  // The event is raised directly, so the zero and negative amounts reach the listeners whatever
  // the inventory's own Add does with such values.
  inventory_->OnResourceAdded.Raise(r, c.amount, c.bonus);
  EXPECT_TRUE(strip_->Amounts().empty()) << c.what;
  EXPECT_TRUE(strip_->resources.empty()) << c.what;
  if (!c.bonus) {
    EXPECT_TRUE(endOfRun_->Amounts().empty()) << c.what;  // the window counts bonus gains too
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunDropsIgnoredTest,
                         testing::Values(IgnoredCase{"bonus gain", 10, true, false, true},
                                         IgnoredCase{"zero", 0, false, false, true},
                                         IgnoredCase{"negative", -4, false, false, true},
                                         IgnoredCase{"DisableAlterWisp", 10, false, true, true},
                                         IgnoredCase{"no run in progress", 10, false, false, false}));

// tracker_ must not be used once its object is destroyed, so this test stays away from LeaveTown,
// Kills and Retreat, which all call it.
TEST_F(RunDropsTest, WithoutStatisticsNothingCounts) {
  engine::Runtime::Current().DestroyImmediate(tracker_->gameObject());
  Gain(wood_, 10);
  EXPECT_TRUE(strip_->Amounts().empty());
  EXPECT_TRUE(endOfRun_->Amounts().empty());
}

TEST_F(RunDropsTest, RetreatBonusIsExactInDoublePrecision) {
  // 150 * 2 * 30 / 100 is 90, compared without tolerance. Arithmetic that picks up a rounding
  // error on the way, for instance from a float 0.02, would fail here.
  EXPECT_EQ(RunDropUI::RetreatBonus(150, 2.0f, 30), 90.0);
  EXPECT_EQ(RunDropUI::RetreatBonus(150, 2.0f, 0), 0.0);
  EXPECT_DOUBLE_EQ(RunDropUI::RetreatBonus(100, 2.0f, 7), 14.0);
}

// Thirty kills at 2 percent make 60 percent, and 60 percent of 150 is 90, so the inventory ends at
// 240. The window keeps the two parts apart as 150 and +90.
TEST_F(RunDropsTest, ARetreatWithThirtyKillsPaysSixtyPercentAndTheWindowShowsIt) {
  LeaveTown();
  Gain(wood_, 150);
  Kills(30);
  Retreat();
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(wood_), 240.0);
  EXPECT_TRUE(strip_->Amounts().empty());  // reset after the bonus was paid

  auto cells = EndOfRunCells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0]->countText->visibleText(), "150 (+90)");
  EXPECT_TRUE(endOfRun_->window->activeSelf());
  EXPECT_NE(Summary().find("\nRetreated with 30 kills for 60% bonus"), std::string::npos) << Summary();
}

// Seven kills at 2 percent make 14 percent, so each 100 becomes 114. drops[0] has left the
// ten-cell row by then, which shows that the bonus follows the recorded amounts and not the
// visible cells.
TEST_F(RunDropsTest, TheBonusOfEveryRunAmountIsPaidAlsoForResourcesNoLongerShown) {
  LeaveTown();
  std::vector<Resource*> drops;
  for (int i = 1; i <= 11; ++i) {
    drops.push_back(MakeResource("Drop" + std::to_string(i), i));
    Gain(drops.back(), 100);
  }
  Kills(7);
  Retreat();
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(drops[0]), 114.0);
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(drops[10]), 114.0);
}

// Three runs make one outing: 10 wood, then 20 stone, then 5 wood. The window adds the wood to 15
// across both deaths, while the strip, reset at each start, has only the last 5. With no kills
// there is no bonus part in the cell texts.
TEST_F(RunDropsTest, AnOutingSpansRestartsAfterDeaths) {
  LeaveTown();
  Gain(wood_, 10);
  Die();
  StartRun();
  Gain(stone_, 20);
  Die();
  StartRun();
  Gain(wood_, 5);
  EXPECT_EQ(strip_->Amounts().size(), 1u);  // the strip holds only the last run
  EXPECT_DOUBLE_EQ(strip_->AmountOf(wood_), 5.0);
  Retreat();

  auto cells = EndOfRunCells();
  ASSERT_EQ(cells.size(), 2u);  // in the order first gained in the outing
  EXPECT_EQ(cells[0]->countText->text(), "15");
  EXPECT_EQ(cells[1]->countText->text(), "20");
  EXPECT_NE(Summary().find("\nDied 2 times, Reaped by Carl 0 times"), std::string::npos) << Summary();
  EXPECT_NE(Summary().find("Retreated with 0 kills for 0% bonus"), std::string::npos) << Summary();
}

// The run itself is recorded and ended as usual; it is the lack of amounts that makes ShowWindow
// leave the window closed.
TEST_F(RunDropsTest, NoGainsKeepTheWindowHidden) {
  LeaveTown();
  Retreat();
  EXPECT_FALSE(endOfRun_->window->activeSelf());
  EXPECT_TRUE(EndOfRunCells().empty());
}

// The window's total includes the bonus: 10 + 0.5 is 10.5, and taking off the 0.5 leaves the 10
// shown. Retreating without kills adds no further bonus.
TEST_F(RunDropsTest, ABonusBelowOneIsSubtractedButNotShown) {
  LeaveTown();
  Gain(wood_, 10);
  Gain(wood_, 0.5, true);
  Retreat();
  auto cells = EndOfRunCells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0]->countText->text(), "10");
}

// Ten kills would pay 20 percent, turning 40 into 48, so an unchanged 40 shows that no bonus was
// paid. It is the only gain, so the window stays hidden.
TEST_F(RunDropsTest, ADisableAlterWispResourceIsInNeitherWindowAndEarnsNoBonus) {
  Resource* dust = MakeResource("Wisp Dust", 9, true);
  LeaveTown();
  Gain(dust, 40);
  Kills(10);
  Retreat();
  EXPECT_DOUBLE_EQ(inventory_->GetAmount(dust), 40.0);
  EXPECT_FALSE(endOfRun_->window->activeSelf());
}

TEST_F(RunDropsTest, SummaryReportsTimeStepsAndTheReapDistanceChange) {
  // The summary takes its rate from this source, and 5 kills * 3 gives the expected 15 percent.
  // Retreat still pays at its own default of 2, so the text cannot have come from that argument.
  RunResourceTrackerUI::SetBonusPercentPerKillSource([] { return 3.0f; });
  LeaveTown();
  Walk(1234);
  Gain(wood_, 1);
  Kills(5);
  tracker_->IncreaseMaxRunDistance(1000);  // 50 -> 1,050
  Seconds(2);
  Retreat();
  // Time and steps are formatted from the tracker's own values, so the test fixes the wording and
  // number format, not the exact duration or distance. The separate check below rules out a step
  // count of zero.
  const std::string expected =
      "You travelled for " +
      CalcUtils::FormatTime(tracker_->SessionDuration, false, true, 0.6f, true, true, "") + ", walking a total of " +
      CalcUtils::FormatNumber(tracker_->SessionSteps, true, 400, false) +
      " steps\nDied 0 times, Reaped by Carl 0 times\nReaping Distance: 50<sprite=9>1,050\n"
      "Retreated with 5 kills for 15% bonus";
  EXPECT_EQ(Summary(), expected);
  EXPECT_GT(tracker_->SessionSteps, 0.0f);
}

TEST_F(RunDropsTest, ARightClickClosesTheWindow) {
  LeaveTown();
  Gain(wood_, 1);
  Retreat();
  ASSERT_TRUE(endOfRun_->window->activeSelf());
  // Button 1 is the right button. The press is set before the frame so that the window's update
  // can see it.
  engine::Input::PressMouse(1);
  Frames(1);
  EXPECT_FALSE(endOfRun_->window->activeSelf());
}

// The second departure hides the window and drops the 10 wood, so the next retreat shows a single
// cell with the stone icon.
TEST_F(RunDropsTest, LeavingTownAgainStartsANewOuting) {
  LeaveTown();
  Gain(wood_, 10);
  Retreat();
  LeaveTown();
  EXPECT_FALSE(endOfRun_->window->activeSelf());
  EXPECT_TRUE(endOfRun_->Amounts().empty());
  Gain(stone_, 2);
  Retreat();
  auto cells = EndOfRunCells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0]->iconImage->sprite(), stone_->IconSprite());
}

}  // namespace
