/*
 * Tests a task placer in rising steps: how many slots a width gets, which weighted entry a draw
 * picks, which cells a band allows, what blocks a spot, and how whole segments are filled. The
 * placement tests paint columns as three stacked bands, choose the kinds on offer with
 * OnlyCategory, then ask for a single spot or task, or run a whole pass and count the results
 * under the segment root and in the task list. Painting and band settings come first, since the
 * placer works from the tiles and settings it finds when called. Draws are scripted for weighted
 * picks and seeded where a failure must be repeatable; other random tests rely on many tries or
 * loose bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "foundation/core/Oracle.h"
#include "run/map/PlacementTestSupport.h"

namespace placement_test {
namespace {

using engine::Vec2;
using Harrowick::Utilities::Pooling::PoolManager;

// Adds a distance record owned by the test, so that single TrySpawnTask calls can be made without
// running a segment pass.
class PlacementRulesTest : public PlacementFixture {
 protected:
  // The collections must refer to placed_ and not copy it: tests push or move entries after this
  // call and expect the placer to see the change.
  ProceduralTaskGenerator::Collections Fresh() { return {nullptr, placed_}; }
  std::vector<ProceduralTaskGenerator::Placed> placed_;
};

// ---- counts ----

struct CountCase {
  float width, density;
  int slots;
};

class SlotCountTest : public ::testing::TestWithParam<CountCase> {};

// The halves decide the rounding: 25 x 0.1 is 2.5 and gives 2, 35 x 0.1 is 3.5 and gives 4, 10 x
// 0.05 is 0.5 and gives 0. The product has to be formed in float: 0.1f is slightly more than a
// tenth, so in double 25 times it lies just above 2.5 and would round to 3.
TEST_P(SlotCountTest, NearestWholeNumberWithHalvesToEven) {
  const CountCase c = GetParam();
  EXPECT_EQ(ProceduralTaskGenerator::SlotCount(c.width, c.density), c.slots) << c.width << " x " << c.density;
}

// Densities that are zero, negative or NaN, and a width of zero, must all give 0 slots and never a
// negative count.
INSTANTIATE_TEST_SUITE_P(Densities, SlotCountTest,
                         ::testing::Values(CountCase{64, 0.1f, 6}, CountCase{25, 0.1f, 2}, CountCase{35, 0.1f, 4},
                                           CountCase{30, 0.05f, 2}, CountCase{10, 0.05f, 0}, CountCase{64, 0, 0},
                                           CountCase{64, -0.2f, 0},
                                           CountCase{64, std::numeric_limits<float>::quiet_NaN(), 0},
                                           CountCase{0, 0.1f, 0}));

// ---- weighted picks ----

struct PickCase {
  std::vector<float> weights;
  float draw;
  int picked;
};

class WeightedPickTest : public testing_support::TestWorld, public ::testing::WithParamInterface<PickCase> {};

// In effect the draw is scaled by the sum of the weights and walked through the entries. Weights 3
// and 1 sum to 4: a draw of 0.74 lands at 2.96, inside the first share of 3, while 0.76 lands at
// 3.04, in the second. A share includes its upper end, so 0.5 on two equal weights still picks
// entry 0.
TEST_P(WeightedPickTest, FirstEntryWhoseShareReachesTheDraw) {
  const PickCase c = GetParam();
  // Fixes the draw that PickIndex takes, which works only while PickIndex draws through
  // engine::Random.
  engine::Random::Script({c.draw});
  EXPECT_EQ(ProceduralTaskGenerator::PickIndex(c.weights), c.picked) << "draw " << c.draw;
}

// A negative weight counts as no weight, so -3 beside 1 leaves entry 1 as the only choice. When
// nothing can be picked, because the list is empty or every weight is 0, the result is -1 and
// callers must check for it.
INSTANTIATE_TEST_SUITE_P(
    Draws, WeightedPickTest,
    ::testing::Values(PickCase{{1, 1}, 0.0f, 0}, PickCase{{1, 1}, 0.5f, 0}, PickCase{{1, 1}, 0.51f, 1},
                      PickCase{{1, 1}, 1.0f, 1}, PickCase{{3, 1}, 0.74f, 0}, PickCase{{3, 1}, 0.76f, 1},
                      // A weight of 0 is never picked, also when the draw is exactly 0.
                      PickCase{{0, 2}, 0.0f, 1}, PickCase{{2, 0}, 1.0f, 0}, PickCase{{0, 0}, 0.3f, -1},
                      PickCase{{-3, 1}, 0.0f, 1}, PickCase{{}, 0.5f, -1},
                      // Rounding never leaves the top of the range unpicked.
                      PickCase{{0.1f, 0.2f, 0.3f, 0.7f, 0}, 1.0f, 3}));

// The kind itself is valid here, so a null result can only come from the category's weight.
// Repeating the pick covers different draws.
TEST_F(PlacementRulesTest, CategoriesWeighingNothingPlaceNothing) {
  PaintColumns(0, 40, 6, 6, 6);
  for (float w : {0.0f, -3.0f}) {
    OnlyCategory({"Tree"}, w);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(placer->PickTaskEntry(10), nullptr) << "weight " << w;
  }
}

// A kind is offered only if it has no bands or at least one band of this map, and if its required
// quest is completed. A missing save and a save without a record of the quest both count as not
// completed.
TEST_F(PlacementRulesTest, KindsOutsideThisMapsBandsOrBehindAnOpenQuestAreNotPicked) {
  OnlyCategory({"Elsewhere"});
  EXPECT_EQ(placer->PickTaskEntry(5), nullptr);
  OnlyCategory({"Gated"});
  EXPECT_EQ(placer->PickTaskEntry(5), nullptr) << "no save: the quest is not completed";

  Harrowick::Oracle* root = nullptr;
  {
    engine::ActivationBatch batch;
    root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
    root->setEnabled(false);
  }
  EXPECT_EQ(placer->PickTaskEntry(5), nullptr) << "the quest is open";
  // The record is stored under "gate", the questId inside the quest asset, while the Gated kind
  // refers to that asset by its file name, "Gate".
  Harrowick::SaveData::GameDataRecords::QuestRecord done;
  done.Completed = true;
  (*root->saveData.Quests)["gate"] = done;
  EXPECT_EQ(placer->PickTaskEntry(5), Data("Gated"));

  OnlyCategory({"Anywhere", "Tree"});
  // Comparing whole sets checks two things at once: both kinds turn up within 50 picks, and
  // nothing else does, a null included.
  std::set<const TaskData*> seen;
  for (int i = 0; i < 50; ++i) seen.insert(placer->PickTaskEntry(5));
  EXPECT_EQ(seen, (std::set<const TaskData*>{Data("Anywhere"), Data("Tree")}));
}

// ---- spots ----

struct SpotCase {
  const char* label;
  bool borderOnly;
  int topOffset, bottomOffset, leftOffset, rightOffset;
  std::set<int> rows;  // valid rows of the top band (rows 8..17) in column 5
};

class SpotRuleTest : public PlacementFixture, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(SpotRuleTest, OnlyCellsTheBandsShapeRulesAllow) {
  const SpotCase c = GetParam();
  PaintColumns(0, 10, 4, 4, 10);  // top band: rows 8..17
  auto& ts = top->taskSettings;
  ts.borderOnly = c.borderOnly;
  ts.topBorderOffset = c.topOffset;
  ts.bottomBorderOffset = c.bottomOffset;
  ts.leftBorderOffset = c.leftOffset;
  ts.rightBorderOffset = c.rightOffset;
  std::set<int> rows;
  // Valid rows are found by sampling. With ten equally likely rows, 200 draws miss a given one
  // with a chance of about 0.9^200, below one in a billion. A refusal ends the loop early, and the
  // set comparison then shows which rows are lacking.
  for (int i = 0; i < 200; ++i) {
    Vec2 p;
    if (!placer->TryGetTerrainSpot(5.2f, top, p)) break;
    EXPECT_FLOAT_EQ(p.x, 5.5f) << "cell centres only";
    rows.insert(static_cast<int>(std::floor(p.y)));
  }
  EXPECT_EQ(rows, c.rows) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Bands, SpotRuleTest,
    ::testing::Values(SpotCase{"any cell", false, 0, 0, 0, 0, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
                      SpotCase{"two rows below the top edge", false, 2, 0, 0, 0, {8, 9, 10, 11, 12, 13, 14, 15}},
                      SpotCase{"not on the top edge", false, -1, 0, 0, 0, {8, 9, 10, 11, 12, 13, 14, 15, 16}},
                      SpotCase{"touching the lower edge", true, -1, 0, -1, -1, {8}},
                      SpotCase{"one row inside the top edge", true, 1, -1, -1, -1, {16}}));

TEST_F(PlacementRulesTest, AnEntryWithBandsPicksEachBandWithAValidCellEvenly) {
  PaintColumns(0, 10, 4, 4, 10);
  // "Shore" stands on the top or the middle band: one band in two, whatever their sizes.
  ProceduralTaskGenerator::BandList bands = placer->BandsOf(*Data("Shore"));
  // Both bands have to be known to the map, or the even split below would have nothing to split.
  ASSERT_EQ(bands.count, 2);
  int onTop = 0;
  for (int i = 0; i < 400; ++i) {
    Vec2 p;
    ASSERT_TRUE(placer->TryGetTerrainSpot(3, bands, p));
    onTop += placer->GetTerrainAt(p) == top;
  }
  // An even choice of band gives about 200 of 400, with a standard deviation of 10, so 40 is a
  // wide margin. Choosing evenly among cells instead would favour the larger band, 10 rows against
  // 4, and give about 286, well outside it.
  EXPECT_NEAR(onTop, 200, 40);
  // The column has no middle band any more: every spot is on the top band.
  PaintColumns(3, 4, 8, 0, 10);
  // The band list is the one fetched before the repaint, so whether a band has a cell in the
  // column must be found out on each call.
  for (int i = 0; i < 20; ++i) {
    Vec2 p;
    ASSERT_TRUE(placer->TryGetTerrainSpot(3, bands, p));
    EXPECT_EQ(placer->GetTerrainAt(p), top);
  }
}

TEST_F(PlacementRulesTest, AKindWithoutBandsIsTriedAtARandomHeightAndJudgedThere) {
  PaintColumns(0, 10, 4, 4, 10);
  top->taskSettings.topBorderOffset = -1;  // the top row is no spot
  OnlyCategory({"Anywhere"});
  engine::GameObject* root = SegmentRoot();
  auto coll = Fresh();
  int placedCount = 0;
  // The last three flags name the band being filled, in the order bottom, middle, top. All tries
  // share one column and one distance record, so most may be turned away once tasks stand there;
  // the test asks for at least one success.
  for (int i = 0; i < 200; ++i) placedCount += placer->TrySpawnTask(4, root, false, false, false, true, coll);
  ASSERT_GT(placedCount, 0);
  for (auto& p : placed_) {
    EXPECT_EQ(placer->GetTerrainAt(p.pos), top);
    EXPECT_LT(p.pos.y, 17.0f) << "the top row breaks the band's rule";
  }
}

struct BlockCase {
  const char* label;
  Vec2 boxCenter, boxSize;
  bool blockedAhead, containsSpot;
};

class BlockingTest : public PlacementFixture, public ::testing::WithParamInterface<BlockCase> {};

// The two checks cover different cases. The one for blocking ahead catches a box 0.4 to the side
// whose lower edge is 0.05 below the spot, but ignores one reaching 0.2 below, even when it covers
// the spot. Only the containment check catches that last box, so neither can replace the other.
TEST_P(BlockingTest, CollidersNearTheSpot) {
  const BlockCase c = GetParam();
  placer->blockingMask = engine::LayerMask::GetMask({"Blocking"});
  engine::GameObject* go = engine::GameObject::Create("Obstacle");
  go->layer = engine::Layers::Blocking;
  go->setPosition(c.boxCenter);
  go->AddComponent<engine::BoxCollider2D>(c.boxSize);
  const Vec2 spot{5.5f, 12.5f};
  EXPECT_EQ(placer->IsBlockedAhead(spot), c.blockedAhead) << c.label;
  EXPECT_EQ(placer->HasBlockingCollider(spot), c.containsSpot) << c.label;
}

// The spot is (5.5, 12.5); boxes are given by centre and size.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, BlockingTest,
    ::testing::Values(BlockCase{"beside, lowest edge 0.05 below", {6.2f, 12.95f}, {0.6f, 1.0f}, true, false},
                      BlockCase{"beside, lowest edge 0.2 below", {6.2f, 12.8f}, {0.6f, 1.0f}, false, false},
                      BlockCase{"over the spot, lowest edge 0.2 below", {5.5f, 12.8f}, {1.0f, 1.0f}, false, true},
                      BlockCase{"out of reach", {7.5f, 12.5f}, {0.5f, 0.5f}, false, false}));

// The box covers the spot, and its layer is the one blocked in the tests above. Only the mask
// differs: it is left as the fixture provides it, so this also relies on the default being empty.
TEST_F(PlacementRulesTest, AnEmptyBlockingMaskBlocksNothing) {
  engine::GameObject* go = engine::GameObject::Create("Obstacle");
  go->layer = engine::Layers::Blocking;
  go->setPosition({5.5f, 12.5f});
  go->AddComponent<engine::BoxCollider2D>(Vec2{1, 1});
  EXPECT_FALSE(placer->HasBlockingCollider({5.5f, 12.5f}));
  EXPECT_FALSE(placer->IsBlockedAhead({5.5f, 12.5f}));
}

// ---- task slots ----

TEST_F(PlacementRulesTest, AGoodSpotTooCloseToAPlacedTaskFailsAtOnce) {
  PaintColumns(0, 20, 8, 9, 1);  // the top band is the single row 17
  OnlyCategory({"Tree"});
  engine::GameObject* root = SegmentRoot();
  auto coll = Fresh();
  // With a single top cell in column 5 the spot is bound to be (5.5, 17.5). The neighbour at 1.4
  // is too near and the one at 1.6 is not, so the placer's default minTaskDistance must lie
  // between them; changing that default breaks this test.
  placed_.push_back({Vec2{5.5f - 1.4f, 17.5f}, nullptr, nullptr});
  EXPECT_FALSE(placer->TrySpawnTask(5.5f, root, false, false, false, true, coll));
  EXPECT_TRUE(Placed(root).empty());
  // Moves the same neighbour, which is still the last entry because a failed attempt leaves no
  // record behind.
  placed_.back().pos = {5.5f - 1.6f, 17.5f};
  EXPECT_TRUE(placer->TrySpawnTask(5.5f, root, false, false, false, true, coll));
  ASSERT_EQ(Placed(root).size(), 1u);
  EXPECT_EQ(Placed(root)[0]->position(), (Vec2{5.5f, 17.5f}));
  EXPECT_EQ(list->TaskCount(), 1) << "placed tasks are listed at once";
}

TEST_F(PlacementRulesTest, TheDistanceRuleOnlyComparesTasksOfOneSegment) {
  PaintColumns(0, 20, 8, 9, 1);
  // Ten columns at 0.2 give two slots. The second always lies within 50 of the first and is
  // refused, which leaves one task per segment. Were the record carried over, segment B would stay
  // empty, as both segments together span only 20 columns.
  top->taskSettings.taskDensity = 0.2f;  // two slots per ten columns
  middle->taskSettings.taskDensity = 0;
  bottom->taskSettings.taskDensity = 0;
  OnlyCategory({"Tree"});
  placer->minTaskDistance = 50;  // any two tasks of a segment are too close
  engine::GameObject* a = SegmentRoot("A");
  engine::GameObject* b = SegmentRoot("B");
  rt().StartRoutine(placer, placer->GenerateSegmentAsync(0, 10, a, 10));
  rt().StartRoutine(placer, placer->GenerateSegmentAsync(10, 20, b, 10));
  Frames(2);
  EXPECT_EQ(Placed(a).size(), 1u);
  EXPECT_EQ(Placed(b).size(), 1u) << "the next segment starts a fresh distance record";
}

TEST_F(PlacementRulesTest, TheBottomPassFailsForAKindOfTheTopBand) {
  PaintColumns(0, 20, 6, 6, 6);
  OnlyCategory({"Tree"});
  engine::GameObject* root = SegmentRoot();
  auto coll = Fresh();
  // Sweeps x from 3 to 17.5, all on painted columns, so the refusals come from the band and not
  // from missing ground.
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(placer->TrySpawnTask(3 + i * 0.5f, root, false, true, false, false, coll));
  EXPECT_TRUE(Placed(root).empty());
}

TEST_F(PlacementRulesTest, ARetrySpotMustLieOnTheBandBeingFilled) {
  // Column 5: the top band is one cell (row 17) under a rock; the middle band is free. A kind
  // of both bands, tried during the top pass, must not drift onto the middle band on a retry.
  PaintColumns(0, 10, 8, 9, 1);
  placer->blockingMask = engine::LayerMask::GetMask({"Blocking"});
  engine::GameObject* rock = engine::GameObject::Create("Rock");
  rock->layer = engine::Layers::Blocking;
  rock->setPosition({5.5f, 17.5f});
  rock->AddComponent<engine::BoxCollider2D>(Vec2{0.8f, 0.8f});
  OnlyCategory({"Shore"});
  engine::GameObject* root = SegmentRoot();
  auto coll = Fresh();
  // Each seed gives another series of band choices, so a retry that strays to the middle band
  // would show up in one of them, and the message names the seed to repeat.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    EXPECT_FALSE(placer->TrySpawnTask(5.5f, root, false, false, false, true, coll)) << "seed " << seed;
  }
  EXPECT_TRUE(Placed(root).empty());
  // The middle pass still finds the free middle band of the same column.
  bool placedOnMiddle = false;
  for (uint32_t seed = 1; seed <= 40 && !placedOnMiddle; ++seed) {
    engine::Random::InitState(seed);
    placedOnMiddle = placer->TrySpawnTask(5.5f, root, false, false, true, false, coll);
  }
  ASSERT_TRUE(placedOnMiddle);
  EXPECT_EQ(placer->GetTerrainAt(Placed(root)[0]->position()), middle);
}

TEST_F(PlacementRulesTest, TasksOfABandKeptOffTheListStillStandAndKeepTheirDistance) {
  PaintColumns(0, 64, 6, 6, 6);
  bottom->taskSettings.taskDensity = 0;
  middle->taskSettings.taskDensity = 0;
  top->taskSettings.taskDensity = 0.1f;
  top->taskSettings.addToTaskList = false;
  OnlyCategory({"Tree"});
  engine::GameObject* root = SegmentRoot();
  rt().StartRoutine(placer, placer->GenerateSegmentAsync(0, 64, root, 10));
  Frames(1);
  // Six slots are planned, 64 x 0.1 rounded. Some may fail the distance rule, hence the low bound.
  EXPECT_GT(Placed(root).size(), 2u);
  EXPECT_EQ(placer->ScratchPlaced().size(), Placed(root).size()) << "recorded for the distance rule";
  EXPECT_EQ(list->TaskCount(), 0) << "but never listed";
}

TEST_F(PlacementRulesTest, ASegmentFillsEachBandWithItsOwnSlots) {
  PaintColumns(0, 64, 6, 6, 6);
  bottom->taskSettings.taskDensity = 0.1f;
  middle->taskSettings.taskDensity = 0.05f;
  top->taskSettings.taskDensity = 0.1f;
  WeightedTaskCategory trees, rocks, spots;
  trees.tasks.emplace_back("Tree");
  rocks.tasks.emplace_back("Rock");
  spots.tasks.emplace_back("Spot");
  placer->taskCategories = {trees, rocks, spots};
  placer->minTaskDistance = 1.0f;
  engine::GameObject* root = SegmentRoot();
  auto routine = rt().StartRoutine(placer, placer->GenerateSegmentAsync(0, 64, root, 10));
  // The slots add up to 6 + 3 + 6 = 15, more than the ten allowed before a pause, so the pass
  // cannot finish in one go.
  EXPECT_TRUE(routine.Running()) << "ten counted slots, then a pause";
  EXPECT_LE(Placed(root).size(), 10u);
  RunUntil([&] { return !routine.Running(); });
  int perBand[3] = {};
  for (engine::GameObject* go : Placed(root)) {
    const auto* band = placer->GetTerrainAt(go->position());
    // The index order bottom, middle, top has to match the slots array below.
    perBand[band == bottom ? 0 : band == middle ? 1 : 2]++;
    EXPECT_GE(go->position().x, 0.0f);
    EXPECT_LT(go->position().x, 64.0f);
  }
  // 6, 3 (3.2 slots) and 6 slots. An attempt whose category offers another band's kind
  // fails, so now and then a slot's ten attempts all miss; never more than its slots.
  const int slots[3] = {6, 3, 6};
  for (int b = 0; b < 3; ++b) {
    EXPECT_LE(perBand[b], slots[b]) << "band " << b;
    // Three equally weighted categories match the band in one attempt of three, so all ten
    // attempts miss with a chance of (2/3)^10, about 1.7%. That is why one slot per band may be
    // lost.
    EXPECT_GE(perBand[b], slots[b] - 1) << "band " << b;
  }
  EXPECT_EQ(list->TaskCount(), static_cast<int>(Placed(root).size()));
}

TEST_F(PlacementRulesTest, OneShotGenerationHandsTheListItsTasksLeftToRight) {
  PaintColumns(0, 64, 6, 6, 6);
  top->taskSettings.taskDensity = 0.2f;
  middle->taskSettings.taskDensity = 0;
  bottom->taskSettings.taskDensity = 0;
  OnlyCategory({"Tree"});
  placer->maxX = 64;
  placer->Generate();
  ASSERT_GT(list->TaskCount(), 5);
  float lastX = -1;
  for (int i = 0; i < list->TaskCount(); ++i) {
    // Reads positions through the list's own order, since that order, and not the order of
    // creation, is what is promised. Equal x values are allowed.
    const float x = list->ObjectOf(list->TaskAt(i))->position().x;
    EXPECT_GE(x, lastX) << i;
    lastX = x;
  }
  EXPECT_EQ(static_cast<int>(placer->GeneratedObjects().size()), list->TaskCount());
  // Clearing must empty both the placer's record and the task list, or the list would keep entries
  // for tasks that are gone.
  placer->Clear();
  EXPECT_TRUE(placer->GeneratedObjects().empty());
  EXPECT_TRUE(list->TaskObjects().empty());
}

}  // namespace
}  // namespace placement_test
