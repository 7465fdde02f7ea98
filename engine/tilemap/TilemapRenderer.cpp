#include "engine/tilemap/TilemapRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprite.h"
#include "engine/tilemap/TileFrames.h"
#include "engine/tilemap/Tilemap.h"

namespace engine {

TilemapRenderer::~TilemapRenderer() { Unregister(); }

void TilemapRenderer::OnEnable() { Register(); }

void TilemapRenderer::OnDisable() { Unregister(); }

void TilemapRenderer::Register() {
  Unregister();
  passId_ = RenderSystem::AddWorldPass([this](Camera& c, Renderer2D& r) { Draw(c, r); }, layerName_, order_, this);
}

void TilemapRenderer::Unregister() {
  if (passId_) RenderSystem::RemoveWorldPass(passId_);
  passId_ = 0;
}

void TilemapRenderer::setSortingLayer(const std::string& name) {
  layerName_ = name;
  if (passId_) Register();
}

void TilemapRenderer::setSortingOrder(int order) {
  order_ = order;
  if (passId_) Register();
}

void TilemapRenderer::Draw(Camera& camera, Renderer2D& r) const {
  lastDrawn_ = 0;
  const Tilemap* map = GetComponent<Tilemap>();
  GameObject* go = gameObject();
  if (!map || !go || !isActiveAndEnabled() || map->tileCount() == 0) return;
  int layer = go->layer;
  if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer))) return;

  // The view in the map's cells.
  Vec2 c = camera.viewCentre(), h = camera.halfExtents();
  Vec2 corners[4] = {go->InverseTransformPoint({c.x - h.x, c.y - h.y}), go->InverseTransformPoint({c.x + h.x, c.y - h.y}),
                     go->InverseTransformPoint({c.x + h.x, c.y + h.y}), go->InverseTransformPoint({c.x - h.x, c.y + h.y})};
  float lx0 = corners[0].x, lx1 = corners[0].x, ly0 = corners[0].y, ly1 = corners[0].y;
  for (auto& p : corners) {
    lx0 = std::min(lx0, p.x), lx1 = std::max(lx1, p.x);
    ly0 = std::min(ly0, p.y), ly1 = std::max(ly1, p.y);
  }
  Vec2i a = map->LocalToCell({lx0, ly0}), b = map->LocalToCell({lx1, ly1});
  int m = std::max(0, cullMargin);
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
  int drawn = 0;
  map->ForEachTile(box, [&](Vec2i cell, const TileBase*, CellTransform xf) {
    const TileFrames* frames = map->GetFrames(cell);
    const Sprite* s = frames ? frames->FrameAt(time) : nullptr;
    if (!s) return;
    Vec2 size{s->rect.w / s->pixelsPerUnit, s->rect.h / s->pixelsPerUnit};
    Vec2 anchor = map->CellToLocal(cell) + Vec2{map->tileAnchor.x * map->cellSize.x, map->tileAnchor.y * map->cellSize.y};
    // The pivot stays on the anchor; a mirrored cell swings the picture around it.
    float px = xf.flipX ? 1.0f - s->pivot.x : s->pivot.x;
    float py = xf.flipY ? 1.0f - s->pivot.y : s->pivot.y;
    Vec2 lo = anchor - Vec2{px * size.x, py * size.y};
    Vec2 hi = lo + size;
    if (axisAligned && scale.x > 0 && scale.y > 0) {
      Vec2 p0 = camera.WorldToScreenPoint(go->TransformPoint(lo));
      Vec2 p1 = camera.WorldToScreenPoint(go->TransformPoint(hi));
      // Both edges on whole pixels, so neighbouring cells meet without seams.
      float sx0 = std::round(p0.x), sy0 = std::round(p0.y), sx1 = std::round(p1.x), sy1 = std::round(p1.y);
      if (sx1 <= view.x || sy1 <= view.y || sx0 >= view.x + view.w || sy0 >= view.y + view.h) return;
      r.DrawSprite(*s, {sx0, sy0, sx1 - sx0, sy1 - sy0}, map->color, xf.flipX, xf.flipY);
    } else {
      Vec2 q[4] = {camera.WorldToScreenPoint(go->TransformPoint(lo)),
                   camera.WorldToScreenPoint(go->TransformPoint({hi.x, lo.y})),
                   camera.WorldToScreenPoint(go->TransformPoint(hi)),
                   camera.WorldToScreenPoint(go->TransformPoint({lo.x, hi.y}))};
      r.DrawSpriteQuad(*s, q, map->color, xf.flipX, xf.flipY);
    }
    ++drawn;
  });
  lastDrawn_ = drawn;
}

}  // namespace engine
