/*
 * Checks map recipes, the terrains and tiles they paint with, and whether their task categories
 * can be placed on them. Recipes and terrains report their own problems through Validate, and the
 * tests turn each message into a failure, then add checks that compare assets with each other. A
 * recipe's three bands are the link between the tests: they must differ from one another, and
 * their names decide which tasks fit the map.
 */
#include <set>
#include <string>
#include <vector>

#include "content/ContentCheck.h"
#include "engine/draw/Sprites.h"
#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/Tile.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TerrainSettings.h"
#include "world/tasks/TaskData.h"

using content_check::ContentCheck;
using engine::ContentDatabase;
using namespace Dunmarrow::MapGeneration;

namespace {

class MapContentTest : public ContentCheck {};

// Returns the bands from bottom to top. Callers must allow for a null entry: the task test skips
// it, while the recipe test only stores the pointer and never reads through it.
std::vector<const TerrainSettings*> Bands(const MapGenerationConfig& m) {
  return {m.BottomTerrain(), m.MiddleTerrain(), m.TopTerrain()};
}

}  // namespace

// Every recipe names three bands with tiles, sane depths and tasks that exist.
TEST_F(MapContentTest, EveryMapRecipePassesTheCheck) {
  auto maps = ContentDatabase::LoadAll<MapGenerationConfig>("Maps");
  ASSERT_GE(maps.size(), 2u) << "the town offers at least two maps";
  std::set<std::string> tracks;
  for (const MapGenerationConfig* m : maps) {
    // Each message becomes its own failure and the loop goes on, so one run lists all the problems
    // of all the recipes.
    for (const std::string& p : m->Validate()) ADD_FAILURE() << m->path << ": " << p;
    EXPECT_TRUE(m->musicTrack == "Main" || m->musicTrack == "Mines")
        << m->path << ": the music track \"" << m->musicTrack << "\" is neither \"Main\" nor \"Mines\"";
    tracks.insert(m->musicTrack);
    const auto& t = m->tilemapChunkSettings;
    // The hero starts inside the strip.
    content_check::ExpectInRange(m->heroStartY, 0, m->segmentedMapSettings.segmentSize.y, m->path + " heroStartY");
    // Adds the greatest middle depth to the least top depth and requires the sum to fit the
    // segment height. With a height of 20, 12 + 5 = 17 passes and 12 + 9 = 21 fails.
    content_check::ExpectInRange(t.middleDepthRange.y + t.topDepthRange.x, 0, m->segmentedMapSettings.segmentSize.y,
                                 m->path + " deepest middle band with the shallowest top band");
    std::set<const TerrainSettings*> distinct;
    for (const TerrainSettings* b : Bands(*m)) distinct.insert(b);
    // The set holds addresses, so a terrain used for two bands is stored once and leaves a size of
    // 2.
    EXPECT_EQ(distinct.size(), 3u) << m->path << ": the three bands must be three different terrains";
  }
  // The sets must match exactly, so at least one recipe has to use each track; several recipes may
  // share one.
  EXPECT_EQ(tracks, (std::set<std::string>{"Main", "Mines"})) << "one map for each music track";
}

TEST_F(MapContentTest, EveryTerrainAndTileResolves) {
  auto terrains = ContentDatabase::LoadAll<TerrainSettings>("Terrain");
  ASSERT_FALSE(terrains.empty());
  std::set<const engine::TileBase*> bandTiles;
  for (const TerrainSettings* t : terrains) {
    std::vector<std::string> problems;
    t->Validate(problems);
    for (auto& p : problems) ADD_FAILURE() << t->path << ": " << p;
    EXPECT_TRUE(bandTiles.insert(t->Tile()).second) << t->path << ": another band paints with the same tile";
  }
  for (const engine::TileBase* tile : ContentDatabase::LoadAll<engine::TileBase>("RuleTiles")) {
    std::vector<std::string> ids;
    // The two tile kinds keep their sprite ids in different places. A tile that is neither kind
    // leaves the list empty and fails the check below.
    if (auto* r = dynamic_cast<const engine::RuleTile*>(tile)) ids = r->AllSpriteIds();
    if (auto* p = dynamic_cast<const engine::Tile*>(tile)) ids = p->frames.spriteIds;
    EXPECT_FALSE(ids.empty()) << tile->path;
    for (auto& id : ids) content_check::ExpectSprite(id, tile->path);
  }
}

// Task kinds name the bands they may stand on; a category with weight must offer at least one
// kind that fits one of its map's bands, or its slots stay empty.
TEST_F(MapContentTest, EveryWeightedCategoryFitsItsMapsBands) {
  for (const MapGenerationConfig* m : ContentDatabase::LoadAll<MapGenerationConfig>("Maps")) {
    std::set<std::string> bands;
    for (const TerrainSettings* b : Bands(*m))
      if (b) bands.insert(b->name);
    const auto& p = m->taskGeneratorSettings;
    struct Cat {
      const char* label;
      const Dunmarrow::Tasks::WeightedTaskCategory& c;
    } cats[] = {{"woodcutting", p.woodcutting}, {"mining", p.mining}, {"farming", p.farming},
                {"fishing", p.fishing},         {"looting", p.looting}};
    for (auto& c : cats) {
      // A category without weight is skipped, so its task list may be empty or fit nowhere.
      // Written this way, the test also skips a NaN weight.
      if (!(c.c.weight > 0)) continue;
      int fitting = 0;
      for (auto& ref : c.c.tasks) {
        const Dunmarrow::Tasks::TaskData* task = ref.get();
        if (!task) continue;
        // An empty terrain list means the task may stand anywhere. Otherwise one matching band is
        // enough: for a task listing A and B on a map with bands B, C and D, the result goes from
        // false to true at B.
        bool fits = task->spawnTerrains.empty();
        for (auto& s : task->spawnTerrains) fits |= bands.count(s) > 0;
        fitting += fits;
      }
      EXPECT_GT(fitting, 0) << m->path << ": no task of the " << c.label << " category may stand on its bands";
    }
  }
}
