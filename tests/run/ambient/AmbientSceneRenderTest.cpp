/*
 * Paints one meadow segment, puts five creatures and the clouds on it, renders a single frame
 * offscreen and reads pixels back. The camera maps the segment area onto the target at a fixed
 * scale, so a cloud's world position can be turned into the pixel to inspect. The order matters:
 * content types are registered before the config is looked up, and the frame is rendered before
 * the picture is saved or read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/ContentDatabase.h"
#include "run/ambient/AmbientCreatures.h"
#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "support/TestWorld.h"
#include "world/map/MapTestSupport.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/AmbientCreatureData.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TilemapChunkGenerator.h"
#include "world/props/CloudSpawner.h"

using namespace Dunmarrow::MapGeneration;

namespace {

class AmbientSceneRender : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    // 32 by 18 units at 32 pixels each, giving 1024 by 576. The bounds check in the pixel loop
    // repeats these numbers and has to change with them.
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(32 * 16 * 2, 18 * 16 * 2));
  }
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    TestWorld::TearDown();
  }
};

// Animals and clouds over a painted meadow, drawn offscreen.
TEST_F(AmbientSceneRender, AnimalsAndCloudsOverTheMeadow) {
  const MapGenerationConfig* cfg = engine::ContentDatabase::FindByName<MapGenerationConfig>("Meadow");
  ASSERT_NE(cfg, nullptr);
  engine::GameObject* mapObject = engine::GameObject::Create("Map");
  const map_test::MapLayers layers = map_test::AddMapLayers(mapObject);
  engine::Tilemap* terrain = layers.terrain;
  engine::Tilemap* decor = layers.decor;
  auto* painter = mapObject->AddComponent<TilemapChunkGenerator>();
  painter->terrainMap = terrain;
  painter->decorMap = decor;
  painter->ApplyConfig(cfg);
  // Set after ApplyConfig(), so the config cannot replace them. The fixed seed paints the same
  // meadow each time.
  painter->randomizeSeed = false;
  painter->seed = 7;
  engine::Vec2i size = cfg->segmentedMapSettings.segmentSize;
  painter->GenerateSegment({0, 0}, size, nullptr);

  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  camObject->tag = "MainCamera";
  // Half of 32 by 18, so with a half height of 9 the view spans x from 0 to 32 and y from 0 to 18,
  // which takes in all five creatures.
  camObject->setPosition({16, 9});
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->orthographicSize = 9;

  using Dunmarrow::NPC::AmbientCreatureData;
  const struct {
    const char* name;
    engine::Vec2 at;
  } creatures[] = {{"Chicken", {6, 8}}, {"Rabbit", {11, 6}}, {"Deer", {18, 9}}, {"Mouse", {23, 5}}, {"Mildred", {27, 7}}};
  for (const auto& c : creatures) ASSERT_NE(Dunmarrow::NPC::AmbientCreatures::Spawn(c.name, mapObject, c.at), nullptr) << c.name;

  CloudSpawner* clouds = CloudSpawner::Create();
  Frames(30);
  engine::RenderSystem::RenderFrame();
  auto out = std::filesystem::temp_directory_path() / "dm_ambient_scene.png";
  EXPECT_TRUE(engine::Renderer2D::Instance().SavePng(out.string()));

  // Every cloud in view is drawn: its centre pixel is the pale cloud colour.
  int drawn = 0, inView = 0;
  for (const auto& c : clouds->clouds) {
    // The list can hold entries without an object or with one that is switched off, and those are
    // not drawn.
    if (!c.Tr || !c.Tr->activeSelf()) continue;
    engine::Vec2 s = cam->WorldToScreenPoint(c.Tr->position());
    if (s.x < 0 || s.y < 0 || s.x >= 1024 || s.y >= 576) continue;
    ++inView;
    engine::Color px = engine::Renderer2D::Instance().ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    // The comparison adds 1 or 0. Blue has a higher threshold than red and green because the
    // clouds are slightly bluish.
    drawn += px.r > 0.65f && px.g > 0.65f && px.b > 0.7f;
  }
  // Without this, a sky with no cloud in view would pass the next check as 0 equals 0.
  EXPECT_GT(inView, 0);
  EXPECT_EQ(drawn, inView) << out;
}

}  // namespace
