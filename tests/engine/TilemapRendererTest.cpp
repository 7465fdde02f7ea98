#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kBack{0, 0, 0, 1};

bool Near(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

// 4 x 4 sprites at 4 pixels per unit (one cell each); a camera 10 units high over 100 pixels.
class TilemapRendererTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    std::string err;
    auto sheet = SpriteSheet::FromJson("tm", nlohmann::json::parse(R"({"pixelsPerUnit": 4,
        "colors": {"r": "#ff0000", "b": "#0000ff", "g": "#00ff00"}, "sprites": {
        "red": {"rows": ["rrrr", "rrrr", "rrrr", "rrrr"], "pivot": [0.5, 0.5]},
        "half": {"rows": ["rrbb", "rrbb", "rrbb", "rrbb"], "pivot": [0.5, 0.5]},
        "green": {"rows": ["gggg", "gggg", "gggg", "gggg"], "pivot": [0.5, 0.5]}}})"),
                                       nullptr, err);
    ASSERT_TRUE(sheet) << err;
    Sprites::Add(std::shared_ptr<SpriteSheet>(std::move(sheet)));
    red.frames.spriteIds = {"tm:red"};
    half.frames.spriteIds = {"tm:half"};
    half.flags = TileFlags::None;
    ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(200, 100));
    GameObject* cg = GameObject::Create("Main Camera");
    cg->tag = "MainCamera";
    cam = cg->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = kBack;
    GameObject* mg = GameObject::Create("Terrain");
    map = mg->AddComponent<Tilemap>();
    view = mg->AddComponent<TilemapRenderer>();
  }
  void TearDown() override {
    Renderer2D::Instance().ReleaseTarget();
    Sprites::Clear();
    TestWorld::TearDown();
  }
  Color At(Vec2 world) {
    Vec2 p = cam->WorldToScreenPoint(world);
    return Renderer2D::Instance().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  Tile red, half;
  Camera* cam = nullptr;
  Tilemap* map = nullptr;
  TilemapRenderer* view = nullptr;
};

}  // namespace

TEST_F(TilemapRendererTest, DrawsCellsWhereTheyLieAndMirrorsFlippedOnes) {
  map->SetTile({0, 0}, &red);
  map->SetTile({2, 1}, &half);
  map->SetTile({3, 1}, &half);
  map->SetTransform({3, 1}, CellTransform::MirrorX());
  RenderSystem::RenderFrame();
  EXPECT_TRUE(Near(At({0.5f, 0.5f}), kRed));
  EXPECT_TRUE(Near(At({-0.5f, 0.5f}), kBack));
  EXPECT_TRUE(Near(At({1.5f, 0.5f}), kBack));
  // The plain cell has red on its left half, the mirrored one on its right half.
  EXPECT_TRUE(Near(At({2.2f, 1.5f}), kRed));
  EXPECT_TRUE(Near(At({2.8f, 1.5f}), kBlue));
  EXPECT_TRUE(Near(At({3.2f, 1.5f}), kBlue));
  EXPECT_TRUE(Near(At({3.8f, 1.5f}), kRed));
  EXPECT_EQ(view->lastDrawnCells(), 3);
}

TEST_F(TilemapRendererTest, VisitsOnlyTheCellsInView) {
  // A long strip: 400 columns, the camera sees 20 of them.
  for (int x = -200; x < 200; ++x) map->SetTile({x, 0}, &red);
  RenderSystem::RenderFrame();
  int drawn = view->lastDrawnCells();
  EXPECT_GE(drawn, 20);
  EXPECT_LE(drawn, 20 + 2 * view->cullMargin + 2);
  cam->gameObject()->setPosition({1000, 0});
  RenderSystem::RenderFrame();
  EXPECT_EQ(view->lastDrawnCells(), 0);
}

TEST_F(TilemapRendererTest, SortsWithTheSprites) {
  map->SetTile({0, 0}, &red);
  GameObject* g = GameObject::Create("Bush");
  g->setPosition({0.5f, 0.5f});
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->setSprite("tm:green");
  sr->setSortingLayer("Default");
  // Terrain lies under a sprite of a later layer, over one of an earlier layer.
  RenderSystem::RenderFrame();
  EXPECT_TRUE(Near(At({0.5f, 0.5f}), kGreen));
  sr->setSortingLayer("Background");
  RenderSystem::RenderFrame();
  EXPECT_TRUE(Near(At({0.5f, 0.5f}), kRed));
  // Disabled, the renderer draws nothing.
  view->setEnabled(false);
  RenderSystem::RenderFrame();
  EXPECT_TRUE(Near(At({0.5f, 0.5f}), kGreen));
}

TEST_F(TilemapRendererTest, HeadlessKeepsTheDataOnly) {
  Renderer2D::Instance().ReleaseTarget();
  map->SetTile({0, 0}, &red);
  Frames(2);
  EXPECT_EQ(view->lastDrawnCells(), 0);
  EXPECT_EQ(map->GetTile({0, 0}), &red);
}
