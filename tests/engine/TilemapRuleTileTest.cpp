/*
 * Checks a tile that picks its picture from the tiles around it, always through the map that shows
 * it. The fixture loads one band tile from JSON and keeps a plain tile beside it; tests paint
 * patches with them and read back the first sprite id of a cell. Rules are tried in order and the
 * first match wins, so the corner rules must stand before the single-edge rules.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/TileFrames.h"
#include "engine/tilemap/Tilemap.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A band tile in the style of the terrain: edges on all four sides, corners first.
const char* kBandJson = R"({
  "default": {"variants": [{"sprite": "t:center_0", "weight": 3}, {"sprite": "t:center_1", "weight": 1},
                           {"sprite": "t:never", "weight": 0}]},
  "rules": [
    {"neighbours": {"top": "notThis", "left": "notThis"}, "sprite": "t:top_left"},
    {"neighbours": {"top": "notThis", "right": "notThis"}, "sprite": "t:top_right"},
    {"neighbours": {"top": "notThis"}, "frames": ["t:top_0", "t:top_1"], "frameRate": 2},
    {"neighbours": {"bottom": "notThis"}, "sprite": "t:bottom"},
    {"neighbours": {"left": "notThis"}, "sprite": "t:left"},
    {"neighbours": {"right": "notThis"}, "sprite": "t:right"},
    {"neighbours": {"topLeft": "notThis", "top": "this", "left": "this"}, "sprite": "t:inner"}
  ]})";

class RuleTileTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    std::string err;
    ASSERT_TRUE(band.Load(nlohmann::json::parse(kBandJson), err)) << err;
    other.frames.spriteIds = {"t:other"};
    map = GameObject::Create("Map")->AddComponent<Tilemap>();
  }
  // Reads the first frame whatever the time, so the animated top edge answers "t:top_0". An empty
  // cell, or frames without sprites, gives "-".
  std::string Shown(Vec2i c) {
    const TileFrames* f = map->GetFrames(c);
    return f && !f->spriteIds.empty() ? f->spriteIds.front() : std::string("-");
  }
  // Covers x0 to x0 + w - 1 and y0 to y0 + h - 1. A null tile clears the area.
  void Fill(int x0, int y0, int w, int h, const TileBase* t) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) map->SetTile({x, y}, t);
  }
  RuleTile band;
  Tile other;
  Tilemap* map = nullptr;
};

}  // namespace

TEST_F(RuleTileTest, NeighboursChooseTheEdgeOrCorner) {
  // A 4 x 3 patch with another tile to the left of it.
  Fill(0, 0, 4, 3, &band);
  // Column 0 now has a foreign tile to its left while column 3 has nothing to its right; "notThis"
  // must match both.
  Fill(-1, 0, 1, 3, &other);
  struct Case {
    Vec2i cell;
    const char* want;
  } cases[] = {
      {{0, 2}, "t:top_left"}, {{3, 2}, "t:top_right"}, {{1, 2}, "t:top_0"},  {{2, 2}, "t:top_0"},
      {{1, 0}, "t:bottom"},   {{0, 1}, "t:left"},      {{3, 1}, "t:right"},
  };
  // Cell (0, 2) also fits the plain top and left rules, and shows the corner because that rule
  // comes earlier.
  for (auto& c : cases) EXPECT_EQ(Shown(c.cell), c.want) << c.cell.x << "," << c.cell.y;
  // Inside: a default variant.
  std::string mid = Shown({1, 1});
  EXPECT_TRUE(mid == "t:center_0" || mid == "t:center_1") << mid;
  // The other tile is not a rule tile and shows its own picture.
  EXPECT_EQ(Shown({-1, 1}), "t:other");
  // -1 means that no rule matched and the default output is used: all eight neighbours of (1, 1)
  // are band tiles.
  EXPECT_EQ(band.MatchingRule(*map, {1, 1}), -1);
}

TEST_F(RuleTileTest, ChangingANeighbourRefreshesTheCell) {
  Fill(0, 0, 3, 3, &band);
  ASSERT_EQ(Shown({1, 2}), "t:top_0");
  // Growing the band upward turns the old top row into the inside.
  Fill(0, 3, 3, 1, &band);
  EXPECT_NE(Shown({1, 2}), "t:top_0");
  EXPECT_EQ(Shown({1, 3}), "t:top_0");
  // A diagonal neighbour matters to the inner-corner rule.
  map->SetTile({0, 3}, nullptr);
  EXPECT_EQ(Shown({0, 2}), "t:top_left");
  // The cell above and the cell to the left are still band tiles, so the edge rules fail; the hole
  // at (0, 3) is its top left.
  EXPECT_EQ(Shown({1, 2}), "t:inner");
  // Removing the whole band leaves nothing to show.
  Fill(0, 0, 3, 4, nullptr);
  EXPECT_EQ(map->GetFrames({1, 1}), nullptr);
}

TEST_F(RuleTileTest, EmptySidesCanCountAsTheSameTile) {
  Fill(0, 0, 3, 3, &band);
  EXPECT_EQ(Shown({0, 1}), "t:left");
  band.emptySidesMatch = true;
  // The flag is a plain field of the tile, so the cells already painted are worked out again by
  // hand.
  map->RefreshAllTiles();
  // Empty to the left: no edge; another tile to the left still makes one; top still counts.
  EXPECT_NE(Shown({0, 1}), "t:left");
  // Without the flag this cell is a top left corner. The empty left side now counts as band, which
  // leaves the top edge.
  EXPECT_EQ(Shown({0, 2}), "t:top_0");
  map->SetTile({-1, 1}, &other);
  EXPECT_EQ(Shown({0, 1}), "t:left");
}

TEST_F(RuleTileTest, VariantsAreStablePerCellAndFollowTheirWeights) {
  std::map<std::string, int> counts;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    // Walks 200 columns from -100 to 99 over 20 rows, so negative cells are covered too.
    Vec2i c{i % 200 - 100, i / 200};
    const TileFrames* f = band.defaultOutput.Pick(c);
    ASSERT_NE(f, nullptr);
    // The same cell must give the same variant again, or a refresh would make the ground flicker.
    EXPECT_EQ(band.defaultOutput.Pick(c), f);
    counts[f->spriteIds.front()]++;
  }
  EXPECT_EQ(counts["t:never"], 0);
  // Weights 3, 1 and 0 add up to 4, so the shares are 3/4, 1/4 and nothing.
  EXPECT_NEAR(counts["t:center_0"] / static_cast<double>(n), 0.75, 0.04);
  EXPECT_NEAR(counts["t:center_1"] / static_cast<double>(n), 0.25, 0.04);
  for (Vec2i c : {Vec2i{0, 0}, Vec2i{-7, 3}, Vec2i{100000, -5}}) {
    float h = RuleTile::CellHash(c);
    EXPECT_GE(h, 0.0f);
    // The range is half open: a hash of exactly 1 would lie past the last weight.
    EXPECT_LT(h, 1.0f);
  }
}

TEST_F(RuleTileTest, BrokenRuleFilesSayWhatIsWrong) {
  struct Case {
    const char* json;
    const char* fragment;
  } cases[] = {
      {R"({"rules": []})", "\"default\""},
      {R"({"default": {}})", "needs a \"sprite\""},
      {R"({"default": {"sprite": "t:a"}, "rules": [{"neighbours": {"up": "this"}, "sprite": "t:b"}]})", "\"up\""},
      {R"({"default": {"sprite": "t:a"}, "rules": [{"neighbours": {"top": "same"}, "sprite": "t:b"}]})", "rule 1"},
      {R"({"default": {"variants": [{"sprite": "t:a", "weight": -1}]}})", "weight"},
      {R"({"default": {"sprite": "t:a"}, "flags": ["Sticky"]})", "flag"},
  };
  // Every text is valid JSON, so the refusal comes from Load, and the message must name the
  // culprit. Rules are counted from 1 there: the first one is "rule 1".
  for (auto& c : cases) {
    RuleTile t;
    std::string err;
    EXPECT_FALSE(t.Load(nlohmann::json::parse(c.json), err)) << c.json;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
}
