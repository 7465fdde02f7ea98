/*
 * Registers a world pass with RenderSystem while the component is enabled, and on each call finds
 * the map cells in the camera's view and draws their current frames. Draw turns the view into a
 * box of cells, clips it to the used cells, lets the chunk cache draw what it can and draws the
 * rest one by one. A passId_ of 0 means that no pass is held, which is how the sorting setters
 * know whether to register again.
 */
#include "engine/tilemap/TilemapRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprite.h"
#include "engine/tilemap/TileChunkCache.h"
#include "engine/tilemap/TileFrames.h"
#include "engine/tilemap/Tilemap.h"

namespace engine {

// Defined here because the header only forward-declares TileChunkCache, and unique_ptr needs the
// complete type to destroy it.
TilemapRenderer::TilemapRenderer() = default;

TilemapRenderer::~TilemapRenderer() { Unregister(); }

void TilemapRenderer::OnEnable() { Register(); }

void TilemapRenderer::OnDisable() {
  Unregister();
  cache_.reset();
}

void TilemapRenderer::Register() {
  // Drops any earlier pass first, so a repeated call cannot leave two passes drawing the map.
  Unregister();
  passId_ = RenderSystem::AddWorldPass([this](Camera& c, Renderer2D& r) { Draw(c, r); }, layerName_, order_, this);
}

void TilemapRenderer::Unregister() {
  if (passId_) RenderSystem::RemoveWorldPass(passId_);
  passId_ = 0;
}

void TilemapRenderer::setSortingLayer(const std::string& name) {
  layerName_ = name;
  // While unregistered the new value just waits for the next OnEnable.
  if (passId_) Register();
}

void TilemapRenderer::setSortingOrder(int order) {
  order_ = order;
  if (passId_) Register();
}

void TilemapRenderer::Draw(Camera& camera, Renderer2D& r) const {
  lastDrawn_ = 0;
  lastCached_ = 0;
  const Tilemap* map = GetComponent<Tilemap>();
  GameObject* go = gameObject();
  if (!map || !go || !isActiveAndEnabled() || map->tileCount() == 0) return;
  int layer = go->layer;
  // A layer outside 0 to 31 has no bit in the mask and skips this test.
  if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer))) return;

  // The view in the map's cells.
  Vec2 c = camera.viewCentre(), h = camera.halfExtents();
  // All four corners are needed: under a rotated object the view is a tilted rectangle in local
  // space, and two corners would not bound it.
  Vec2 corners[4] = {go->InverseTransformPoint({c.x - h.x, c.y - h.y}), go->InverseTransformPoint({c.x + h.x, c.y - h.y}),
                     go->InverseTransformPoint({c.x + h.x, c.y + h.y}), go->InverseTransformPoint({c.x - h.x, c.y + h.y})};
  float lx0 = corners[0].x, lx1 = corners[0].x, ly0 = corners[0].y, ly1 = corners[0].y;
  for (auto& p : corners) {
    lx0 = std::min(lx0, p.x), lx1 = std::max(lx1, p.x);
    ly0 = std::min(ly0, p.y), ly1 = std::max(ly1, p.y);
  }
  Vec2i a = map->LocalToCell({lx0, ly0}), b = map->LocalToCell({lx1, ly1});
  int m = std::max(0, cullMargin);
  // With a.x = 3, b.x = 7 and m = 2 the box starts at 1 and is 9 wide, covering cells 1 to 9.
  CellBounds box{a.x - m, a.y - m, b.x - a.x + 1 + 2 * m, b.y - a.y + 1 + 2 * m};
  const CellBounds& used = map->cellBounds();
  int x0 = std::max(box.xMin, used.xMin), y0 = std::max(box.yMin, used.yMin);
  int x1 = std::min(box.xMax(), used.xMax()), y1 = std::min(box.yMax(), used.yMax());
  if (x1 <= x0 || y1 <= y0) return;
  box = {x0, y0, x1 - x0, y1 - y0};

  Rect view = camera.pixelRect();
  float time = Time::time();
  Vec2 scale = go->lossyScale();
  bool axisAligned = std::fabs(go->rotation()) < 1e-3f;
  // A rotated or mirrored map cannot be drawn as plain screen rectangles and takes the quad path
  // below.
  bool upright = axisAligned && scale.x > 0 && scale.y > 0;
  bool cached = false;
  if (cacheStillCells && upright) {
    if (!cache_) cache_ = std::make_unique<TileChunkCache>();
    cached = cache_->Begin(*map, *go, camera, box, r);
    // Drawn before the loop, so cells drawn singly land on top of the textures.
    if (cached) cache_->DrawTextures(r);
  } else if (cache_) {
    cache_.reset();
  }
  int drawn = 0, fromTextures = 0;
  map->ForEachTile(box, [&](Vec2i cell, const TileBase*, CellTransform xf) {
    const TileFrames* frames = map->GetFrames(cell);
    const Sprite* s = frames ? frames->FrameAt(time) : nullptr;
    if (!s) return;
    TilePlacement p = TileChunkCache::Place(*map, *go, camera, cell, *s, xf);
    if (upright) {
      const Rect& d = p.screen;
      // A rectangle that only touches the view's edge counts as outside.
      if (d.x + d.w <= view.x || d.y + d.h <= view.y || d.x >= view.x + view.w || d.y >= view.y + view.h) return;
      // The cell's pixels came with DrawTextures, so it is counted but not drawn again.
      if (cached && cache_->Covers(cell))
        ++fromTextures;
      else
        r.DrawSprite(*s, d, map->color, xf.flipX, xf.flipY);
    } else {
      // The corners go round the rectangle, each taken through the object's transform and then the
      // camera.
      Vec2 q[4] = {camera.WorldToScreenPoint(go->TransformPoint(p.lo)),
                   camera.WorldToScreenPoint(go->TransformPoint({p.hi.x, p.lo.y})),
                   camera.WorldToScreenPoint(go->TransformPoint(p.hi)),
                   camera.WorldToScreenPoint(go->TransformPoint({p.lo.x, p.hi.y}))};
      r.DrawSpriteQuad(*s, q, map->color, xf.flipX, xf.flipY);
    }
    ++drawn;
  });
  lastCached_ = fromTextures;
  lastDrawn_ = drawn;
}

}  // namespace engine
