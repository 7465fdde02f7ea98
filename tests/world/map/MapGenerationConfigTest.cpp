/*
 * Checks how map recipes are read from JSON, validated and rejected, against a small content
 * folder that is written to disk for each test. The recipe files go through three stages: "Good"
 * must load and validate without a complaint, "Broken" must load but collect problems in Validate,
 * and the inline snippets must already fail in Load. The last test skips the files and builds
 * decoration entries by hand to check their weight along x and the name they derive.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/Layers.h"
#include "world/map/MapTestSupport.h"

using namespace Dunmarrow::MapGeneration;

namespace {

class MapRecipeTest : public map_test::MapFixture {
 protected:
  // The base SetUp calls this after root_ is set but before the content root is registered and the
  // bands are looked up. It may therefore write files, while bottom, middle and top are still null
  // here.
  void WriteExtraContent() override {
    // "Bare" has no tile key at all and "Wrong Tile" names a tile that no file defines; Validate
    // words the two cases differently.
    Write("Terrain/Bare.json", R"({"type": "TerrainSettings"})");
    Write("Terrain/Wrong Tile.json", R"({"type": "TerrainSettings", "tile": "No Such Tile"})");
    // The two depth ranges are written in different forms, an array and an x/y object, and both
    // must end up as a Vec2i. Values such as minAreaWidth 4 and height 12 differ from the defaults
    // 2 and 18, so a key that is not read shows up.
    Write("Maps/Good.json", R"({
      "type": "MapGenerationConfig", "musicTrack": "Mines", "allowClouds": false, "heroStartY": 11.5,
      "allowMaxDistanceReapGain": false,
      "segmentedMapSettings": {"segmentSize": [32, 12]},
      "tilemapChunkSettings": {"bottomTerrain": "Bottom", "middleTerrain": "Middle", "topTerrain": "Top",
        "minAreaWidth": 4, "edgeWaviness": 2, "middleDepthRange": [3, 5], "topDepthRange": {"x": 1, "y": 2},
        "seed": 9, "randomizeSeed": false},
      "taskGeneratorSettings": {"minX": 4, "height": 12, "enemyDensity": 0.05, "blockingMask": ["Blocking"],
        "enemies": ["Slime"], "looting": {"weight": 0, "tasks": []},
        "mining": {"weight": -3, "tasks": []}, "woodcutting": {"weight": 0}, "farming": {"weight": 0},
        "fishing": {"weight": 0},
        "npcTasks": [{"prefab": "Witch", "id": "Witch1", "localX": 64, "spawnTerrains": ["Top"]}],
        "minTaskDistance": 2}})");
    // Every value here has a type the reader accepts, so the recipe loads and its faults surface
    // only in Validate. topTerrain is left out on purpose of the "names no terrain settings"
    // message.
    Write("Maps/Broken.json", R"({
      "type": "MapGenerationConfig",
      "tilemapChunkSettings": {"bottomTerrain": "Bare", "middleTerrain": "Wrong Tile", "minAreaWidth": 0,
        "middleDepthRange": [6, 2]},
      "taskGeneratorSettings": {"woodcutting": {"weight": 1, "tasks": ["Imaginary Tree"]}}})");
  }
};

// Matches a part of a message, so a test can pin the telling words without the full text. An empty
// list gives false.
bool Has(const std::vector<std::string>& problems, const std::string& fragment) {
  for (auto& p : problems)
    if (p.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(MapRecipeTest, ReadsEveryField) {
  auto* cfg = engine::ContentDatabase::FindByName<MapGenerationConfig>("Good");
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->musicTrack, "Mines");
  EXPECT_FALSE(cfg->allowClouds);
  EXPECT_FLOAT_EQ(cfg->heroStartY, 11.5f);
  EXPECT_FALSE(cfg->allowMaxDistanceReapGain);
  EXPECT_EQ(cfg->segmentedMapSettings.segmentSize, (engine::Vec2i{32, 12}));
  const auto& t = cfg->tilemapChunkSettings;
  // Compared by pointer: the name in the recipe must resolve to the very object the fixture looked
  // up.
  EXPECT_EQ(cfg->BottomTerrain(), bottom);
  EXPECT_EQ(cfg->MiddleTerrain(), middle);
  EXPECT_EQ(cfg->TopTerrain(), top);
  EXPECT_EQ(t.minAreaWidth, 4);
  EXPECT_EQ(t.edgeWaviness, 2);
  EXPECT_EQ(t.middleDepthRange, (engine::Vec2i{3, 5}));
  EXPECT_EQ(t.topDepthRange, (engine::Vec2i{1, 2}));
  EXPECT_EQ(t.seed, 9);
  EXPECT_FALSE(t.randomizeSeed);
  const auto& p = cfg->taskGeneratorSettings;
  EXPECT_FLOAT_EQ(p.minX, 4);
  EXPECT_FLOAT_EQ(p.height, 12);
  EXPECT_FLOAT_EQ(p.minTaskDistance, 2);
  EXPECT_TRUE(p.blockingMask.Contains(engine::Layers::Blocking));
  ASSERT_EQ(p.enemies.size(), 1u);
  EXPECT_EQ(p.enemies[0].name(), "Slime");
  ASSERT_EQ(p.npcTasks.size(), 1u);
  EXPECT_EQ(p.npcTasks[0].id, "Witch1");
  EXPECT_FLOAT_EQ(p.npcTasks[0].localX, 64);
  // The recipe does not mention this key, so true is the default.
  EXPECT_TRUE(p.npcTasks[0].spawnOnlyOnce);
  ASSERT_EQ(p.npcTasks[0].spawnTerrains.size(), 1u);
  EXPECT_EQ(p.npcTasks[0].spawnTerrains[0].get(), top);
  // A negative category weight counts as 0 at every x.
  EXPECT_FLOAT_EQ(p.mining.GetWeight(0), 0);
  EXPECT_FLOAT_EQ(p.mining.GetWeight(1e6f), 0);
  // The message is evaluated only when the check fails, which means the list has an entry and
  // front() is valid.
  EXPECT_TRUE(cfg->Validate().empty()) << cfg->Validate().front();

  // Defaults of a new recipe.
  MapGenerationConfig fresh;
  EXPECT_EQ(fresh.segmentedMapSettings.segmentSize, (engine::Vec2i{64, 18}));
  EXPECT_EQ(fresh.tilemapChunkSettings.minAreaWidth, 2);
  EXPECT_TRUE(fresh.tilemapChunkSettings.randomizeSeed);
  EXPECT_FLOAT_EQ(fresh.taskGeneratorSettings.height, 18);
  EXPECT_FLOAT_EQ(fresh.taskGeneratorSettings.minTaskDistance, 1.5f);
  EXPECT_FLOAT_EQ(fresh.taskGeneratorSettings.woodcutting.GetWeight(3), 1);
}

TEST_F(MapRecipeTest, TheCheckNamesWhatIsWrong) {
  auto* cfg = engine::ContentDatabase::FindByName<MapGenerationConfig>("Broken");
  ASSERT_NE(cfg, nullptr);
  // One call gathers all the problems instead of stopping at the first, so the checks below search
  // the same list.
  auto problems = cfg->Validate();
  EXPECT_TRUE(Has(problems, "Map recipe \"Broken\": the bottom band \"Bare\" has no tile")) << problems.size();
  EXPECT_TRUE(Has(problems, "the middle band \"Wrong Tile\" has no tile (\"No Such Tile\" is not a tile asset)"));
  EXPECT_TRUE(Has(problems, "the top band names no terrain settings"));
  EXPECT_TRUE(Has(problems, "minAreaWidth is 0; it must be at least 1"));
  // The range is [6, 2], with its minimum above its maximum.
  EXPECT_TRUE(Has(problems, "middleDepthRange"));
  EXPECT_TRUE(Has(problems, "names the task \"Imaginary Tree\", which does not exist"));
  std::vector<std::string> own;
  // This overload adds to a list that the caller owns, and the settings can be checked without a
  // recipe around them.
  engine::ContentDatabase::FindByName<TerrainSettings>("Bare")->Validate(own);
  EXPECT_TRUE(Has(own, "Terrain settings \"Bare\" has no tile"));
}

TEST_F(MapRecipeTest, BrokenFilesAreReportedNotLoaded) {
  // Each snippet is valid JSON with one value of the wrong shape or an unknown name; the error
  // must contain the fragment that points to it.
  struct Case {
    const char* json;
    const char* fragment;
  } cases[] = {
      {R"({"tilemapChunkSettings": {"middleDepthRange": [2]}})", "middleDepthRange"},
      {R"({"tilemapChunkSettings": {"bottomTerrain": 3}})", "bottomTerrain"},
      {R"({"taskGeneratorSettings": {"blockingMask": ["No Such Layer"]}})", "layer"},
      {R"({"taskGeneratorSettings": {"mining": {"tasks": "Stone Rock"}}})", "mining"},
      {R"({"taskGeneratorSettings": "none"})", "taskGeneratorSettings"},
  };
  for (auto& c : cases) {
    // A new recipe and error string for each case, so text left by an earlier failure cannot
    // satisfy a later check.
    MapGenerationConfig cfg;
    std::string err;
    EXPECT_FALSE(cfg.Load(nlohmann::json::parse(c.json), err)) << c.json;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
}

TEST_F(MapRecipeTest, DecorationWeightsByX) {
  rt().RegisterPrefab("Rock Decor", [] { return engine::GameObject::Create("Rock Decor"); });
  DecorEntry none;
  DecorEntry withTile;
  withTile.tile = engine::AssetRef<engine::TileBase>("D");
  withTile.config.weight = 2;
  withTile.config.minX = 10;
  DecorEntry withPrefab;
  withPrefab.prefab = "Rock Decor";
  withPrefab.config.maxX = 20;
  withPrefab.config.weight = -1;
  // The lower bound is inclusive: with minX 10 the tile entry weighs 0 at 9.99 and 2 at 10. An
  // entry with neither tile nor prefab weighs 0 everywhere tried, and the prefab entry's weight of
  // -1 counts as 0 even inside its window.
  struct Case {
    const DecorEntry* e;
    float x, want;
  } cases[] = {
      {&none, 0, 0},           {&none, 1e9f, 0},       {&withTile, 9.99f, 0},     {&withTile, 10, 2},
      {&withTile, 1e30f, 2},   {&withPrefab, 20, 0},   {&withPrefab, 20.01f, 0},
  };
  for (auto& c : cases) EXPECT_FLOAT_EQ(c.e->GetWeight(c.x), c.want) << c.x;
  // A positive weight is needed to see the upper bound, since -1 gave 0 on both sides of it. Now x
  // 20 still gives 0.5 and 20.01 gives 0, so maxX is inclusive too.
  withPrefab.config.weight = 0.5f;
  EXPECT_FLOAT_EQ(withPrefab.GetWeight(20), 0.5f);
  EXPECT_FLOAT_EQ(withPrefab.GetWeight(20.01f), 0);

  none.UpdateName();
  withTile.UpdateName();
  withPrefab.UpdateName();
  EXPECT_EQ(none.Name, "None");
  EXPECT_EQ(withTile.Name, "D");
  EXPECT_EQ(withPrefab.Name, "Rock Decor");
}
