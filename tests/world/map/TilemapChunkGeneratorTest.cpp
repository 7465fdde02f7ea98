/*
 * Checks the painter that fills map segments with three stacked ground bands and scatters
 * decorations over them. Most tests set ranges, seeds or decoration rules on the fixture's
 * painter, generate a segment, and read the result back from the tilemaps, the depth arrays or the
 * lookup of placed objects. The painter remembers the last column's depths between segments, so a
 * test that needs a fresh start calls Clear first. Further tests cover painting spread over
 * frames, a painter configured from the current recipe, and the random draws.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/core/Log.h"
#include "engine/draw/SpriteRenderer.h"
#include "world/map/MapTestSupport.h"
#include "world/map/ITerrainReferenceReceiver.h"

using namespace Dunmarrow::MapGeneration;
using engine::Vec2i;
using Harrowick::Utilities::Pooling::PoolManager;

namespace {

class ChunkPainterTest : public map_test::MapFixture {
 protected:
  // One decoration entry on the top band, tried on every cell.
  DecorEntry& TopDecor(bool borderOnly = false) {
    // Density 1 lets every cell through, so only the entry's own rules decide where something
    // grows.
    top->decor.density = 1;
    top->decor.decor.clear();
    DecorEntry e;
    e.tile = engine::AssetRef<engine::TileBase>("D");
    e.config.borderOnly = borderOnly;
    top->decor.decor.push_back(e);
    // The reference points into the band's list: changes made through it count for the next
    // segment, but it dies when the list is changed or this is called again.
    return top->decor.decor.back();
  }
  // Counts tiles only; decorations placed as objects are found in the painter's decorLookup.
  int DecorCount() const { return decor->tileCount(); }
};

// Receives the painter's references like the task placer does.
class Receiver : public engine::Component, public ITerrainReferenceReceiver {
 public:
  // These stay null until the painter hands its references over, which shows whether that happened
  // at all.
  engine::Tilemap* map = nullptr;
  const TerrainSettings *b = nullptr, *m = nullptr, *t = nullptr;
  void SetTilemapReferences(engine::Tilemap* tm, const TerrainSettings* bottom, const TerrainSettings* middle,
                            const TerrainSettings* top) override {
    map = tm, b = bottom, m = middle, t = top;
  }
};

}  // namespace

TEST_F(ChunkPainterTest, DepthWalkStepsEveryTwoColumnsByAtMostOne) {
  // The fixture leaves the depth ranges untouched, so the bounds 2 and 6 below are the painter's
  // defaults, both inclusive.
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  const auto& s = painter->sandDepths();
  const auto& g = painter->grassDepths();
  ASSERT_EQ(s.size(), 64u);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_GE(s[i], 2);
    EXPECT_LE(s[i], 6);
    EXPECT_GE(g[i], 2);
    EXPECT_LE(g[i], 6);
    // Columns pair up: 4 and 5 share a depth, and from 5 to 6 it may change by at most one.
    if (i % 2 == 1) {
      EXPECT_EQ(s[i], s[i - 1]) << i;
      EXPECT_EQ(g[i], g[i - 1]) << i;
    } else if (i > 0) {
      EXPECT_LE(std::abs(s[i] - s[i - 1]), 1) << i;
      EXPECT_LE(std::abs(g[i] - g[i - 1]), 1) << i;
    }
    // Filled to the top: the bottom band takes what the others leave.
    std::string want = std::string(static_cast<size_t>(18 - s[i] - g[i]), 'A') + std::string(static_cast<size_t>(s[i]), 'B') +
                       std::string(static_cast<size_t>(g[i]), 'C');
    // With s 3 and g 4, for instance, this is eleven A, three B and four C, read from the bottom.
    EXPECT_EQ(Column(static_cast<int>(i)), want) << i;
  }
  // The last column's depths are kept as the start of the next segment.
  EXPECT_EQ(painter->prevSandDepth(), s.back());
  EXPECT_EQ(painter->prevGrassDepth(), g.back());
}

TEST_F(ChunkPainterTest, ColumnsFromFixedDepths) {
  // The sand range sets the middle band B and the grass range the top band C. Ranges of {6, 6} for
  // both leave 18 - 12 = 6 rows to A.
  struct Case {
    Vec2i sand, grass;
    const char* column;
  } cases[] = {
      {{6, 6}, {6, 6}, "AAAAAABBBBBBCCCCCC"},
      {{2, 2}, {2, 2}, "AAAAAAAAAAAAAABBCC"},
      // 12 + 8 is more than 18: no bottom band, the top band cut at the upper edge.
      {{12, 12}, {8, 10}, "BBBBBBBBBBBBCCCCCC"},
  };
  for (auto& c : cases) {
    // Without this the walk would go on from the previous case's depths instead of drawing its
    // first group freely.
    painter->Clear();
    painter->sandDepthRange = c.sand;
    painter->grassDepthRange = c.grass;
    painter->GenerateSegment({0, 0}, {8, 18}, nullptr);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Column(x), c.column) << c.sand.x << "/" << c.grass.x << " column " << x;
    // After the first group (drawn freely) the walk forces the top depth to 8.
    if (c.sand.x == 12) {
      // The array holds the walked depth, not the rows drawn: it says 8 although only 18 - 12 = 6
      // rows fit above the middle band.
      for (int x = 2; x < 8; ++x) EXPECT_EQ(painter->grassDepths()[static_cast<size_t>(x)], 8);
    }
  }
}

TEST_F(ChunkPainterTest, DeepRangesStillPaintValidColumns) {
  // Even the smallest depths, 10 + 8, fill all 18 rows, so no A may appear. The middle band takes
  // at most 12, which leaves at least six rows for C.
  painter->sandDepthRange = {10, 12};
  painter->grassDepthRange = {8, 10};
  for (int k = 0; k < 3; ++k) painter->GenerateSegment({64 * k, 0}, {64, 18}, nullptr);
  for (int x = 0; x < 192; ++x) {
    std::string col = Column(x);
    EXPECT_EQ(col.find('.'), std::string::npos) << x << ": " << col;
    EXPECT_EQ(col.find('A'), std::string::npos) << x << ": " << col;
    EXPECT_EQ(col.back(), 'C') << x;
  }
}

TEST_F(ChunkPainterTest, TheWalkCarriesOnAcrossSegments) {
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  // Read before the second segment overwrites them.
  int s = painter->prevSandDepth(), g = painter->prevGrassDepth();
  std::string last = Column(63);
  painter->GenerateSegment({64, 0}, {64, 18}, nullptr);
  // The first group of the new segment repeats the old depth instead of taking a step, so the seam
  // at column 64 is level.
  EXPECT_EQ(painter->sandDepths()[0], s);
  EXPECT_EQ(painter->sandDepths()[1], s);
  EXPECT_EQ(painter->grassDepths()[1], g);
  EXPECT_EQ(Column(64), last);
  EXPECT_EQ(Column(65), last);
  // Clear restarts the walk.
  painter->Clear();
  // -1 means there is no earlier column to continue from.
  EXPECT_EQ(painter->prevSandDepth(), -1);
  EXPECT_EQ(terrain->tileCount(), 0);
}

TEST_F(ChunkPainterTest, AFixedSeedDrawsTheSameSequenceEverySegment) {
  // The same painter is used again, so equal results show that its random sequence starts over
  // rather than running on.
  auto depths = [&] {
    painter->Clear();
    painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
    return std::make_pair(painter->sandDepths(), painter->grassDepths());
  };
  auto a = depths();
  auto b = depths();
  EXPECT_EQ(a, b);
  // A different seed must change the ground; otherwise the equality above would prove nothing.
  painter->seed = 8;
  EXPECT_NE(depths(), a);
}

// A game started with a seed paints the same "unpredictable" ground each time it is started.
TEST_F(ChunkPainterTest, AGameSeedReplaysTheRandomisedGround) {
  painter->randomizeSeed = true;
  auto firstSegments = [&](uint32_t gameSeed) {
    // Called on the class, not on one painter, and before any painting, since the seeds drawn from
    // here on depend on it.
    TilemapChunkGenerator::SeedUnpredictableSeeds(gameSeed);
    painter->Clear();
    painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
    // Copied at once, because the next segment replaces both arrays. Comparing two segments shows
    // that the replay holds beyond the first one.
    auto one = std::make_pair(painter->sandDepths(), painter->grassDepths());
    painter->GenerateSegment({64, 0}, {64, 18}, nullptr);
    return std::make_tuple(one, painter->sandDepths(), painter->grassDepths());
  };
  const auto a = firstSegments(11);
  EXPECT_EQ(firstSegments(11), a);
  EXPECT_NE(firstSegments(12), a);
}

TEST_F(ChunkPainterTest, TheRoutinePausesAfterEveryGroupOfColumns) {
  // A group size of 0 must behave like 1, which is what the max below expresses.
  for (int perYield : {0, 1, 3}) {
    painter->Clear();
    decor->ClearAllTiles();
    TopDecor();
    engine::RoutineHandle h = painter->StartRoutine(painter->GenerateSegmentAsync({0, 0}, {6, 18}, mapObject, perYield));
    int step = std::max(1, perYield);
    // Synchronous up to the first pause: one group of terrain columns.
    EXPECT_NE(Column(step - 1), std::string(18, '.')) << perYield;
    // The column right after the first group is still empty, so the routine did pause there.
    EXPECT_EQ(Column(step), std::string(18, '.')) << perYield;
    int frames = 0;
    // The limit of 100 frames ends the loop should the routine never finish.
    while (h.Running() && frames < 100) {
      Frames(1);
      ++frames;
    }
    // 6 terrain columns and 6 decoration columns, a pause after each group.
    EXPECT_EQ(frames, 12 / step) << perYield;
    EXPECT_GT(DecorCount(), 0);
  }
}

TEST_F(ChunkPainterTest, ARoutineOnAnotherHostStopsWhenThePainterGoes) {
  engine::GameObject* window = engine::GameObject::Create("Window");
  // The host sits on its own object and survives the painter, so the routine is not ended by its
  // host going away.
  auto* host = window->AddComponent<Receiver>();
  // At 8 columns a group the terrain alone takes 8 groups, so the routine is still busy after two
  // frames.
  engine::RoutineHandle h = host->StartRoutine(painter->GenerateSegmentAsync({0, 0}, {64, 18}, nullptr, 8));
  Frames(2);
  ASSERT_TRUE(h.Running());
  // This takes the painter and both tilemaps beneath the object with it. The fixture's pointers to
  // them must not be used afterwards.
  engine::Runtime::Current().DestroyImmediate(mapObject);
  Frames(3);
  EXPECT_FALSE(h.Running());
}

TEST_F(ChunkPainterTest, DefaultDecorationsKeepTheirBuffers) {
  TopDecor();
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  // Needed because the checks in the loop would pass without a single decoration.
  ASSERT_GT(DecorCount(), 0);
  decor->ForEachTile(decor->cellBounds(), [&](Vec2i c, const engine::TileBase* t, engine::CellTransform) {
    EXPECT_EQ(t, D);
    EXPECT_EQ(terrain->GetTile(c), C) << c.x << "," << c.y;
    // The band goes on above and to both sides, upper corners included.
    for (Vec2i n : {Vec2i{c.x, c.y + 1}, Vec2i{c.x - 1, c.y}, Vec2i{c.x + 1, c.y}, Vec2i{c.x - 1, c.y + 1},
                    Vec2i{c.x + 1, c.y + 1}})
      EXPECT_EQ(terrain->GetTile(n), C) << c.x << "," << c.y;
  });
}

TEST_F(ChunkPainterTest, BorderOnlyDecorationsTouchExactlyOneEdge) {
  TopDecor(true);
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  ASSERT_GT(DecorCount(), 0);
  decor->ForEachTile(decor->cellBounds(), [&](Vec2i c, const engine::TileBase*, engine::CellTransform) {
    int edges = 0;
    // An empty cell beyond the painted strip counts as an edge just like another band's tile. A
    // corner of a step has two such neighbours and so must stay bare.
    for (Vec2i n : {Vec2i{c.x, c.y + 1}, Vec2i{c.x, c.y - 1}, Vec2i{c.x - 1, c.y}, Vec2i{c.x + 1, c.y}})
      edges += terrain->GetTile(n) != C;
    EXPECT_EQ(edges, 1) << c.x << "," << c.y;
  });
}

TEST_F(ChunkPainterTest, NoDecorationsWhereTheDensityIsZeroOrTheWindowIsShut) {
  DecorEntry& e = TopDecor();
  top->decor.density = 0;
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  // Only a draw of exactly 0 passes a density of 0.
  EXPECT_LE(DecorCount(), 1);
  // Tiles from the first pass could lie outside the window and spoil the bounds checked below.
  decor->ClearAllTiles();
  top->decor.density = 1;
  e.config.minX = 40;
  e.config.maxX = 50;
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  ASSERT_GT(DecorCount(), 0);
  EXPECT_GE(decor->cellBounds().xMin, 40);
  // xMax() is one past the last column, hence the - 1; a decoration at column 50 itself is
  // allowed.
  EXPECT_LE(decor->cellBounds().xMax() - 1, 50);
}

TEST_F(ChunkPainterTest, NothingGrowsAboveACutTopBand) {
  // 12 + 8 is two rows more than the segment has, so the top band is cut at row 17 and has no true
  // upper edge inside it.
  painter->sandDepthRange = {12, 12};
  painter->grassDepthRange = {8, 8};
  DecorEntry& e = TopDecor();
  // Rules that an empty row above the segment would satisfy.
  e.config.topBuffer = 0;
  e.config.bottomBuffer = 1;
  e.config.sideBuffer = 0;
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  ASSERT_GT(DecorCount(), 0);
  // yMax() is exclusive: 18 means that row 17 is the highest one used.
  EXPECT_LE(decor->cellBounds().yMax(), 18);
}

TEST_F(ChunkPainterTest, RandomFlipsMirrorSomeDecorationTiles) {
  DecorEntry& e = TopDecor();
  e.randomFlipX = true;
  painter->GenerateSegment({0, 0}, {64, 18}, nullptr);
  int mirrored = 0, plain = 0;
  decor->ForEachTile(decor->cellBounds(), [&](Vec2i c, const engine::TileBase*, engine::CellTransform xf) {
    (xf.flipX ? mirrored : plain)++;
    EXPECT_EQ(decor->GetTileFlags(c), engine::TileFlags::None);
  });
  // Both kinds within one segment show that the flip is drawn per tile, not once for all.
  EXPECT_GT(mirrored, 0);
  EXPECT_GT(plain, 0);
  // Clearing the segment empties both maps and their transforms.
  painter->ClearSegment({0, 0}, {64, 18});
  EXPECT_EQ(terrain->tileCount(), 0);
  EXPECT_EQ(DecorCount(), 0);
}

TEST_F(ChunkPainterTest, DecorationObjectsComeFromPoolsAndLeaveByCell) {
  // Counts the runs of the prefab's factory, so the end of the test can tell whether another
  // object was built.
  int built = 0;
  rt().RegisterPrefab("Stone Decor", [&] {
    ++built;
    auto* g = engine::GameObject::Create("Stone Decor");
    g->AddComponent<engine::SpriteRenderer>();
    return g;
  });
  top->decor.density = 1;
  top->decor.decor.clear();
  DecorEntry e;
  e.prefab = "Stone Decor";
  e.randomFlipX = true;
  top->decor.decor.push_back(e);
  engine::GameObject* root = engine::GameObject::Create("SegmentDecor_0", mapObject);
  painter->GenerateSegment({0, 0}, {16, 18}, root);
  // A reference to the painter's live map: it follows every later change, which is why sizes are
  // saved as plain numbers before a removal.
  const auto& lookup = painter->decorLookup();
  ASSERT_FALSE(lookup.empty());
  // Each object under the root has its own entry, keyed by cell.
  EXPECT_EQ(static_cast<int>(lookup.size()), root->childCount());
  std::set<bool> flips;
  for (auto& [cell, obj] : lookup) {
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->parent(), root);
    EXPECT_EQ(obj->position(), terrain->GetCellCenterWorld(cell));
    flips.insert(obj->GetComponent<engine::SpriteRenderer>()->flipX);
  }
  EXPECT_EQ(flips.size(), 2u);

  // A cell without a decoration: nothing happens.
  size_t before = lookup.size();
  // This point lies in cell (0, 0), in the bottom band, while only the top band has decorations
  // here.
  painter->ClearDecorAtPosition({0.5f, 0.5f});
  EXPECT_EQ(lookup.size(), before);
  // A cell with one: the object goes back to its pool.
  Vec2i cell = lookup.begin()->first;
  // Taken before the call, which erases the entry. The object itself lives on, switched off, so it
  // can still be examined.
  engine::GameObject* obj = lookup.begin()->second.get();
  painter->ClearDecorAtPosition(terrain->GetCellCenterWorld(cell));
  EXPECT_EQ(lookup.count(cell), 0u);
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(painter->decorLookup().size(), before - 1);
  // Without a parent no object is placed (nothing would return it to its pool).
  int made = built;
  painter->GenerateSegment({16, 0}, {16, 18}, nullptr);
  EXPECT_EQ(built, made);
}

TEST_F(ChunkPainterTest, ClearDecorAtPositionRemovesTheTile) {
  TopDecor();
  painter->GenerateSegment({0, 0}, {32, 18}, nullptr);
  // Stands for "nothing found": the segment starts at column 0, so no decoration has a negative x.
  // The loop keeps the last cell it visits.
  Vec2i cell{-1, -1};
  decor->ForEachTile(decor->cellBounds(), [&](Vec2i c, const engine::TileBase*, engine::CellTransform) { cell = c; });
  ASSERT_NE(cell.x, -1);
  int n = DecorCount();
  // 0.3 off the centre is still within the same cell, so the position need not be exact.
  painter->ClearDecorAtPosition(decor->GetCellCenterWorld(cell) + engine::Vec2{0.3f, -0.3f});
  EXPECT_EQ(decor->GetTile(cell), nullptr);
  EXPECT_EQ(DecorCount(), n - 1);
}

TEST_F(ChunkPainterTest, MissingBandsAndNarrowGroups) {
  painter->middleTerrain = nullptr;
  painter->sandDepthRange = {4, 4};
  painter->grassDepthRange = {4, 4};
  painter->GenerateSegment({0, 0}, {4, 18}, nullptr);
  // A missing band keeps its place: ten rows of A, four empty rows where B would be, then four of
  // C.
  EXPECT_EQ(Column(0), "AAAAAAAAAA....CCCC");
  EXPECT_EQ(painter->MiddleTile(), nullptr);

  // Must exist before the painting that logs the warning.
  engine::LogCapture log;
  painter->minAreaWidth = 0;
  painter->sandDepthRange = {2, 6};
  painter->grassDepthRange = {2, 6};
  painter->GenerateSegment({4, 0}, {8, 18}, nullptr);
  EXPECT_TRUE(log.Contains("minAreaWidth", engine::LogLevel::Warning));
  // Despite the width of 0 the painting finishes and gives each of the 8 columns a depth.
  EXPECT_EQ(painter->sandDepths().size(), 8u);
}

TEST_F(ChunkPainterTest, CreationTakesTheRunsRecipe) {
  MapGenerationConfig cfg;
  auto& t = cfg.tilemapChunkSettings;
  t.terrainMap = terrain;
  t.bottomTerrain = engine::AssetRef<TerrainSettings>("Bottom");
  t.middleTerrain = engine::AssetRef<TerrainSettings>("Middle");
  t.topTerrain = engine::AssetRef<TerrainSettings>("Top");
  t.minAreaWidth = 5;
  t.middleDepthRange = {3, 4};
  t.topDepthRange = {5, 6};
  t.randomizeSeed = false;
  t.seed = 3;
  // Set before the painter is created, because the painter takes the recipe over while it is being
  // added. The fixture's TearDown resets it to null.
  MapGenerationConfig::current = &cfg;

  engine::GameObject* go = engine::GameObject::Create("Map 2");
  // Added before the painter, which passes its references on during its own creation to a receiver
  // already on the object.
  auto* receiver = go->AddComponent<Receiver>();
  TilemapChunkGenerator* p = go->AddComponent<TilemapChunkGenerator>();
  EXPECT_EQ(p->TerrainMap(), terrain);
  // The recipe sets no decoration map, and the painter accepts that.
  EXPECT_EQ(p->DecorMap(), nullptr);
  EXPECT_EQ(p->bottomTerrain, bottom);
  EXPECT_EQ(p->topTerrain, top);
  EXPECT_EQ(p->minAreaWidth, 5);
  EXPECT_EQ(p->sandDepthRange, (Vec2i{3, 4}));
  EXPECT_EQ(p->grassDepthRange, (Vec2i{5, 6}));
  EXPECT_EQ(p->seed, 3);
  EXPECT_FALSE(p->randomizeSeed);
  EXPECT_EQ(p->prevSandDepth(), -1);
  // The task placer beside it received the terrain map and the bands.
  EXPECT_EQ(receiver->map, terrain);
  EXPECT_EQ(receiver->b, bottom);
  EXPECT_EQ(receiver->m, middle);
  EXPECT_EQ(receiver->t, top);

  // A painter's own tilemaps win over the recipe's.
  engine::Tilemap* own = engine::GameObject::Create("Own")->AddComponent<engine::Tilemap>();
  p->terrainMap = own;
  p->ApplyConfig(&cfg);
  EXPECT_EQ(p->TerrainMap(), own);
  // A null recipe leaves the earlier settings as they are.
  p->ApplyConfig(nullptr);
  EXPECT_EQ(p->minAreaWidth, 5);
}

TEST_F(ChunkPainterTest, RangeDrawsStayInsideTheirBounds) {
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is exclusive for whole numbers, so the possible results are -1, 0 and 1.
    int v = painter->RandomRange(-1, 2);
    EXPECT_GE(v, -1);
    EXPECT_LT(v, 2);
    sawMin |= v == -1;
    sawMax |= v == 1;
    float f = painter->RandomRangeFloat(0, 3);
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 3.0f);
  }
  // With 2000 draws from three values, missing either end by chance is practically impossible.
  EXPECT_TRUE(sawMin && sawMax);
  // An empty range returns its lower bound.
  EXPECT_EQ(painter->RandomRange(5, 5), 5);
}
