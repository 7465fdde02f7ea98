#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "support/TestWorld.h"
#include "world/map/TerrainShapeRules.h"

using Dunmarrow::MapGeneration::TerrainShapeRules;
using engine::Vec2i;

namespace {

// A band of tile T painted from a picture: rows top to bottom, 'T' the band, 'o' another tile,
// '.' nothing. The picture's lower-left character is cell (0, 0).
class ShapeRulesTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    T.frames.spriteIds = {"t:t"};
    O.frames.spriteIds = {"t:o"};
    map = engine::GameObject::Create("Terrain")->AddComponent<engine::Tilemap>();
  }
  void Paint(const std::vector<std::string>& rows) {
    map->ClearAllTiles();
    int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x) {
        char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
        map->SetTile({x, h - 1 - r}, ch == 'T' ? &T : ch == 'o' ? &O : nullptr);
      }
  }
  // Marks every cell of the picture that passes `rule` with '#'.
  template <typename F>
  std::vector<std::string> Mark(const std::vector<std::string>& rows, F rule) {
    std::vector<std::string> out = rows;
    int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x)
        if (rule(Vec2i{x, h - 1 - r})) out[static_cast<size_t>(r)][static_cast<size_t>(x)] = '#';
    return out;
  }
  engine::Tile T, O;
  engine::Tilemap* map = nullptr;
};

const std::vector<std::string> kBand = {
    "oooooooo",
    "TTTTTTTT",
    "TTTTTTTT",
    "TTTTTTTT",
    "TTTTTTTT",
    "oooooooo",
};

}  // namespace

TEST_F(ShapeRulesTest, RunsCountToTheBandEdge) {
  Paint(kBand);
  EXPECT_EQ(TerrainShapeRules::CountSame(*map, {3, 2}, {0, 1}, &T), 3);
  EXPECT_EQ(TerrainShapeRules::CountSame(*map, {3, 0}, {0, 1}, &T), 0);
  EXPECT_EQ(TerrainShapeRules::CountSame(*map, {0, 2}, {1, 0}, &T), 8);
  EXPECT_EQ(TerrainShapeRules::CountSame(*map, {0, 2}, {1, 0}, &T, 3), 3);
  // No tile matches nothing, and the walk over empty cells ends at once.
  EXPECT_EQ(TerrainShapeRules::CountSame(*map, {20, 20}, {1, 0}, nullptr), 0);
  EXPECT_FALSE(TerrainShapeRules::IsInCore(*map, {20, 20}, nullptr, {}, 0));
  EXPECT_FALSE(TerrainShapeRules::IsBorderCell(*map, {20, 20}, nullptr, {}));
}

TEST_F(ShapeRulesTest, CoreAndBorderCellsFollowTheOffsets) {
  Paint(kBand);
  using O = TerrainShapeRules::Offsets;
  struct Case {
    const char* what;
    bool border;
    O offsets;
    int extra;
    std::vector<std::string> want;
  } cases[] = {
      {"default task spot: every cell of the band", false, {}, 0,
       {"oooooooo", "########", "########", "########", "########", "oooooooo"}},
      {"top offset -1: not the top row", false, {-1, 0, 0, 0}, 0,
       {"oooooooo", "TTTTTTTT", "########", "########", "########", "oooooooo"}},
      {"core widened by one: a cell clear of every edge", false, {}, 1,
       {"oooooooo", "TTTTTTTT", "T######T", "T######T", "TTTTTTTT", "oooooooo"}},
      {"border, all offsets 0: touching exactly one edge, no corners", true, {}, 0,
       {"oooooooo", "T######T", "#TTTTTT#", "#TTTTTT#", "T######T", "oooooooo"}},
      {"border at the top edge only", true, {0, -1, -1, -1}, 0,
       {"oooooooo", "T######T", "TTTTTTTT", "TTTTTTTT", "TTTTTTTT", "oooooooo"}},
      {"border one cell below the top edge", true, {1, -1, -1, -1}, 0,
       {"oooooooo", "TTTTTTTT", "T######T", "TTTTTTTT", "TTTTTTTT", "oooooooo"}},
      {"border two cells right of the left edge", true, {-1, -1, 2, -1}, 0,
       {"oooooooo", "TTTTTTTT", "TT#TTTTT", "TT#TTTTT", "TTTTTTTT", "oooooooo"}},
  };
  for (auto& c : cases) {
    auto got = Mark(kBand, [&](Vec2i p) {
      return c.border ? TerrainShapeRules::IsBorderCell(*map, p, &T, c.offsets)
                      : TerrainShapeRules::IsInCore(*map, p, &T, c.offsets, c.extra);
    });
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST_F(ShapeRulesTest, BorderCellsOnAStepAndAGap) {
  // A step in the band's top edge and a gap in its middle.
  const std::vector<std::string> band = {
      "ooooTTTT",
      "TTTTTTTT",
      "TTT.TTTT",
      "TTTTTTTT",
  };
  Paint(band);
  auto got = Mark(band, [&](Vec2i p) { return TerrainShapeRules::IsBorderCell(*map, p, &T, {0, -1, -1, -1}); });
  // Corners of the step touch a side too, which -1 forbids; (3, 2) sits on the gap.
  std::vector<std::string> want = {
      "ooooT##T",
      "T##TTTTT",
      "TTT.TTTT",
      "TTTTTTTT",
  };
  EXPECT_EQ(got, want);
}

TEST_F(ShapeRulesTest, BufferedEdgesLookAroundTheCell) {
  Paint(kBand);
  // Defaults of a decoration: the row above and the columns beside, with the upper corners.
  auto got = Mark(kBand, [&](Vec2i p) {
    return map->GetTile(p) == &T && !TerrainShapeRules::IsBufferedEdge(*map, p, &T, 1, 0, 1);
  });
  std::vector<std::string> want = {"oooooooo", "TTTTTTTT", "T######T", "T######T", "T######T", "oooooooo"};
  EXPECT_EQ(got, want);
  // No buffers: only the cell itself, which the rule leaves aside.
  EXPECT_FALSE(TerrainShapeRules::IsBufferedEdge(*map, {0, 4}, &T, 0, 0, 0));
  EXPECT_TRUE(TerrainShapeRules::IsBufferedEdge(*map, {3, 1}, &T, 0, 1, 0));
  EXPECT_FALSE(TerrainShapeRules::IsBufferedEdge(*map, {3, 2}, &T, 0, 1, 0));
}
