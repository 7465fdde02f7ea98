/*
 * Draws tilemaps into an offscreen target and reads pixels back, so the tests judge the picture
 * itself as well as the renderer's counters. The fixture registers the sprites, opens the target
 * and sets up a camera and a map; a test then places tiles, renders and looks at world positions.
 * Later tests cover culling, sorting among sprites and running without a target. The last one
 * draws the same scene with and without kept textures and demands equal pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

// Leaves alpha out. The tolerance of 0.02 is about five steps of an 8-bit channel.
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
    // With the orthographicSize of 5 set below, 100 pixels cover 10 units: a cell is 10 pixels
    // wide and the view is 20 by 10 units.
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
    // Target and sprites are reached through static calls and would outlast the test, so they are
    // given up here.
    Renderer2D::Instance().ReleaseTarget();
    Sprites::Clear();
    TestWorld::TearDown();
  }
  // The screen position is cut to a whole pixel, so test points should lie well inside a cell and
  // not on its edge.
  Color At(Vec2 world) {
    Vec2 p = cam->WorldToScreenPoint(world);
    return Renderer2D::Instance().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // The map is given the address of a tile and GetTile returns that same address, so a tile must
  // live as long as a cell uses it.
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
  // Cell {0, 0} covers 0 to 1 on both axes, so its middle is at 0.5, and the empty cells beside it
  // show the background.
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
  // Twenty columns fill the view, the margin is allowed on both sides, and two more may be partly
  // covered at the edges.
  EXPECT_LE(drawn, 20 + 2 * view->cullMargin + 2);
  // The strip ends at x = 200, far from a view that now reaches from 990 to 1010.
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
  // The sprite is still in the earlier layer, so green here shows that it had been drawn
  // underneath the terrain all along.
  EXPECT_TRUE(Near(At({0.5f, 0.5f}), kGreen));
}

TEST_F(TilemapRendererTest, HeadlessKeepsTheDataOnly) {
  // The fixture opened a target, so it has to go first for the frames to run without one.
  Renderer2D::Instance().ReleaseTarget();
  map->SetTile({0, 0}, &red);
  Frames(2);
  EXPECT_EQ(view->lastDrawnCells(), 0);
  EXPECT_EQ(map->GetTile({0, 0}), &red);
}

namespace {

std::vector<Color> AllPixels() {
  // Goes row by row, so two pictures of the same size can be compared index by index.
  Renderer2D& r = Renderer2D::Instance();
  std::vector<Color> px;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) px.push_back(r.ReadPixel(x, y));
  return px;
}

int Differences(const std::vector<Color>& a, const std::vector<Color>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (!(a[i].r == b[i].r && a[i].g == b[i].g && a[i].b == b[i].b && a[i].a == b[i].a)) ++n;
  // Pixels that just one picture has count as different too: lengths 5 and 3 with an equal start
  // give 2, so a shorter picture never passes as equal.
  return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

}  // namespace

// Still cells come from textures kept between frames; whatever the tiles are, the picture is
// the one drawing every cell alone gives.
TEST_F(TilemapRendererTest, CellsFromTexturesLookExactlyLikeCellsDrawnAlone) {
  std::string err;
  auto sheet = SpriteSheet::FromJson("more", nlohmann::json::parse(R"({"pixelsPerUnit": 4,
      "colors": {"r": "#ff0000", "b": "#0000ff", "g": "#00ff00", "h": "#00ff0080"}, "sprites": {
      "tall": {"rows": ["gggg", "gggg", "gggg", "gggg", "gggg", "gggg", "gggg", "gggg"], "pivot": [0.5, 0.25]},
      "wide": {"rows": ["bbbbbbbb", "b......b", "b......b", "bbbbbbbb"], "pivot": [0.5, 0.5]},
      "hole": {"rows": ["rr..", "rr..", "..bb", "..bb"], "pivot": [0.5, 0.5]},
      "haze": {"rows": ["hhhh", "hhhh", "hhhh", "hhhh"], "pivot": [0.5, 0.5]},
      "blue": {"rows": ["bbbb", "bbbb", "bbbb", "bbbb"], "pivot": [0.5, 0.5]}}})"),
                                     nullptr, err);
  ASSERT_TRUE(sheet) << err;
  Sprites::Add(std::shared_ptr<SpriteSheet>(std::move(sheet)));
  // At 4 pixels per unit, tall is two cells high and wide two cells across, so both reach over
  // neighbours. In such places the drawing order of the cells shows, and a texture drawn too early
  // or too late would change the picture.
  Tile tall, wide, hole, haze, blink;
  tall.frames.spriteIds = {"more:tall"};
  wide.frames.spriteIds = {"more:wide"};
  hole.frames.spriteIds = {"more:hole"};
  haze.frames.spriteIds = {"more:haze"};
  blink.frames.spriteIds = {"tm:red", "more:blue"};
  blink.frames.frameRate = 2;
  // A field of plain cells with pictures that reach over their neighbours, see-through ones,
  // a moving one and mirrored ones among them.
  for (int x = -12; x < 12; ++x)
    for (int y = -6; y < 6; ++y) map->SetTile({x, y}, (x + y) % 3 == 0 ? &half : &red);
  map->SetTile({-3, 0}, &tall);
  map->SetTile({4, -2}, &wide);
  map->SetTile({1, 1}, &hole);
  map->SetTile({2, 3}, &haze);
  map->SetTile({-6, -3}, &blink);
  map->SetTransform({5, 2}, CellTransform::MirrorX());
  map->SetTransform({-7, 1}, CellTransform{false, true});

  // Draws the same moment twice, first with kept textures and then cell by cell. No frame passes
  // between the two, so the blinking tile shows the same sprite in both. It returns how many cells
  // came from textures.
  auto compare = [&](const char* when) {
    for (int i = 0; i < 40; ++i) Frames(1);  // every texture made
    view->cacheStillCells = true;
    RenderSystem::RenderFrame();
    const int fromTextures = view->lastCachedCells(), drawn = view->lastDrawnCells();
    const std::vector<Color> cached = AllPixels();
    view->cacheStillCells = false;
    RenderSystem::RenderFrame();
    EXPECT_EQ(view->lastCachedCells(), 0) << when;
    EXPECT_EQ(view->lastDrawnCells(), drawn) << when;
    // Demands equality to the last bit; a tolerance as in Near would hide small blending errors.
    EXPECT_EQ(Differences(cached, AllPixels()), 0) << when;
    // Caching goes back on so that the next call starts with textures built before the change,
    // which is where stale ones would show.
    view->cacheStillCells = true;
    return fromTextures;
  };
  const int fromTextures = compare("at the start");
  EXPECT_GT(fromTextures, 100) << "most cells come from textures";
  // lastDrawnCells belongs to the pass without textures here, but compare has just checked that
  // both passes draw the same number.
  EXPECT_LT(fromTextures, view->lastDrawnCells()) << "the reaching, see-through and moving ones do not";

  // A changed tile, a mirror and a view moved by whole and by half pixels.
  map->SetTile({0, 0}, &tall);
  map->SetTile({-3, 0}, &red);
  // A mirror changes how a cell looks but not its tile, so the kept textures have to notice it as
  // well.
  map->SetTransform({6, -1}, CellTransform::MirrorX());
  compare("after the tiles changed");
  cam->gameObject()->setPosition({2.3f, -1.2f});
  compare("with the view moved");
  // A unit is 10 pixels, so 2.3 moved the view by a whole 23 pixels and 2.35 moves it by 23.5,
  // where rounding could differ between a texture and a single cell.
  cam->gameObject()->setPosition({2.35f, -1.25f});
  compare("with the view between pixels");
  // The tint belongs to the whole map and changes no cell, yet cells from textures must take it on
  // too.
  map->color = Color{0.5f, 1, 1, 1};
  compare("tinted");
  map->ClearAllTiles();
  // A single tile is left, so anything still shown from the old textures would stand out against
  // the empty background.
  map->SetTile({0, 0}, &red);
  compare("after the map was cleared");
}
