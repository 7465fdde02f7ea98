#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/Renderer2D.h"
#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TerrainSettings.h"
#include "world/map/TilemapChunkGenerator.h"

namespace map_test {

// A small content folder: three band tiles A (bottom), B (middle), C (top) with their terrain
// settings "Bottom", "Middle", "Top" (no decorations), a decoration tile "D", and a map with a
// terrain and a decoration tilemap under one object carrying the chunk painter.
class MapFixture : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    root_ = dataDir() / "content";
    Write("RuleTiles/A.json", R"({"type": "Tile", "sprite": "t:a"})");
    Write("RuleTiles/B.json", R"({"type": "Tile", "sprite": "t:b"})");
    Write("RuleTiles/C.json", R"({"type": "Tile", "sprite": "t:c"})");
    Write("RuleTiles/D.json", R"({"type": "Tile", "sprite": "t:d"})");
    Write("Terrain/Bottom.json", R"({"type": "TerrainSettings", "tile": "A", "decor": {"density": 0}})");
    Write("Terrain/Middle.json", R"({"type": "TerrainSettings", "tile": "B", "decor": {"density": 0}})");
    Write("Terrain/Top.json", R"({"type": "TerrainSettings", "tile": "C", "decor": {"density": 0}})");
    WriteExtraContent();
    engine::ContentDatabase::SetRoot(root_);
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    using Dunmarrow::MapGeneration::TerrainSettings;
    bottom = engine::ContentDatabase::FindByName<TerrainSettings>("Bottom");
    middle = engine::ContentDatabase::FindByName<TerrainSettings>("Middle");
    top = engine::ContentDatabase::FindByName<TerrainSettings>("Top");
    ASSERT_TRUE(bottom && middle && top);
    A = bottom->Tile();
    B = middle->Tile();
    C = top->Tile();
    D = engine::ContentDatabase::FindByName<engine::TileBase>("D");
    ASSERT_TRUE(A && B && C && D);

    mapObject = engine::GameObject::Create("Map");
    terrain = engine::GameObject::Create("Terrain", mapObject)->AddComponent<engine::Tilemap>();
    decor = engine::GameObject::Create("Decor", mapObject)->AddComponent<engine::Tilemap>();
    painter = mapObject->AddComponent<Dunmarrow::MapGeneration::TilemapChunkGenerator>();
    painter->terrainMap = terrain;
    painter->decorMap = decor;
    painter->bottomTerrain = bottom;
    painter->middleTerrain = middle;
    painter->topTerrain = top;
    painter->randomizeSeed = false;
    painter->seed = 7;
  }
  void TearDown() override {
    Dunmarrow::MapGeneration::MapGenerationConfig::current = nullptr;
    engine::ContentDatabase::SetRoot({});
    TestWorld::TearDown();
  }
  virtual void WriteExtraContent() {}
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  // Rows of the column from the bottom: 'A', 'B', 'C' or '.' for an empty cell.
  std::string Column(int x, int y0 = 0, int h = 18) const {
    std::string s;
    for (int y = y0; y < y0 + h; ++y) {
      const engine::TileBase* t = terrain->GetTile({x, y});
      s += t == A ? 'A' : t == B ? 'B' : t == C ? 'C' : t ? '?' : '.';
    }
    return s;
  }

  std::filesystem::path root_;
  Dunmarrow::MapGeneration::TerrainSettings *bottom = nullptr, *middle = nullptr, *top = nullptr;
  const engine::TileBase *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
  engine::GameObject* mapObject = nullptr;
  engine::Tilemap* terrain = nullptr;
  engine::Tilemap* decor = nullptr;
  Dunmarrow::MapGeneration::TilemapChunkGenerator* painter = nullptr;
};

struct MapLayers {
  engine::Tilemap* terrain = nullptr;
  engine::Tilemap* decor = nullptr;
};

// A terrain and a decoration tilemap under `map`, drawn on their sorting layers as in a run.
inline MapLayers AddMapLayers(engine::GameObject* map) {
  MapLayers layers;
  layers.terrain = engine::GameObject::Create("Terrain", map)->AddComponent<engine::Tilemap>();
  layers.terrain->gameObject()->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Terrain");
  layers.decor = engine::GameObject::Create("Decor", map)->AddComponent<engine::Tilemap>();
  layers.decor->gameObject()->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Decoration");
  return layers;
}

// How many sampled pixels of a drawn strip of `cells` (16 pixels a cell, from the bottom left)
// still show the magenta background: cells the painting left uncovered.
inline int BackgroundHoles(engine::Vec2i cells) {
  int holes = 0;
  for (int y = 0; y < cells.y * 16; y += 4)
    for (int x = 0; x < cells.x * 16; x += 4) {
      engine::Color c = engine::Renderer2D::Instance().ReadPixel(x, y);
      holes += c.r > 0.99f && c.g < 0.01f && c.b > 0.99f;
    }
  return holes;
}

}  // namespace map_test
