// The statistics window in the game as it boots: opened from its town button after real runs,
// and drawn with a long history (to look at), also from a damaged save.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "GameFixture.h"
#include "engine/core/Random.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/core/Oracle.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "foundation/text/CalcUtils.h"
#include "town/EnemyStatEntryUIReferences.h"
#include "town/EnemyStatsPanelUI.h"
#include "town/ItemEntryUIReferences.h"
#include "town/ItemStatsPanelUI.h"
#include "town/RunBarUI.h"
#include "town/RunStatUIReferences.h"
#include "town/RunStatsPanelUI.h"
#include "town/StatSortingManager.h"
#include "town/TaskStatEntryUIReferences.h"
#include "town/TaskStatsPanelUI.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/tasks/TaskData.h"
#include "town/TownWindowManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/GeneralStatsUIReferences.h"

using namespace app_test;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::UI::EnemyStatsPanelUI;
using Dunmarrow::UI::ItemStatsPanelUI;
using Dunmarrow::UI::TaskStatsPanelUI;
using Dunmarrow::UI::RunBarUI;
using Dunmarrow::UI::RunStatsPanelUI;
using Dunmarrow::UI::RunStatUIReferences;
using Dunmarrow::UI::TownWindowManager;
using engine::ui::UiQuery;

namespace {

namespace fs = std::filesystem;
using GameData = Harrowick::SaveData::GameData;

// Opens the window by its real button and reads its texts as a player sees them; the drawing tests
// below build on the same helpers.
class StatisticsWindowGame : public GameFixture {
 protected:
  // Returns null when the manager, button or window is missing, so callers assert on the result
  // before using it. The check inside is an EXPECT because gtest's fatal assertions need a
  // function that returns void. The two frames let the window fill itself before a test reads it.
  engine::GameObject* OpenStats() {
    auto* windows = TownWindowManager::Instance();
    EXPECT_NE(windows, nullptr);
    if (!windows || !windows->stats.button || !windows->stats.window) return nullptr;
    windows->stats.button->Press();
    Frames(2);
    return windows->stats.window.get();
  }
  // An unset reference reads as an empty string, so a missing text shows up as a failed comparison
  // and not as a crash.
  static std::string Visible(const engine::Ref<engine::ui::Text>& t) { return t ? t->visibleText() : ""; }
  static RunStatsPanelUI* Graph(engine::GameObject* window) {
    return window->GetComponentInChildren<RunStatsPanelUI>(true);
  }
  // Points at a bar as the event system does.
  static void Hover(RunBarUI* bar) {
    // Calls the bar's handler directly with a position on the bar, so neither the mouse nor a
    // frame is involved; tests read the card straight after.
    engine::ui::PointerEventData e;
    e.position = engine::ui::RectTransform::Of(bar)->worldPivot();
    bar->OnPointerEnter(e);
  }
};

// Plays a real run of a minute and follows its record into the window, from the general page to
// the graph's card.
TEST_F(StatisticsWindowGame, ShowsTheRunJustPlayedFromTheTownButton) {
  Boot();
  auto* tracker = GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  // Raises the distance at which the run would end by itself well beyond a minute's walk; the
  // general page must later show this same number as 5,000.
  tracker->SetMaxRunDistance(5000);
  // The random seed and the terrain are both fixed before setting out, so the hero meets the same
  // minute each time and the expected zero deaths can be relied on.
  engine::Random::InitState(1);
  PinnedTerrain pinned(7);
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Seconds(60);
  ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
  // Both conditions are needed: the map has to be gone and the return finished before the run list
  // is read.
  ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 5));
  Frames(2);
  // Exactly one record proves the run was stored once. The card's run number and task count are
  // compared with this record, not with numbers written here.
  ASSERT_EQ(tracker->RecentRuns().size(), 1u);
  const auto& run = tracker->RecentRuns().back();

  engine::GameObject* window = OpenStats();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->activeInHierarchy());
  auto* general = window->GetComponentInChildren<References::UI::GeneralStatsUIReferences>(true);
  ASSERT_NE(general, nullptr);
  const std::string left = Visible(general->distanceLongestTasksText);
  // A search by rfind from position 0 can match only at the start, so a result of 0 means the text
  // begins with these words. The line breaks inside the patterns below tie the other labels to the
  // start of a line.
  EXPECT_EQ(left.rfind("Steps Taken: ", 0), 0u) << left;
  EXPECT_NE(left.find("\nLongest Run: "), std::string::npos) << left;
  EXPECT_NE(left.find("\nReaping Distance: 5,000"), std::string::npos) << left;
  const std::string right = Visible(general->killsDamageDeathsText);
  EXPECT_NE(right.find("\nDeaths: 0\n"), std::string::npos) << right;
  EXPECT_NE(right.find("\nTimes Reaped: 0"), std::string::npos) << right;

  // The graph: the one run sits at the right end; pointing at it shows its card.
  ASSERT_TRUE(UiQuery::ClickButton("Graphs"));
  Frames(2);
  RunStatsPanelUI* graph = Graph(window);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->gameObject()->activeInHierarchy());
  EXPECT_EQ(Visible(graph->graphLabelText), "Distance from Town");
  EXPECT_FALSE(general->distanceLongestTasksText->gameObject()->activeInHierarchy());
  // BarIndex is the run's place in the recent list, counted from the oldest, and -1 for a bar
  // without a run. With one run the last bar holds index 0 and the first is empty. Its fill is 1
  // because the run is itself the longest.
  RunBarUI* last = graph->runBars.back().get();
  EXPECT_EQ(last->BarIndex(), 0);
  EXPECT_FLOAT_EQ(last->fillImage->fillAmount(), 1.0f);
  EXPECT_EQ(graph->runBars.front()->BarIndex(), -1);
  EXPECT_EQ(Visible(graph->oldestRunNumberText), "1");
  // The middle label stays blank while the history is too short to reach the middle of the graph.
  EXPECT_EQ(Visible(graph->middleRunNumberText), "");
  Hover(last);
  RunStatUIReferences* card = graph->runStatUI.get();
  ASSERT_TRUE(card && card->gameObject()->activeInHierarchy());
  EXPECT_EQ(Visible(card->runIdText), "Run " + std::to_string(run.RunNumber));
  EXPECT_EQ(Visible(card->mapTypeText), "Map: Meadow");
  EXPECT_EQ(Visible(card->statusText), "Status: Retreated");
  // The line breaks on both sides make the count match whole: a 1 cannot pass for the start of 12.
  EXPECT_NE(Visible(card->distanceTasksResourcesText).find("\nTasks: " + std::to_string(run.TasksCompleted) + "\n"),
            std::string::npos);

  // The kills graph through its sort button.
  ASSERT_TRUE(UiQuery::ClickButton("Kills"));
  EXPECT_EQ(Visible(graph->graphLabelText), "Enemies Killed");
  EXPECT_FALSE(UiQuery::FindButton("Kills")->interactable());
  EXPECT_TRUE(UiQuery::FindButton("Distance")->interactable());
}

// Adds a surface to draw on, so the pages can be written out as pictures as well as checked by
// their texts.
class StatisticsWindowRender : public StatisticsWindowGame {
 protected:
  // The screen and the offscreen target get the same size, so that the window is laid out for
  // exactly the picture that is saved.
  void SetUp() override {
    StatisticsWindowGame::SetUp();
    engine::ui::Screen::SetSize(1920, 1080);
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(1920, 1080));
  }
  // The target and the screen size are shared by the whole test program, so both are given back
  // before the base fixture closes the game.
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    engine::ui::Screen::ClearOverrides();
    StatisticsWindowGame::TearDown();
  }
  // Runs two frames so that changes made just before reach the layout, draws once and saves a
  // picture in the temporary folder. The check covers only the saving; how the page looks is for a
  // person to judge.
  fs::path Render(const std::string& name) {
    Frames(2);
    engine::RenderSystem::RenderFrame();
    fs::path png = fs::temp_directory_path() / ("dm_statistics_" + name + ".png");
    EXPECT_TRUE(engine::Renderer2D::Instance().SavePng(png.string()));
    return png;
  }
  // A save with `count` runs of every ending, and lifetime totals to match.
  static void History(GameData& data, int count) {
    // Keeps a General block that is already there but starts its run list afresh, so a second call
    // replaces the runs and does not add to them.
    if (!data.General) data.General.emplace();
    auto& g = *data.General;
    g.RecentRuns.emplace();
    for (int i = 0; i < count; ++i) {
      GameData::RunRecord r;
      // Numbering starts at 31, which keeps run numbers apart from list positions: with 50 runs,
      // position 0 is run 31 and position 49 is run 80.
      r.RunNumber = 31 + i;
      r.MapType = i % 3 == 0 ? "Mine" : "Meadow";
      // A steady rise plus a step that repeats every four runs gives bars of uneven height.
      // Position 3 comes to 120 + 27 + 180 = 327.
      r.Distance = 120.0f + 9.0f * i + 60.0f * static_cast<float>(i % 4);
      r.Duration = 95.0f + 7.0f * i;
      r.TasksCompleted = 4 + i / 2;
      r.ResourcesCollected = 60.0 + 14.0 * i;
      // Only odd positions carry a bonus, with a fraction that shows how the card shortens it:
      // position 43 gets 55.9, position 42 none.
      r.BonusResourcesCollected = i % 2 ? 12.9 + i : 0.0;
      r.EnemiesKilled = 3 + (i * 7) % 19;
      r.DamageDealtDouble = 400.0 + 33.0 * i;
      r.DamageTakenDouble = 80.0 + 5.0 * i;
      // The endings overlap on purpose of the arithmetic: position 31 is both died and reaped,
      // since 31 % 5 is 1 and 31 % 7 is 3. Position 20 is abandoned and nothing else, and
      // positions 42 and 43 have no flag, which reads as a retreat.
      r.Died = i % 5 == 1;
      r.Reaped = i % 7 == 3;
      r.Abandoned = i == 20;
      g.RecentRuns->emplace_back(r);
    }
    // These totals are fixed numbers, not sums of the records above; of the values below only the
    // next run number follows the count.
    g.DistanceTravelledDouble = 18234;
    g.LongestRun = 720;
    g.TasksCompleted = 812;
    g.TotalResourcesGathered = 48211;
    g.MaxRunDistance = 1250;
    g.TotalKills = 733;
    g.DamageDealtDouble = 61234;
    g.Deaths = 11;
    g.DamageTakenDouble = 9021;
    g.TimesReaped = 6;
    g.NextRunNumber = 31 + count;
  }
};

// Fills every bar of the graph, then checks the labels and the bonus overlay on runs whose values
// follow from History.
TEST_F(StatisticsWindowRender, FiftyRuns) {
  Boot();
  auto* tracker = GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  History(Harrowick::Oracle::oracle->saveData, 50);
  // The tracker works from its own state, so a change to the save data counts only after this
  // call, and it has to come before the window is opened.
  tracker->LoadState();
  engine::GameObject* window = OpenStats();
  ASSERT_NE(window, nullptr);
  Render("general");
  ASSERT_TRUE(UiQuery::ClickButton("Graphs"));
  RunStatsPanelUI* graph = Graph(window);
  ASSERT_NE(graph, nullptr);
  Frames(2);
  EXPECT_EQ(Visible(graph->oldestRunNumberText), "31");
  // Half of fifty is position 25, and 31 + 25 = 56; the newest is 31 + 49 = 80.
  EXPECT_EQ(Visible(graph->middleRunNumberText), "56");
  EXPECT_EQ(Visible(graph->mostRecentRunNumberText), "80");
  // As many runs as bars, so no bar is left at -1 and bar n shows run position n; the checks on
  // bars 42 and 43 rest on that.
  for (const auto& bar : graph->runBars) EXPECT_GE(bar->BarIndex(), 0);
  Hover(graph->runBars[12].get());
  Render("graph_distance");
  ASSERT_TRUE(UiQuery::ClickButton("Resources"));
  Hover(graph->runBars[42].get());
  EXPECT_EQ(Visible(graph->runStatUI->statusText), "Status: Retreated");
  // Odd runs carry a bonus: its overlay sits in the bar, in the bonus colour.
  RunBarUI* bonusBar = graph->runBars[43].get();
  // The bonus is a small part of what the run gathered, so its overlay has to be visible and yet
  // stay shorter than the bar it lies in.
  EXPECT_GT(bonusBar->overlayImage->fillAmount(), 0.05f);
  EXPECT_LT(bonusBar->overlayImage->fillAmount(), bonusBar->fillImage->fillAmount());
  EXPECT_EQ(bonusBar->OverlayColor(), graph->resourcesBonusBarColor);
  // The card still belongs to bar 42, pointed at last. That run has no bonus, so the bracket is
  // left out altogether.
  EXPECT_EQ(Visible(graph->runStatUI->distanceTasksResourcesText).find(" (+"), std::string::npos);
  Hover(bonusBar);
  // Position 43 gathered 60 + 14 * 43 = 662, and its bonus of 55.9 is cut to 55, not rounded to
  // 56.
  EXPECT_NE(Visible(graph->runStatUI->distanceTasksResourcesText).find("Resources: 662 (+55)"), std::string::npos)
      << Visible(graph->runStatUI->distanceTasksResourcesText);
  Render("graph_resources");
}

// The graph's edges: no runs, a short history, how endings and bonuses read, and the sort row.
TEST_F(StatisticsWindowRender, GraphEdgesAndSortRow) {
  Boot();
  auto* tracker = GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  GameData& data = Harrowick::Oracle::oracle->saveData;
  // Replaces the whole block with an empty one, without any run list, which is what the graph has
  // to cope with first.
  data.General.emplace();
  tracker->LoadState();
  engine::GameObject* window = OpenStats();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(UiQuery::ClickButton("Graphs"));
  RunStatsPanelUI* graph = Graph(window);
  ASSERT_NE(graph, nullptr);
  Frames(1);
  // An empty bar must be reset in all three ways: no run, no fill, and the empty colour in place
  // of that of an ending.
  for (const auto& bar : graph->runBars) {
    EXPECT_EQ(bar->BarIndex(), -1);
    EXPECT_EQ(bar->fillImage->fillAmount(), 0.0f);
    EXPECT_EQ(bar->FillColor(), RunStatsPanelUI::kEmptyBarColor);
  }
  EXPECT_EQ(Visible(graph->longestRunText), "0");
  EXPECT_EQ(Visible(graph->averageRunText), "0");
  // Without runs there is no average to mark, so its slider is hidden and not left standing at
  // zero.
  EXPECT_FALSE(graph->averageRunSlider->gameObject()->activeSelf());
  EXPECT_EQ(Visible(graph->oldestRunNumberText), "");
  // Pointing at a bar without a run must not bring up the card.
  Hover(graph->runBars[10].get());
  EXPECT_FALSE(graph->runStatUI->gameObject()->activeSelf());

  // Three runs fill the last three bars; a run both died and reaped counts as reaped, an
  // abandoned one as abandoned whatever else is set.
  History(data, 3);
  auto& runs = *data.General->RecentRuns;
  // These lines come after History because it sets flags, bonuses and distances of its own.
  // Between them the three runs cover reaped, abandoned and retreated.
  runs[0]->Died = runs[0]->Reaped = true;
  runs[1]->Abandoned = runs[1]->Died = runs[1]->Reaped = true;
  runs[2]->Died = runs[2]->Reaped = runs[2]->Abandoned = false;
  runs[0]->BonusResourcesCollected = 0.6;
  runs[2]->BonusResourcesCollected = 12.9;
  runs[0]->Distance = 100;
  runs[1]->Distance = 50;
  runs[2]->Distance = 25;
  tracker->LoadState();
  // The window is already open, so after the tracker has reloaded the graph is told directly to
  // draw the new runs.
  graph->UpdateUI();
  // The runs are packed to the right: three runs in fifty bars begin at bar 50 - 3 = 47, so bar 46
  // is still empty.
  EXPECT_EQ(graph->runBars[46]->BarIndex(), -1);
  EXPECT_EQ(graph->runBars[47]->BarIndex(), 0);
  EXPECT_EQ(graph->runBars[49]->BarIndex(), 2);
  // Each fill is the run's share of the longest: 100, 50 and 25 out of 100.
  EXPECT_FLOAT_EQ(graph->runBars[47]->fillImage->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(graph->runBars[48]->fillImage->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(graph->runBars[49]->fillImage->fillAmount(), 0.25f);
  EXPECT_EQ(Visible(graph->longestRunText), "100");
  // The average of 100, 50 and 25 is 58.33, shown as a whole number.
  EXPECT_EQ(Visible(graph->averageRunText), "58");
  EXPECT_TRUE(graph->averageRunSlider->gameObject()->activeSelf());
  // The slider marks the average on the same scale as the bars: 175 / 3 out of 100, which is 175 /
  // 300 or about 0.583.
  EXPECT_NEAR(graph->averageRunSlider->value(), 175.0 / 300.0, 1e-4);
  EXPECT_EQ(Visible(graph->oldestRunNumberText), "31");
  EXPECT_EQ(Visible(graph->middleRunNumberText), "");
  EXPECT_EQ(Visible(graph->mostRecentRunNumberText), "33");
  EXPECT_EQ(graph->runBars[47]->FillColor(), graph->reapedBarColor);
  EXPECT_EQ(graph->runBars[48]->FillColor(), graph->abandonedBarColor);
  EXPECT_EQ(graph->runBars[49]->FillColor(), graph->retreatBarColor);
  // The card has to name the same ending as the bar's colour, so the order of precedence is
  // checked in both places.
  const std::pair<int, const char*> statuses[] = {{47, "Status: Reaped"}, {48, "Status: Abandoned"}, {49, "Status: Retreated"}};
  for (auto [bar, status] : statuses) {
    Hover(graph->runBars[static_cast<size_t>(bar)].get());
    EXPECT_EQ(Visible(graph->runStatUI->statusText), status);
  }
  Hover(graph->runBars[47].get());
  // A bonus of 0.6 is cut to 0, and a bonus of nothing is not written at all.
  EXPECT_EQ(Visible(graph->runStatUI->distanceTasksResourcesText).find("(+"), std::string::npos);
  Hover(graph->runBars[49].get());
  // The third run gathered 60 + 14 * 2 = 88, and its bonus of 12.9 is cut to 12.
  EXPECT_NE(Visible(graph->runStatUI->distanceTasksResourcesText).find("Resources: 88 (+12)"), std::string::npos)
      << Visible(graph->runStatUI->distanceTasksResourcesText);
  graph->OnBarExit(graph->runBars[49].get(), nullptr);
  EXPECT_FALSE(graph->runStatUI->gameObject()->activeSelf());

  // The sort row: one button per graph mode, the one in force disabled; the General tab has none
  // and a second click on the chosen tab keeps the row as it is.
  auto* sorting = window->GetComponent<Dunmarrow::UI::StatSortingManager>();
  ASSERT_NE(sorting, nullptr);
  // The four are Distance, Duration, Resources and Kills.
  ASSERT_EQ(sorting->buttons.size(), 4u);
  EXPECT_FALSE(UiQuery::FindButton("Distance")->interactable());
  ASSERT_TRUE(UiQuery::ClickButton("Duration"));
  EXPECT_EQ(Visible(graph->graphLabelText), "Run Time");
  EXPECT_EQ(graph->runBars[49]->FillColor(), graph->retreatBarColor);
  // A copy of the list: if choosing the open tab again rebuilt the row, its entries would differ
  // from these.
  const auto before = sorting->buttons;
  sorting->ShowGraphs();
  EXPECT_EQ(sorting->buttons, before);
  ASSERT_TRUE(UiQuery::ClickButton("General"));
  EXPECT_TRUE(sorting->buttons.empty());
  ASSERT_TRUE(UiQuery::ClickButton("Graphs"));
  Frames(1);
  // The row was emptied by the General tab and built anew, yet the graph's mode outlived it:
  // Duration is the disabled button again, not the first one.
  EXPECT_FALSE(UiQuery::FindButton("Duration")->interactable());
  EXPECT_TRUE(UiQuery::FindButton("Distance")->interactable());

  // A space goes in before a capital inside the name, but not before the first letter and not
  // where a space already stands; an empty name stays empty.
  const std::pair<const char*, const char*> labels[] = {
      {"AttackRate", "Attack Rate"}, {"MoveSpeed", "Move Speed"}, {"TaskTime", "Task Time"}, {"Default", "Default"},
      {"", ""}, {"A B", "A B"}};
  for (auto [name, label] : labels) EXPECT_EQ(Dunmarrow::UI::StatSortingManager::PrettyLabel(name), label);
}

// The bestiary: kills reveal one stat per threshold; the distance preview moves levels and ranges.
TEST_F(StatisticsWindowGame, BestiaryRevealsByKillsAndPreviewsDistance) {
  Boot();
  GameData& data = Harrowick::Oracle::oracle->saveData;
  // The counts lie just below the first threshold, exactly on it and beyond the last one, so each
  // enemy shows a different stage of the reveal.
  data.EnemyKills = std::map<std::string, double>{{"Slime", 9}, {"Skeleton Archer", 10}, {"Skeleton Mage", 100000}};
  auto* kills = Dunmarrow::Stats::EnemyKillTracker::Instance();
  ASSERT_NE(kills, nullptr);
  kills->LoadState();
  // The preview starts at the longest reach, so this is the distance the rows show until the
  // slider is moved.
  GameplayStatTracker::Instance()->SetMaxRunDistance(1000);
  using Dunmarrow::Enemies::EnemyData;
  auto* slime = engine::ContentDatabase::FindByName<EnemyData>("Slime");
  auto* archer = engine::ContentDatabase::FindByName<EnemyData>("Skeleton Archer");
  auto* mage = engine::ContentDatabase::FindByName<EnemyData>("Skeleton Mage");
  ASSERT_TRUE(slime && archer && mage);

  engine::GameObject* window = OpenStats();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(UiQuery::ClickButton("Enemies"));
  Frames(2);
  auto* panel = window->GetComponentInChildren<EnemyStatsPanelUI>(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
  EXPECT_TRUE(panel->distanceSlider->gameObject()->activeInHierarchy());
  EXPECT_EQ(Visible(panel->distanceText), "Distance | 1,000");
  auto row = [&](const EnemyData* e) { return panel->entries.at(e).get(); };
  // The expected level comes from the enemy's own data, measured from where its range begins. A
  // distance short of that counts as 0 and not as a negative number.
  auto lvl = [](const EnemyData* e, float d) { return std::to_string(e->GetLevel(std::max(0.0f, d - e->minX))); };

  // 9 kills: the name and level, every stat unknown, the next threshold 10.
  EXPECT_EQ(Visible(row(slime)->enemyNameText), "Slime | " + lvl(slime, 1000));
  EXPECT_EQ(Visible(row(slime)->enemyIDText), "#0");
  EXPECT_EQ(Visible(row(slime)->hitpointsAndDamageText), "Health: ???\nDamage: ???");
  EXPECT_EQ(Visible(row(slime)->movementAndAttackRateText), "Defense: ???\nAttack Rate: ???");
  EXPECT_EQ(Visible(row(slime)->killsAndNextAndBonusText), "Kills: 9 / 10\nBonus Damage: 0%");
  // 9 kills of the 10 needed fill the bar to 0.9.
  EXPECT_FLOAT_EQ(row(slime)->nextRevealProgressBar->fillAmount(), 0.9f);
  // The picture shows before any stat is revealed; having been killed at all is enough, as the end
  // of this test confirms from the other side.
  EXPECT_TRUE(row(slime)->enemyIconImage->enabled());
  // 10 kills: the damage, a quarter more damage dealt to it.
  const int archerLevel = archer->GetLevel(1000 - archer->minX);
  // At the first threshold only the damage opens while the health stays hidden. The number goes
  // through the game's own formatter, so the check follows the format in use.
  EXPECT_EQ(Visible(row(archer)->hitpointsAndDamageText),
            "Health: ???\nDamage: " + Harrowick::Utilities::CalcUtils::FormatNumber(archer->GetDamageForLevel(archerLevel), true));
  EXPECT_NE(Visible(row(archer)->killsAndNextAndBonusText).find("Bonus Damage: 25%"), std::string::npos);
  // 100,000 kills: everything, no next threshold and no bar, double damage.
  const int mageLevel = mage->GetLevel(1000 - mage->minX);
  // Defense is shown as the share 100 * f / (f + 25), rounded to a whole percent: an f of 25 would
  // read 50%. The share nears 100 but does not reach it, however large f grows.
  const float f = mage->GetDefenseForLevel(mageLevel);
  EXPECT_EQ(Visible(row(mage)->movementAndAttackRateText),
            "Defense: " + std::to_string(static_cast<int>(std::lround(100 * f / (f + 25)))) + "%\nAttack Rate: 0.50");
  EXPECT_EQ(Visible(row(mage)->movementAndVisionText), "Movement: 2.00\nVision: 8.00");
  EXPECT_NE(Visible(row(mage)->killsAndNextAndBonusText).find("Bonus Damage: 200%"), std::string::npos);
  // The slash appears only between the kills and the next threshold, so its absence shows that
  // none is left.
  EXPECT_EQ(Visible(row(mage)->killsAndNextAndBonusText).find(" / "), std::string::npos);
  EXPECT_FALSE(row(mage)->progressBar->activeSelf());

  // Closer to town than the mage's range: "-" for its level and revealed values.
  panel->distanceSlider->setValue(30);
  // The rows follow the slider at once; no frame runs between moving it and reading them.
  EXPECT_EQ(Visible(panel->distanceText), "Distance | 30");
  EXPECT_EQ(Visible(row(mage)->enemyNameText), "Skeleton Mage | -");
  EXPECT_EQ(Visible(row(mage)->hitpointsAndDamageText), "Health: -\nDamage: -");
  EXPECT_EQ(Visible(row(mage)->movementAndVisionText), "Movement: -\nVision: -");
  EXPECT_EQ(Visible(row(archer)->hitpointsAndDamageText).rfind("Health: ???", 0), 0u);

  // Sorting: a stat lists the enemies that reveal it first, by that stat.
  using Order = std::vector<const EnemyData*>;
  EXPECT_EQ(panel->Order(), (Order{slime, archer, mage}));
  // Only the mage has its health revealed, so it leads and the other two keep their default order
  // behind it. The slider still stands at 30, where the mage's values read "-", and that does not
  // cost it its place.
  ASSERT_TRUE(UiQuery::ClickButton("Health"));
  EXPECT_EQ(panel->Order(), (Order{mage, slime, archer}));
  // The archer's ten kills reveal its damage, so it now moves ahead of the slime, which reveals
  // nothing.
  ASSERT_TRUE(UiQuery::ClickButton("Damage"));
  EXPECT_EQ(panel->Order(), (Order{mage, archer, slime}));
  EXPECT_FALSE(UiQuery::FindButton("Damage")->interactable());
  ASSERT_NE(UiQuery::FindButton("Attack Rate"), nullptr);
  ASSERT_NE(UiQuery::FindButton("Move Speed"), nullptr);

  // Away and back: the chosen mode is still the disabled one and the preview is back.
  ASSERT_TRUE(UiQuery::ClickButton("Graphs"));
  // The distance preview belongs to the bestiary alone and has to leave with it.
  EXPECT_FALSE(panel->distanceSlider->gameObject()->activeInHierarchy());
  ASSERT_TRUE(UiQuery::ClickButton("Enemies"));
  EXPECT_TRUE(panel->distanceSlider->gameObject()->activeInHierarchy());
  EXPECT_FALSE(UiQuery::FindButton("Damage")->interactable());
  EXPECT_TRUE(UiQuery::FindButton("Default")->interactable());

  // An enemy never killed is a silhouette with no name.
  data.EnemyKills = std::map<std::string, double>{{"Skeleton Mage", 100000}};
  kills->LoadState();
  // The panel is open and takes in new counts while it runs; twelve frames leave it time to do so.
  Frames(12);
  EXPECT_EQ(Visible(row(slime)->enemyNameText), "???");
  EXPECT_FALSE(row(slime)->enemyIconImage->enabled());
  EXPECT_TRUE(row(slime)->lockedObject->activeSelf());
  // The damage order is still in force here. Enemies never killed go behind the known one, in
  // default order among themselves, and the Default button below gives the same list.
  EXPECT_EQ(panel->Order(), (Order{mage, slime, archer}));
  ASSERT_TRUE(UiQuery::ClickButton("Default"));
  EXPECT_EQ(panel->Order(), (Order{mage, slime, archer}));
}

// The catalogues: what is held, gathered and spent of every resource, and what every task kind
// has given; what was never met reads "???".
TEST_F(StatisticsWindowGame, ItemAndTaskCataloguesSortAndHideTheUnmet) {
  Boot();
  using Dunmarrow::Upgrades::Resource;
  using Dunmarrow::Upgrades::ResourceManager;
  auto* inventory = ResourceManager::Instance();
  auto* tracker = GameplayStatTracker::Instance();
  ASSERT_TRUE(inventory && tracker);
  std::vector<Resource*> all;
  for (Resource* r : engine::ContentDatabase::LoadAll<Resource>("Resource Items")) all.push_back(r);
  // Sorting by ID fixes which resource plays which part below, whatever order the content was
  // loaded in.
  std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->resourceID < b->resourceID; });
  Resource* crafted = nullptr;
  std::vector<Resource*> plain;
  for (Resource* r : all) {
    // The flag splits the resources in two: those without it take the gathered parts, and the
    // first with it stands for the crafted ones, whose row must read "Crafted" and N/A.
    if (!r->DisableAlterWisp)
      plain.push_back(r);
    else if (!crafted)
      crafted = r;
  }
  // Three plain ones are needed: the first is gathered and spent, the second is left untouched as
  // the unknown one, and the third is gathered in bulk.
  ASSERT_GE(plain.size(), 3u);
  ASSERT_NE(crafted, nullptr);
  // One gathered and all spent, one gathered a lot, one crafted.
  inventory->Add(plain[0], 5, false, true, false);
  // Spending everything leaves none held, but the resource stays known: discovery goes by what was
  // ever received, not by what is held now.
  ASSERT_TRUE(inventory->Spend(plain[0], 5));
  inventory->Add(plain[2], 500, false, true, false);
  inventory->Add(crafted, 2, false, true, false);

  engine::GameObject* window = OpenStats();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(UiQuery::ClickButton("Items"));
  Frames(2);
  auto* items = window->GetComponentInChildren<ItemStatsPanelUI>(true);
  ASSERT_NE(items, nullptr);
  // Resources never met have a row too, so the number of rows does not depend on what was found.
  ASSERT_EQ(items->entries.size(), all.size());
  auto item = [&](const Resource* r) { return items->entries.at(r).get(); };
  EXPECT_EQ(Visible(item(plain[0])->entryNameText), plain[0]->name);
  EXPECT_EQ(Visible(item(plain[0])->entryHeldCollectedSpentText), "Count: 0\nCollected: 5\nSpent: 5");
  EXPECT_EQ(Visible(item(plain[1])->entryNameText), "???");
  // The row of an unknown resource hides its distance but still has its power line, whose value is
  // left open here.
  EXPECT_EQ(Visible(item(plain[1])->bestPerMinuteText).rfind("Min Distance: ???\nAW Power: ", 0), 0u);
  EXPECT_FALSE(item(plain[1])->entryIconImage->enabled());
  EXPECT_EQ(Visible(item(crafted)->bestPerMinuteText).rfind("Crafted\nMin Distance: ", 0), 0u);
  EXPECT_NE(Visible(item(crafted)->bestPerMinuteText).find("AW Power: N/A"), std::string::npos);
  EXPECT_EQ(item(crafted)->tierBackgroundImage->sprite(), engine::Sprites::Get("stats:tier_crafted"));
  EXPECT_EQ(item(plain[2])->tierBackgroundImage->sprite(), engine::Sprites::Get("stats:tier_1"));
  EXPECT_EQ(Visible(item(plain[0])->entryIDText), "#" + std::to_string(plain[0]->resourceID));

  // Sorting: discovered first in each order; Unknown turns it round.
  auto order = [&] { return items->Order(); };
  // Gives the place of the first resource never received, which in the usual orders is also the
  // number of known ones in front of it.
  auto firstUnknown = [&](const std::vector<const Resource*>& o) {
    return std::find_if(o.begin(), o.end(), [](const Resource* r) { return !(r->totalReceived > 0); }) - o.begin();
  };
  // Three have been received: the spent one, the bulk one and the crafted one.
  EXPECT_EQ(firstUnknown(order()), 3);
  ASSERT_TRUE(UiQuery::ClickButton("Collected"));
  // 500 collected against 5 and 2 puts the third plain resource first; the next order is led by
  // the first, the only one with anything spent.
  EXPECT_EQ(order().front(), plain[2]);
  ASSERT_TRUE(UiQuery::ClickButton("Spent"));
  EXPECT_EQ(order().front(), plain[0]);
  ASSERT_TRUE(UiQuery::ClickButton("Unknown"));
  const auto unknownFirst = order();
  EXPECT_EQ(firstUnknown(unknownFirst), 0);
  // The known three now close the list, so the first of them stands three places before the end:
  // in a list of 40 that would be place 37.
  EXPECT_EQ(std::find_if(unknownFirst.begin(), unknownFirst.end(), [](const Resource* r) { return r->totalReceived > 0; }) -
                unknownFirst.begin(),
            static_cast<long>(unknownFirst.size()) - 3);

  // A tier above 1 names the tier and its bonus.
  inventory->tierBonusPercents[2] = 20;
  // The bonus list counts from 0 and tiers from 1, so entry 2 set above belongs to tier 3. The
  // tier itself goes in through the save data, and the resource manager takes it over with the
  // LoadState that follows.
  Harrowick::Oracle::oracle->saveData.Resources->at(plain[2]->name)->Tier = 3;
  inventory->LoadState();
  ASSERT_EQ(inventory->GetTier(plain[2]), 3);
  inventory->Add(plain[2], 1, false, true, false);  // rows follow the amounts
  Frames(12);
  EXPECT_EQ(Visible(item(plain[2])->entryNameText), plain[2]->name + " | T3");
  EXPECT_EQ(Visible(item(plain[2])->bestPerMinuteText).rfind("Tier Bonus: 20%\nMin Distance: ", 0), 0u)
      << Visible(item(plain[2])->bestPerMinuteText);
  EXPECT_EQ(item(plain[2])->tierBackgroundImage->sprite(), engine::Sprites::Get("stats:tier_3"));

  // Tasks: a kind done once shows its name and range; one never done keeps "???".
  using Dunmarrow::Tasks::TaskData;
  std::vector<const TaskData*> kinds;
  for (const TaskData* t : engine::ContentDatabase::LoadAll<TaskData>("Tasks")) kinds.push_back(t);
  // As with the resources, sorting by ID gives each kind a fixed part: the first is never done,
  // the second done once and the third twice.
  std::sort(kinds.begin(), kinds.end(), [](auto* a, auto* b) { return a->taskID < b->taskID; });
  ASSERT_GE(kinds.size(), 3u);
  // The numbers make the orders disagree: the third kind has more completions, two against one,
  // while the second has more time, 30 seconds against 2 * 4.5 = 9. A sort by the wrong value
  // would show.
  tracker->RegisterTaskComplete(kinds[2], 4.5f, 12);
  tracker->RegisterTaskComplete(kinds[2], 4.5f, 12);
  tracker->RegisterTaskComplete(kinds[1], 30.0f, 5);
  ASSERT_TRUE(UiQuery::ClickButton("Tasks"));
  Frames(2);
  auto* tasks = window->GetComponentInChildren<TaskStatsPanelUI>(true);
  ASSERT_NE(tasks, nullptr);
  auto task = [&](const TaskData* t) { return tasks->entries.at(t).get(); };
  EXPECT_EQ(Visible(task(kinds[2])->entryNameText), kinds[2]->taskName);
  const std::string done = Visible(task(kinds[2])->entryCompletionsTimeOnTaskExperienceText);
  // Both completions are added up: 9 seconds on the task and, below, 2 * 12 = 24 experience.
  EXPECT_EQ(done.rfind("Completions: 2\nTime on Task: 9s", 0), 0u) << done;
  EXPECT_NE(done.find("\nXP Gained: 24"), std::string::npos) << done;
  EXPECT_EQ(Visible(task(kinds[2])->entrySpawnDistanceText).rfind("Minimum Spawn Distance: ", 0), 0u);
  EXPECT_EQ(Visible(task(kinds[2])->entrySpawnDistanceText).find("???"), std::string::npos);
  // Looks for the first kind without an upper limit and completes it, since the range of an unmet
  // kind stays hidden. The order checks further down count on only the second and third kinds
  // being known, so this one has to be among them.
  for (const TaskData* t : kinds)
    if (std::isinf(t->maxX)) {
      tracker->RegisterTaskComplete(t, 1.0f, 1);
      Frames(12);
      EXPECT_NE(Visible(task(t)->entrySpawnDistanceText).find("\nMaximum Spawn Distance: No Limit"), std::string::npos);
      break;
    }
  EXPECT_EQ(Visible(task(kinds[0])->entryNameText), "???");
  EXPECT_EQ(Visible(task(kinds[0])->entrySpawnDistanceText), "Minimum Spawn Distance: ???\nMaximum Spawn Distance: ???");
  using TaskOrder = std::vector<const TaskData*>;
  // Only the front of the list is compared, because the unmet kinds behind it are of no interest
  // to these orders.
  auto firstTwo = [&] {
    const TaskOrder o = tasks->Order();
    return TaskOrder(o.begin(), o.begin() + 2);
  };
  EXPECT_EQ(firstTwo(), (TaskOrder{kinds[1], kinds[2]}));
  ASSERT_TRUE(UiQuery::ClickButton("Completions"));
  EXPECT_EQ(firstTwo(), (TaskOrder{kinds[2], kinds[1]}));
  ASSERT_TRUE(UiQuery::ClickButton("Task Time"));
  EXPECT_EQ(firstTwo(), (TaskOrder{kinds[1], kinds[2]}));
  ASSERT_TRUE(UiQuery::ClickButton("Unknown"));
  const TaskOrder unmetFirst = tasks->Order();
  EXPECT_EQ(unmetFirst.front(), kinds[0]);
  // Unknown moves the known kinds to the end but does not reverse them: the second still comes
  // before the third.
  EXPECT_EQ(TaskOrder(unmetFirst.end() - 2, unmetFirst.end()), (TaskOrder{kinds[1], kinds[2]}));

  // Items chosen "Unknown" earlier: back there the mode is still the disabled one.
  ASSERT_TRUE(UiQuery::ClickButton("Items"));
  // Each tab keeps its own choice; the Tier button shows that the row really is the one for items
  // again.
  EXPECT_FALSE(UiQuery::FindButton("Unknown")->interactable());
  EXPECT_TRUE(UiQuery::FindButton("Tier")->interactable());
}

// Huge, negative and non-finite numbers from a damaged or imported save read as plain values.
TEST_F(StatisticsWindowRender, DamagedSaveShowsClampedNumbers) {
  Boot();
  auto* tracker = GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  GameData& data = Harrowick::Oracle::oracle->saveData;
  // Starts from three sound runs and spoils single fields after that, so everything else the
  // window reads is ordinary.
  History(data, 3);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  auto& g = *data.General;
  g.DistanceTravelledDouble = inf;
  g.LongestRun = std::numeric_limits<float>::quiet_NaN();
  g.TotalResourcesGathered = -inf;
  g.DamageDealtDouble = nan;
  g.Deaths = -4;
  g.MaxRunDistance = std::numeric_limits<float>::max();
  auto& runs = *g.RecentRuns;
  runs[0]->Distance = std::numeric_limits<float>::infinity();
  runs[0]->Duration = std::numeric_limits<float>::quiet_NaN();
  runs[1]->ResourcesCollected = nan;
  runs[1]->BonusResourcesCollected = inf;
  runs[1]->DamageDealtDouble = -inf;
  // Not infinite, but close to the largest float of about 3.4e38, so a check for finite numbers
  // alone does not catch it.
  runs[2]->Duration = 3e38f;
  // The name carries a markup tag, a line break and far more letters than fit, to test all three
  // on the card at once.
  runs[2]->MapType = std::string("<color=red>Meadow\n") + std::string(200, 'x');
  tracker->LoadState();

  engine::GameObject* window = OpenStats();
  ASSERT_NE(window, nullptr);
  auto* general = window->GetComponentInChildren<References::UI::GeneralStatsUIReferences>(true);
  ASSERT_NE(general, nullptr);
  ASSERT_TRUE(UiQuery::ClickButton("Graphs"));
  RunStatsPanelUI* graph = Graph(window);
  // Read after the switch to the graphs: the general texts keep their contents while their tab is
  // hidden.
  std::string seen = Visible(general->distanceLongestTasksText) + Visible(general->killsDamageDeathsText);
  // The NaN and, below, the negative count of -4 both read as 0.
  EXPECT_NE(seen.find("Longest Run: 0\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Deaths: 0\n"), std::string::npos) << seen;
  // These three modes draw from the spoiled distances, durations and resources. All texts are
  // gathered into one string, so the searches after the loop cover every mode and card.
  for (auto mode : {RunStatsPanelUI::GraphMode::Distance, RunStatsPanelUI::GraphMode::Duration,
                    RunStatsPanelUI::GraphMode::Resources}) {
    graph->SetGraphMode(mode);
    for (const auto& bar : graph->runBars) {
      EXPECT_TRUE(std::isfinite(bar->fillImage->fillAmount()));
      // With three runs most bars are empty, and an empty one brings up no card to read.
      if (bar->BarIndex() < 0) continue;
      Hover(bar.get());
      seen += Visible(graph->runStatUI->distanceTasksResourcesText) + Visible(graph->runStatUI->killsDamageDoneDamageTakenText) +
              Visible(graph->runStatUI->mapTypeText);
    }
    seen += Visible(graph->longestRunText) + Visible(graph->averageRunText);
  }
  EXPECT_EQ(seen.find("NaN"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Infinity"), std::string::npos) << seen;
  // The tag in the map name must not reach the player, not even as plain letters.
  EXPECT_EQ(seen.find('<'), std::string::npos) << seen;
  // The last bar pointed at holds the third run, the one with the overlong name, so the card still
  // shows it here. Its name is cut to 32 characters, which with "Map: " makes 37.
  EXPECT_EQ(Visible(graph->runStatUI->mapTypeText).size(), std::string("Map: ").size() + 32) << seen;
  Render("damaged");
}

// Draws both catalogues with known and unknown rows mixed; nothing is compared beyond the pages
// opening and the pictures being saved.
TEST_F(StatisticsWindowRender, Catalogues) {
  Boot();
  auto* inventory = Dunmarrow::Upgrades::ResourceManager::Instance();
  int i = 0;
  // Every third resource is skipped and stays unknown, while the amounts grow with the square of
  // the count (13, 52, then 208 for the fourth), so short and long numbers appear together.
  for (auto* r : engine::ContentDatabase::LoadAll<Dunmarrow::Upgrades::Resource>("Resource Items"))
    if (++i % 3 != 0) inventory->Add(r, 13.0 * i * i, false, true, false);
  int n = 0;
  for (const auto* t : engine::ContentDatabase::LoadAll<Dunmarrow::Tasks::TaskData>("Tasks"))
    for (int k = 0; k < (n++ % 4) * 7; ++k) GameplayStatTracker::Instance()->RegisterTaskComplete(t, 3.5f, 9);
  ASSERT_NE(OpenStats(), nullptr);
  ASSERT_TRUE(UiQuery::ClickButton("Items"));
  Render("items");
  ASSERT_TRUE(UiQuery::ClickButton("Tasks"));
  Render("tasks");
}

// Draws the bestiary with two enemies at different stages of the reveal; the mage is left out of
// the kills, so its row appears as a silhouette.
TEST_F(StatisticsWindowRender, Bestiary) {
  Boot();
  Harrowick::Oracle::oracle->saveData.EnemyKills =
      std::map<std::string, double>{{"Slime", 1234}, {"Skeleton Archer", 57}};
  Dunmarrow::Stats::EnemyKillTracker::Instance()->LoadState();
  GameplayStatTracker::Instance()->SetMaxRunDistance(640);
  ASSERT_NE(OpenStats(), nullptr);
  ASSERT_TRUE(UiQuery::ClickButton("Enemies"));
  Render("bestiary");
}

}  // namespace
