#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Renderer2D;
class TileChunkCache;
class Tilemap;

// Draws the Tilemap on its object inside every camera's pass, sorted with the sprites by
// sorting layer and order. Only the cells in view (plus a margin for pictures taller or
// wider than a cell) are visited. Headless (no drawing target) nothing is drawn. On a target
// where scaled copies are dear (SDL's software renderer) the still cells come from textures
// made at the view's scale (see TileChunkCache), with the same pixels.
class TilemapRenderer : public Component {
 public:
  // Cells beyond the view edge still visited, for sprites that reach into the view.
  int cullMargin = 2;
  // Off, every cell is drawn on its own each frame.
  bool cacheStillCells = true;

  TilemapRenderer();
  void OnEnable() override;
  void OnDisable() override;
  ~TilemapRenderer() override;

  void setSortingLayer(const std::string& name);
  const std::string& sortingLayerName() const { return layerName_; }
  void setSortingOrder(int order);
  int sortingOrder() const { return order_; }

  // Draws the map as `camera` sees it (the world pass; public for tests).
  void Draw(Camera& camera, Renderer2D& r) const;
  // Cells drawn by the last Draw (those copied from a texture included).
  int lastDrawnCells() const { return lastDrawn_; }
  // Cells of the last Draw that came from textures.
  int lastCachedCells() const { return lastCached_; }

 private:
  void Register();
  void Unregister();
  std::string layerName_ = "Terrain";
  int order_ = 0;
  int passId_ = 0;
  mutable int lastDrawn_ = 0;
  mutable int lastCached_ = 0;
  mutable std::unique_ptr<TileChunkCache> cache_;
};

}  // namespace engine
