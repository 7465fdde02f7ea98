/*
 * Builds a town scene in one call from constant tables, with everything under a single root placed
 * at the given origin. Build sets up the camera, then a ground and a decoration tilemap, then
 * sprites for props and people, some of them animated by a SpriteFlipbook. Table positions are
 * local to the root, so the whole town moves with the origin. Scattered plants come from a hash of
 * the cell rather than a random generator, so each build gives the same picture.
 */
#include "run/town/TownBackdrop.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "run/RunCameraFollow.h"
#include "world/props/SpriteFlipbook.h"

namespace Dunmarrow::UI {

using engine::GameObject;
using engine::Vec2;

namespace {

// Cells of the green (relative to the town centre) and what lies on them.
constexpr int kLeft = -20, kRight = 20, kBottom = -10, kTop = 10;

// The name only labels the created object, so several rows may share one.
struct Prop {
  const char* name;
  const char* sprite;
  Vec2 at;  // feet, relative to the town centre
};

// Buildings, trees and hedges; the view is framed so that the town fills the left two thirds
// of the screen, beside the map choices.
const Prop kProps[] = {
    {"Town Tree", "town:town_tree", {-12.4f, 2.5f}},
    {"Cottage", "town:cottage", {-9.2f, 1.1f}},
    {"Town Tree", "town:town_tree", {-6.6f, 2.9f}},
    {"Witch Hut", "town:witch_hut", {-4.0f, 1.1f}},
    {"Forge", "town:forge", {1.3f, 1.1f}},
    {"Anvil", "town:anvil", {3.4f, 0.7f}},
    {"Town Tree", "town:town_tree", {4.8f, 2.6f}},
    {"Well", "town:well", {-10.3f, -4.9f}},
    {"Market Stall", "town:market_stall", {0.4f, -6.0f}},
    {"Town Gate", "town:town_gate", {7.4f, -3.1f}},
    {"Town Tree", "town:town_tree", {-13.8f, -6.3f}},
    {"Hedge", "town:hedge_0", {4.6f, -6.4f}},
    {"Hedge", "town:hedge_0", {6.6f, -6.4f}},
    {"Hedge", "town:hedge_1", {8.1f, -6.4f}},
    {"Hedge", "town:hedge_0", {6.2f, 1.1f}},
    {"Hedge", "town:hedge_1", {9.4f, 1.1f}},
};

// Each person has two frames, made by adding "0" and "1" to sheetPrefix: "npcs:witch_" needs both
// "npcs:witch_0" and "npcs:witch_1". The second frame lasts a fixed 0.35 seconds, so a breath of
// 1.6 gives a cycle of 1.95 seconds.
struct Person {
  const char* name;
  const char* sheetPrefix;  // "<sheet>:<sprite>" without the frame number
  Vec2 at;
  float breath;  // seconds on the first frame
  float phase;
  bool flipX;
};

// Breath and phase differ from row to row so that the people do not move in step.
const Person kPeople[] = {
    {"Witch", "npcs:witch_", {-1.9f, -0.5f}, 1.6f, 0.3f, false},
    {"Ivan", "npcs:ivan_", {3.0f, -0.8f}, 1.9f, 1.1f, true},
    {"Farmer", "npcs:farmer_a_", {-1.6f, -6.2f}, 1.7f, 0.7f, false},
    {"Farmer", "npcs:farmer_b_", {2.5f, -6.1f}, 2.1f, 1.6f, true},
    {"Old Timer", "npcs:old_timer_", {-8.3f, -3.9f}, 2.4f, 0.2f, true},
    {"Barkley", "npcs:barkley_", {-6.4f, -1.7f}, 1.2f, 0.9f, false},
    {"Mildred", "npcs:mildred_", {-10.6f, 1.0f}, 2.6f, 2.0f, false},
    {"Caleb", "hero:idle_side_", {0.6f, -2.3f}, 1.4f, 0.5f, false},
};

struct DecorSpot {
  const char* tile;
  int x, y;  // cell, relative to the town centre
};

// Written after the scattered plants, so an entry replaces whatever the hash put in its cell, as
// can happen to the signpost on the open grass at (10, -4).
const DecorSpot kDecor[] = {
    {"Lantern", 5, 0},   {"Lantern", -12, -1}, {"Signpost", 10, -4}, {"Barrel", 3, 1},
    {"Crate", 4, 1},     {"Barrel", -3, -7},   {"Crate", 3, -7},     {"Barrel", -7, 1},
    {"Bush", -14, 1},    {"Bush", 8, 1},       {"Bush", -12, -7},    {"Lantern", -6, -4},
};

// Sand where people walk: the road through the gate and the square by the well.
bool IsSand(int x, int y) {
  // Bounds are inclusive. The road starts at the left edge of the green and stops five cells short
  // of the right one; the square's top row, -4, touches the road's lowest, -3.
  if (y >= -3 && y <= -1 && x >= -20 && x <= 14) return true;
  if (y >= -6 && y <= -4 && x >= -12 && x <= -5) return true;
  return false;
}

// The casts to unsigned make negative cells and overflowing products wrap in a defined way. The
// shifts fold high bits into the low ones, which the caller's remainder by 100 depends on.
uint32_t Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Returns null for an unknown tile, so callers check before using it. The kDecor loop looks up
// each row separately, so a missing "Lantern" is reported three times.
const engine::TileBase* Tile(const char* name) {
  const engine::TileBase* t = engine::ContentDatabase::FindByName<engine::TileBase>(name);
  if (!t) engine::Log::Warning("The town misses the tile \"{}\"; that part of it stays bare.", name);
  return t;
}

// The position is local to the parent. The renderer is returned so that the caller can flip it or
// add an animation to its object.
engine::SpriteRenderer* Sprite(GameObject* parent, const char* name, const std::string& sprite, Vec2 at) {
  GameObject* go = GameObject::Create(name, parent);
  go->setLocalPosition(at);
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->setSprite(sprite);
  sr->setSortingLayer("Characters");
  return sr;
}

}  // namespace

TownBackdrop* TownBackdrop::Build(Vec2 origin) {
  GameObject* root = GameObject::Create("Town");
  root->setPosition(origin);
  auto* town = root->AddComponent<TownBackdrop>();

  // The camera looks at the town's centre at a whole art scale, like the run's camera.
  auto* cam = root->AddComponent<engine::VirtualCamera>();
  cam->setPriority(5);
  auto* frame = root->AddComponent<Run::RunCameraFollow>();
  frame->minY = -8;
  frame->maxY = 8;
  town->camera = cam;

  GameObject* groundObject = GameObject::Create("Ground", root);
  groundObject->setLocalPosition({0, 0});
  auto* ground = groundObject->AddComponent<engine::Tilemap>();
  groundObject->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Terrain");
  GameObject* decorObject = GameObject::Create("Decor", root);
  auto* decor = decorObject->AddComponent<engine::Tilemap>();
  decorObject->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Decoration");
  town->ground = ground;
  town->decor = decor;

  const engine::TileBase* grass = Tile("Grass Tile");
  const engine::TileBase* sand = Tile("Sand Tile");
  const engine::TileBase* flowers = Tile("Flowers");
  const engine::TileBase* tallGrass = Tile("Tall Grass");
  const engine::TileBase* pebbles = Tile("Pebbles");
  // The upper bounds are exclusive: x runs from -20 to 19 and y from -10 to 9, 40 columns of 20
  // cells.
  for (int x = kLeft; x < kRight; ++x) {
    std::vector<const engine::TileBase*> column;
    column.reserve(static_cast<size_t>(kTop - kBottom));
    // The first entry belongs to row kBottom, matching the start row given to SetColumn. Without a
    // sand tile the road falls back to grass.
    for (int y = kBottom; y < kTop; ++y) column.push_back(IsSand(x, y) && sand ? sand : grass);
    ground->SetColumn(x, kBottom, column);
    for (int y = kBottom; y < kTop; ++y) {
      const uint32_t h = Hash(x, y) % 100;
      // Open grass is the rim of the green: rows below -7 or above 5, and between -7 and 0 the
      // cells left of -14 or right of 5. The rest, around the houses, is kept nearly bare.
      const bool open = !IsSand(x, y) && (y < -7 || y > 5 || (y <= 0 && y >= -7 && (x < -14 || x > 5)));
      if (IsSand(x, y)) {
        // Values 0 to 3 out of 0 to 99 put pebbles on about 4 in 100 sand cells.
        if (h < 4 && pebbles) decor->SetTile({x, y}, pebbles);
      } else if (open || h < 3) {
        // On open grass 0 to 5 gives flowers and 6 to 12 tall grass. Elsewhere only 0 to 2 gets
        // this far, so a cell with 8 has tall grass on the rim but stays empty among the houses.
        // If the flower tile is missing, tall grass takes its share.
        if (h < 6 && flowers)
          decor->SetTile({x, y}, flowers);
        else if (h < 13 && tallGrass)
          decor->SetTile({x, y}, tallGrass);
      }
    }
  }
  for (const DecorSpot& d : kDecor)
    if (const engine::TileBase* t = Tile(d.tile)) decor->SetTile({d.x, d.y}, t);

  for (const Prop& p : kProps) Sprite(root, p.name, p.sprite, p.at);

  // The witch's cauldron bubbles beside her hut.
  engine::SpriteRenderer* cauldron = Sprite(root, "Cauldron", "town:cauldron_0", {-1.5f, 0.6f});
  auto* bubbles = cauldron->gameObject()->AddComponent<SpriteFlipbook>();
  // The first frame repeats the sprite the object was created with.
  bubbles->frames = {{"town:cauldron_0", 0.4f}, {"town:cauldron_1", 0.4f}};

  for (const Person& p : kPeople) {
    // Used both as the starting sprite and as the first flipbook frame, so the two cannot differ.
    const std::string first = std::string(p.sheetPrefix) + "0";
    engine::SpriteRenderer* sr = Sprite(root, p.name, first, p.at);
    sr->flipX = p.flipX;
    auto* idle = sr->gameObject()->AddComponent<SpriteFlipbook>();
    idle->frames = {{first, p.breath}, {std::string(p.sheetPrefix) + "1", 0.35f}};
    idle->phase = p.phase;
  }
  return town;
}

}  // namespace Dunmarrow::UI
