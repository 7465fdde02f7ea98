// The run view drawn by SDL's software renderer, as a machine without a GPU driver shows it:
// the ground and its decorations copied from the textures the tilemaps keep, the scaled
// pictures copied from the copies the renderer keeps, and the background filled only where
// nothing opaque covers it, give exactly the pixels of drawing every cell and picture alone
// over a filled background, while the hero walks on into new ground.
#include <algorithm>

#include "GameFixture.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/tilemap/TilemapRenderer.h"

using namespace app_test;

namespace {

std::vector<uint32_t> Frame() {
  engine::Renderer2D& r = engine::Renderer2D::Instance();
  std::vector<uint32_t> px;
  px.reserve(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()));
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      const engine::Color c = r.ReadPixel(x, y);
      auto b = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
      px.push_back(b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a));
    }
  return px;
}

}  // namespace

TEST_F(GameFixture, TheRunViewLooksTheSameWithItsPicturesCopiedFromTextures) {
  engine::Renderer2D& r = engine::Renderer2D::Instance();
  const int headlessW = r.width(), headlessH = r.height();
  r.SetHeadlessSize(1280, 720);
  PinnedTerrain pinned(11);
  Dunmarrow::Run::GameSceneDef def;
  def.autopilot = true;
  def.seed = 4;
  Boot(def);
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive() && !gm()->StartInProgress(); }, 60));
  ASSERT_TRUE(r.CreateOffscreen(1280, 720));
  auto views = rt().FindObjectsOfType<engine::TilemapRenderer>();
  ASSERT_FALSE(views.empty());
  auto setCache = [&](bool on) {
    for (auto* v : views) v->cacheStillCells = on;
    r.SetKeepScaledCopies(on);
    r.SetPutOffBackground(on);
  };
  int fromTextures = 0, keptCopies = 0;
  for (int look = 0; look < 3; ++look) {
    Seconds(3);  // the hero walks on, drawn every frame
    engine::RenderSystem::RenderFrame();
    for (auto* v : views) fromTextures += v->lastCachedCells();
    keptCopies = std::max(keptCopies, r.keptCopyCount());
    const std::vector<uint32_t> cached = Frame();
    setCache(false);
    engine::RenderSystem::RenderFrame();
    const std::vector<uint32_t> alone = Frame();
    setCache(true);
    size_t differ = 0;
    for (size_t i = 0; i < cached.size(); ++i) differ += cached[i] != alone[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "pixels differ at look " << look;
  }
  EXPECT_GT(fromTextures, 500) << "most of the ground comes from textures";
  EXPECT_GT(keptCopies, 20) << "the scaled pictures come from kept copies";
  r.ReleaseTarget();
  r.SetHeadlessSize(headlessW, headlessH);
}
