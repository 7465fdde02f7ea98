/*
 * Pins down how a map stores tiles by cell and answers for them: conversion between world and
 * cell, bounds, block writes, per-cell flags and transforms, and visiting order. Each test puts
 * small named tiles into a fresh map and reads the cells back, with cells on both sides of zero
 * where rounding or storage could go wrong. The last test leaves the map aside and checks how
 * animation frames are chosen by time, using sprites registered for that test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/TileFrames.h"
#include "engine/tilemap/Tilemap.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The caller owns the tile and the map is handed a raw pointer, so a test keeps the unique_ptr for
// as long as it works with the map.
std::unique_ptr<Tile> MakeTile(const std::string& sprite, TileFlags flags = TileFlags::LockColor) {
  auto t = std::make_unique<Tile>();
  t->name = sprite;
  t->frames.spriteIds = {sprite};
  t->flags = flags;
  return t;
}

class TilemapTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    go = GameObject::Create("Terrain");
    map = go->AddComponent<Tilemap>();
  }
  GameObject* go = nullptr;
  Tilemap* map = nullptr;
};

}  // namespace

TEST_F(TilemapTest, WorldAndCellConversions) {
  struct Case {
    Vec2 world;
    Vec2i cell;
  } cases[] = {
      {{0.0f, 0.0f}, {0, 0}},   {{0.99f, 0.99f}, {0, 0}},   {{64.0f, 17.5f}, {64, 17}},
      {{-0.01f, 0.5f}, {-1, 0}}, {{-16.0f, -16.0f}, {-16, -16}}, {{-16.5f, 3.2f}, {-17, 3}},
  };
  // Conversion rounds down, not toward zero: -0.01 lies in cell -1 and -16.5 in cell -17.
  // Truncating would make the cells around zero twice as wide.
  for (auto& c : cases) EXPECT_EQ(map->WorldToCell(c.world), c.cell) << c.world.x << "," << c.world.y;
  EXPECT_EQ(map->CellToWorld({3, 4}), (Vec2{3, 4}));
  EXPECT_EQ(map->GetCellCenterWorld({3, 4}), (Vec2{3.5f, 4.5f}));

  // The map's object moves the grid; the cell size scales it.
  go->setPosition({10, -2});
  map->cellSize = {2, 0.5f};
  EXPECT_EQ(map->WorldToCell({10, -2}), (Vec2i{0, 0}));
  // (13.9 - 10) / 2 = 1.95 gives column 1, and (-0.6 + 2) / 0.5 = 2.8 gives row 2.
  EXPECT_EQ(map->WorldToCell({13.9f, -0.6f}), (Vec2i{1, 2}));
  EXPECT_EQ(map->CellToWorld({1, 2}), (Vec2{12, -1}));
  // Half a cell is added before scaling: 10 + 1.5 * 2 = 13 and -2 + 2.5 * 0.5 = -0.75.
  EXPECT_EQ(map->GetCellCenterWorld({1, 2}), (Vec2{13, -0.75f}));
  // A centre lies half a cell from every border, so small float errors can't tip the round trip
  // into a neighbour.
  for (Vec2i c : {Vec2i{0, 0}, Vec2i{-5, 7}, Vec2i{31, -9}})
    EXPECT_EQ(map->WorldToCell(map->GetCellCenterWorld(c)), c);
}

TEST_F(TilemapTest, SetGetAndBoundsAcrossChunks) {
  auto a = MakeTile("a"), b = MakeTile("b");
  map->SetTile({0, 0}, a.get());
  map->SetTile({-1, -1}, b.get());
  map->SetTile({40, 17}, a.get());
  EXPECT_EQ(map->GetTile({0, 0}), a.get());
  EXPECT_EQ(map->GetTile({-1, -1}), b.get());
  EXPECT_EQ(map->GetTile({40, 17}), a.get());
  EXPECT_EQ(map->GetTile({1, 0}), nullptr);
  EXPECT_EQ(map->tileCount(), 3);
  // Given as x, y, width, height. Columns -1 to 40 make 42 and rows -1 to 17 make 19.
  EXPECT_EQ(map->cellBounds(), (CellBounds{-1, -1, 42, 19}));

  // Removing tiles keeps the bounds until they are compressed.
  map->SetTile({40, 17}, nullptr);
  // Clearing a cell that is already empty must not lower the count a second time.
  map->SetTile({40, 17}, nullptr);
  EXPECT_EQ(map->tileCount(), 2);
  // xMax is one past the last column: -1 + 42 = 41.
  EXPECT_EQ(map->cellBounds().xMax(), 41);
  map->CompressBounds();
  EXPECT_EQ(map->cellBounds(), (CellBounds{-1, -1, 2, 2}));

  map->ClearAllTiles();
  EXPECT_EQ(map->tileCount(), 0);
  // Clearing everything resets the bounds as well, with no call to CompressBounds.
  EXPECT_TRUE(map->cellBounds().empty());
  EXPECT_EQ(map->GetTile({0, 0}), nullptr);
}

TEST_F(TilemapTest, BlockWritesRunAlongXThenUp) {
  auto a = MakeTile("a"), b = MakeTile("b"), c = MakeTile("c");
  // A column: bottom to top.
  std::vector<const TileBase*> column{a.get(), b.get(), nullptr, c.get()};
  // The null in the list leaves a hole at (5, 4) and isn't counted, so four entries make three
  // tiles.
  map->SetColumn(5, 2, column);
  EXPECT_EQ(map->GetTile({5, 2}), a.get());
  EXPECT_EQ(map->GetTile({5, 3}), b.get());
  EXPECT_EQ(map->GetTile({5, 4}), nullptr);
  EXPECT_EQ(map->GetTile({5, 5}), c.get());
  EXPECT_EQ(map->tileCount(), 3);

  // A 2 x 2 block; a short list empties the cells past its end.
  std::vector<const TileBase*> three{a.get(), b.get(), c.get()};
  // Puts a tile where the short list runs out, to show that the missing fourth entry clears the
  // cell instead of leaving it alone.
  map->SetTile({1, 1}, a.get());
  map->SetTilesBlock({0, 0, 2, 2}, three);
  EXPECT_EQ(map->GetTile({0, 0}), a.get());
  EXPECT_EQ(map->GetTile({1, 0}), b.get());
  EXPECT_EQ(map->GetTile({0, 1}), c.get());
  EXPECT_EQ(map->GetTile({1, 1}), nullptr);

  // An empty column clears.
  std::vector<const TileBase*> empty(4, nullptr);
  map->SetColumn(5, 2, empty);
  // The column and the block held three tiles each, so the block's three remain.
  EXPECT_EQ(map->tileCount(), 3);
}

TEST_F(TilemapTest, FlagsGuardTheCellTransform) {
  auto free = MakeTile("free", TileFlags::None);
  auto locked = MakeTile("locked", TileFlags::LockTransform | TileFlags::LockColor);
  map->SetTile({0, 0}, free.get());
  map->SetTile({1, 0}, locked.get());
  EXPECT_EQ(map->GetTileFlags({1, 0}), TileFlags::LockTransform | TileFlags::LockColor);

  map->SetTransform({0, 0}, CellTransform::MirrorX());
  // A locked cell ignores the call without any error.
  map->SetTransform({1, 0}, CellTransform::MirrorX());
  EXPECT_EQ(map->GetTransform({0, 0}), CellTransform::MirrorX());
  EXPECT_TRUE(map->GetTransform({1, 0}).isIdentity());

  // Clearing the flags lets the transform change.
  map->SetTileFlags({1, 0}, TileFlags::None);
  map->SetTransform({1, 0}, CellTransform::MirrorX());
  EXPECT_EQ(map->GetTransform({1, 0}), CellTransform::MirrorX());

  // Setting a tile again starts over: the tile's flags, the identity transform.
  map->SetTile({1, 0}, locked.get());
  EXPECT_TRUE(map->GetTransform({1, 0}).isIdentity());
  EXPECT_EQ(map->GetTileFlags({1, 0}), locked->flags);

  // Empty cells hold nothing.
  map->SetTransform({7, 7}, CellTransform::MirrorX());
  map->SetTileFlags({7, 7}, TileFlags::LockColor);
  EXPECT_TRUE(map->GetTransform({7, 7}).isIdentity());
  EXPECT_EQ(map->GetTileFlags({7, 7}), TileFlags::None);
  map->SetTile({0, 0}, nullptr);
  // This cell was mirrored above; removing its tile drops the transform too.
  EXPECT_TRUE(map->GetTransform({0, 0}).isIdentity());
}

TEST_F(TilemapTest, ForEachTileVisitsRowsTopDown) {
  auto a = MakeTile("a");
  for (Vec2i c : {Vec2i{0, 0}, Vec2i{15, 0}, Vec2i{16, 0}, Vec2i{3, 20}, Vec2i{-2, 5}}) map->SetTile(c, a.get());
  std::vector<Vec2i> seen;
  map->ForEachTile({-4, -1, 30, 30}, [&](Vec2i c, const TileBase*, CellTransform) { seen.push_back(c); });
  // Higher rows come first, and x rises within a row. The cells were set in another order, so this
  // is the order of the walk.
  std::vector<Vec2i> want{{3, 20}, {-2, 5}, {0, 0}, {15, 0}, {16, 0}};
  EXPECT_EQ(seen, want);
  seen.clear();
  map->ForEachTile({0, 0, 16, 1}, [&](Vec2i c, const TileBase*, CellTransform) { seen.push_back(c); });
  // The area covers x from 0 to 15, so (16, 0) falls just outside.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TilemapTest, AnimationFramesFollowTime) {
  std::string err;
  auto sheet = SpriteSheet::FromJson("anim", nlohmann::json::parse(R"({"colors": {"r": "#ff0000"}, "sprites": {
      "a": {"rows": ["r"]}, "b": {"rows": ["r"]}, "c": {"rows": ["r"]}}})"), nullptr, err);
  ASSERT_TRUE(sheet) << err;
  // The sheet has to be registered before Get can find its sprites under the sheet's name and a
  // colon.
  Sprites::Add(std::shared_ptr<SpriteSheet>(std::move(sheet)));
  TileFrames f;
  ASSERT_TRUE(f.Load({{"frames", {"anim:a", "anim:b", "anim:c"}}, {"frameRate", 2}}, err)) << err;
  const Sprite* a = Sprites::Get("anim:a");
  const Sprite* b = Sprites::Get("anim:b");
  const Sprite* c = Sprites::Get("anim:c");
  struct Case {
    float time;
    const Sprite* want;
  } cases[] = {{0.0f, a}, {0.49f, a}, {0.5f, b}, {1.2f, c}, {1.5f, a}, {-3.0f, a}, {Mathf::Infinity, a}};
  for (auto& k : cases) EXPECT_EQ(f.FrameAt(k.time), k.want) << k.time;
  f.frameRate = 0;
  // A rate of zero holds the first frame.
  EXPECT_EQ(f.FrameAt(1.2f), a);
  // The registry is shared by all tests. The three sprite pointers are not used after this.
  Sprites::Clear();

  // A frame that isn't a string and a negative rate are both refused.
  EXPECT_FALSE(f.Load({{"frames", {"anim:a", 3}}}, err));
  EXPECT_FALSE(f.Load({{"sprite", "anim:a"}, {"frameRate", -1}}, err));
}
