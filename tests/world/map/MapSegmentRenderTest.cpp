/*
 * Paints three neighbouring segments of a real map recipe, draws the middle one to an offscreen
 * target and checks that no background shows and that decorations exist. The recipe's name is the
 * test parameter, and the picture is also saved as a PNG in the temporary folder for a look by
 * eye. The camera, the target size and the pixel sampling must agree on 16 pixels a cell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprites.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "support/TestWorld.h"
#include "world/map/MapTestSupport.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TerrainSettings.h"
#include "world/map/TilemapChunkGenerator.h"

using namespace Dunmarrow::MapGeneration;

namespace {

// One painted segment of each shipped map, drawn offscreen at one screen pixel per art pixel.
class MapSegmentRenderTest : public testing_support::TestWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    // 1024 by 288 pixels, which is 64 by 18 cells. The size is fixed here while the view below
    // follows the recipe, so another segment size would change the pixels per cell that
    // BackgroundHoles relies on.
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(64 * 16, 18 * 16));
  }
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    TestWorld::TearDown();
  }
};

}  // namespace

TEST_P(MapSegmentRenderTest, PaintsAFinishedStrip) {
  const MapGenerationConfig* cfg = engine::ContentDatabase::FindByName<MapGenerationConfig>(GetParam());
  ASSERT_NE(cfg, nullptr) << GetParam();
  engine::GameObject* mapObject = engine::GameObject::Create("Map");
  const map_test::MapLayers layers = map_test::AddMapLayers(mapObject);
  engine::Tilemap* terrain = layers.terrain;
  engine::Tilemap* decor = layers.decor;
  auto* painter = mapObject->AddComponent<TilemapChunkGenerator>();
  painter->terrainMap = terrain;
  painter->decorMap = decor;
  painter->ApplyConfig(cfg);
  // Set after ApplyConfig, which copies the recipe's own seed settings over these fields.
  painter->randomizeSeed = false;
  painter->seed = 20240611;
  engine::Vec2i size = cfg->segmentedMapSettings.segmentSize;
  // Paint the neighbours too, so the segment's sides join the strip as in a run.
  painter->GenerateSegment({-size.x, 0}, size, nullptr);
  // Left to right, because each segment starts from the depths where the previous one ended. A
  // null parent means only tile decorations are placed, no objects.
  painter->GenerateSegment({0, 0}, size, nullptr);
  painter->GenerateSegment({size.x, 0}, size, nullptr);

  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  camObject->tag = "MainCamera";
  // For 64 by 18 cells the centre is (32, 9) and the half height 9, so the view spans exactly x 0
  // to 64 and y 0 to 18.
  camObject->setPosition({size.x * 0.5f, size.y * 0.5f});
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->orthographicSize = size.y * 0.5f;
  // BackgroundHoles looks for this magenta; the two must change together.
  cam->backgroundColor = engine::Color::FromRgba8(255, 0, 255);
  engine::RenderSystem::RenderFrame();

  auto out = std::filesystem::temp_directory_path() / (std::string("dm_map_") + GetParam() + ".png");
  // Saved before the coverage check, so the picture is there to open when that check fails and
  // prints its path.
  EXPECT_TRUE(engine::Renderer2D::Instance().SavePng(out.string()));
  // Every cell is covered: nowhere does the background show through.
  EXPECT_EQ(map_test::BackgroundHoles(size), 0) << out;
  // Counts the tiles of all three segments, not just the one in view.
  EXPECT_GT(decor->tileCount(), 10) << "a strip without decorations looks bare";
}

INSTANTIATE_TEST_SUITE_P(Maps, MapSegmentRenderTest, ::testing::Values("Meadow", "Mine"));
