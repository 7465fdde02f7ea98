#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/draw/RenderTexture.h"
#include "engine/tilemap/CellBounds.h"
#include "engine/tilemap/CellTransform.h"

namespace engine {

class Camera;
class GameObject;
class Renderer2D;
class Sprite;
class Tilemap;

// Where one cell's picture lands: its corners in the map's local units and, for a map drawn
// without rotation, its rectangle on screen with both edges on whole pixels.
struct TilePlacement {
  Vec2 lo, hi;
  Rect screen;
};

// The still cells of a tilemap drawn once into textures at the camera's pixel scale, one
// texture per 8 x 8 cells, so that a frame copies a few textures unscaled instead of scaling
// every cell: on SDL's software renderer the scaled copies are most of a frame. Only the parts
// of a texture that hold pictures are copied, the opaque ones without blending. A cell goes
// into its texture only where that gives exactly the pixels drawing it alone would: a single
// frame that stays inside its cell, scaled, every pixel fully opaque or fully clear, and no
// picture that is drawn before it reaching over it. The other cells are drawn one by one
// after the textures, in their usual order. A texture is made again when a tile near it
// changes, and all are dropped when the scale, the tint, the content or the target change.
class TileChunkCache {
 public:
  static constexpr int kBlockBits = 3;
  static constexpr int kBlockSize = 1 << kBlockBits;
  // Textures made per frame; blocks still waiting are drawn cell by cell meanwhile.
  int buildsPerFrame = 2;
  // Frames a texture is kept after it was last in view.
  int keepFrames = 120;

  TileChunkCache();
  ~TileChunkCache();

  static TilePlacement Place(const Tilemap& map, const GameObject& go, const Camera& camera, Vec2i cell,
                             const Sprite& s, CellTransform xf);

  // Readies the textures for the cells of `box` seen through `camera`; false when they cannot
  // be used this frame (then every cell is drawn alone).
  bool Begin(const Tilemap& map, const GameObject& go, const Camera& camera, const CellBounds& box, Renderer2D& r);
  // Copies the ready textures of the box (after Begin returned true).
  void DrawTextures(Renderer2D& r) const;
  // Whether the cell was drawn by DrawTextures.
  bool Covers(Vec2i cell) const;
  void Clear();
  int textureCount() const;

 private:
  struct Block;
  struct Key {
    float ppu = 0;
    Vec2 scale, cellSize, anchor;
    Color color;
    uint64_t content = 0, target = 0;
    bool operator==(const Key&) const = default;
  };
  Block* Get(const Tilemap& map, int bx, int by, int& budget, const GameObject& go, const Camera& camera,
             Renderer2D& r);
  void Build(Block& b, const Tilemap& map, const GameObject& go, const Camera& camera, Renderer2D& r);
  bool Fresh(const Block& b, const Tilemap& map) const;

  std::unordered_map<uint64_t, std::unique_ptr<Block>> blocks_;
  Key key_;
  int64_t frame_ = 0;
  int originX_ = 0, originY_ = 0;  // the map's origin on screen, whole pixels
  int bx0_ = 0, by0_ = 0, bw_ = 0, bh_ = 0;
  std::vector<const Block*> view_;  // blocks of the box, row by row from (bx0_, by0_)
};

}  // namespace engine
