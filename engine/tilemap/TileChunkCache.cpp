#include "engine/tilemap/TileChunkCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/draw/Camera.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprite.h"
#include "engine/tilemap/TileFrames.h"
#include "engine/tilemap/Tilemap.h"

namespace engine {

namespace {

constexpr int kChunkShift = Tilemap::kChunkBits - TileChunkCache::kBlockBits;
// How far around a block pictures reaching out of their cells are looked for: the tilemap
// chunks next to the block's own, whose stamps the block keeps.
constexpr int kReach = Tilemap::kChunkSize;

uint64_t BlockKey(int bx, int by) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(bx)) << 32) | static_cast<uint32_t>(by);
}

float Eps(const Tilemap& map) { return 1e-4f * std::max(std::fabs(map.cellSize.x), std::fabs(map.cellSize.y)); }

bool InsideCell(const Tilemap& map, Vec2i cell, const TilePlacement& p) {
  const Vec2 c0 = map.CellToLocal(cell), c1 = c0 + map.cellSize;
  const float e = Eps(map);
  return p.lo.x >= c0.x - e && p.lo.y >= c0.y - e && p.hi.x <= c1.x + e && p.hi.y <= c1.y + e;
}

// Cells are drawn from the top row down, each row left to right.
bool DrawnBefore(Vec2i a, Vec2i b) { return a.y != b.y ? a.y > b.y : a.x < b.x; }

}  // namespace

struct TileChunkCache::Block {
  int bx = 0, by = 0;
  bool built = false;
  std::array<uint64_t, 9> stamps{};
  uint64_t checkedAt = 0;  // the map's stamp count when the stamps last matched
  uint64_t mask = 0;       // cells in the texture, bit (y % 8) * 8 + x % 8
  RenderTexture texture;
  bool hasTexture = false;
  int x = 0, y = 0;  // the texture's bottom-left corner from the map's origin on screen
  // The parts of the texture that hold pictures (bottom-left corners in it), the opaque ones
  // copied without blending; the rest of it is clear and not copied at all.
  struct Part {
    int x, y, w, h;
    bool opaque;
  };
  std::vector<Part> parts;
  int64_t lastUsed = 0;
};

TileChunkCache::TileChunkCache() = default;
TileChunkCache::~TileChunkCache() = default;

TilePlacement TileChunkCache::Place(const Tilemap& map, const GameObject& go, const Camera& camera, Vec2i cell,
                                    const Sprite& s, CellTransform xf) {
  const Vec2 size{s.rect.w / s.pixelsPerUnit, s.rect.h / s.pixelsPerUnit};
  const Vec2 anchor =
      map.CellToLocal(cell) + Vec2{map.tileAnchor.x * map.cellSize.x, map.tileAnchor.y * map.cellSize.y};
  // The pivot stays on the anchor; a mirrored cell swings the picture around it.
  const float px = xf.flipX ? 1.0f - s.pivot.x : s.pivot.x;
  const float py = xf.flipY ? 1.0f - s.pivot.y : s.pivot.y;
  TilePlacement p;
  p.lo = anchor - Vec2{px * size.x, py * size.y};
  p.hi = p.lo + size;
  const Vec2 p0 = camera.WorldToScreenPoint(go.TransformPoint(p.lo));
  const Vec2 p1 = camera.WorldToScreenPoint(go.TransformPoint(p.hi));
  // Both edges on whole pixels, so neighbouring cells meet without seams.
  const float sx0 = std::round(p0.x), sy0 = std::round(p0.y), sx1 = std::round(p1.x), sy1 = std::round(p1.y);
  p.screen = {sx0, sy0, sx1 - sx0, sy1 - sy0};
  return p;
}

void TileChunkCache::Clear() {
  blocks_.clear();
  view_.clear();
  bw_ = bh_ = 0;
}

int TileChunkCache::textureCount() const {
  int n = 0;
  for (const auto& [k, b] : blocks_) n += b->hasTexture ? 1 : 0;
  return n;
}

bool TileChunkCache::Fresh(const Block& b, const Tilemap& map) const {
  if (b.checkedAt == map.stampCount()) return true;
  const int cx = b.bx >> kChunkShift, cy = b.by >> kChunkShift;
  for (int dy = -1, i = 0; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx, ++i)
      if (map.ChunkStamp(cx + dx, cy + dy) != b.stamps[static_cast<size_t>(i)]) return false;
  const_cast<Block&>(b).checkedAt = map.stampCount();
  return true;
}

TileChunkCache::Block* TileChunkCache::Get(const Tilemap& map, int bx, int by, int& budget, const GameObject& go,
                                           const Camera& camera, Renderer2D& r) {
  auto it = blocks_.find(BlockKey(bx, by));
  Block* b = it == blocks_.end() ? nullptr : it->second.get();
  if (b && b->built && Fresh(*b, map)) {
    b->lastUsed = frame_;
    return b;
  }
  if (budget <= 0) return nullptr;
  if (!b) {
    auto made = std::make_unique<Block>();
    made->bx = bx;
    made->by = by;
    b = made.get();
    blocks_.emplace(BlockKey(bx, by), std::move(made));
  }
  Build(*b, map, go, camera, r);
  if (b->hasTexture) --budget;
  b->lastUsed = frame_;
  return b;
}

void TileChunkCache::Build(Block& b, const Tilemap& map, const GameObject& go, const Camera& camera, Renderer2D& r) {
  b.built = true;
  b.mask = 0;
  b.hasTexture = false;
  b.texture.Release();
  const int cx = b.bx >> kChunkShift, cy = b.by >> kChunkShift;
  for (int dy = -1, i = 0; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx, ++i) b.stamps[static_cast<size_t>(i)] = map.ChunkStamp(cx + dx, cy + dy);
  b.checkedAt = map.stampCount();

  const CellBounds cells{b.bx * kBlockSize, b.by * kBlockSize, kBlockSize, kBlockSize};
  // Pictures reaching out of their cells, in the block and around it: they are drawn alone,
  // and a cell they cover that is drawn after them must be drawn alone too.
  struct Reach {
    Vec2i cell;
    Vec2 lo, hi;
  };
  std::vector<Reach> reach;
  const CellBounds around{cells.xMin - kReach, cells.yMin - kReach, kBlockSize + 2 * kReach, kBlockSize + 2 * kReach};
  map.ForEachTile(around, [&](Vec2i cell, const TileBase*, CellTransform xf) {
    const TileFrames* f = map.GetFrames(cell);
    if (!f) return;
    for (const Sprite* s : f->Resolved()) {
      if (!s) continue;
      TilePlacement p = Place(map, go, camera, cell, *s, xf);
      if (!InsideCell(map, cell, p)) reach.push_back({cell, p.lo, p.hi});
    }
  });

  struct Piece {
    const Sprite* s;
    Rect rect;
    CellTransform xf;
  };
  std::vector<Piece> pieces;
  const float e = Eps(map);
  map.ForEachTile(cells, [&](Vec2i cell, const TileBase*, CellTransform xf) {
    const TileFrames* f = map.GetFrames(cell);
    if (!f) return;
    const std::vector<const Sprite*>& frames = f->Resolved();
    // A moving picture is drawn every frame.
    if (frames.size() != 1 && f->frameRate > 0) return;
    const Sprite* s = frames.empty() ? nullptr : frames.front();
    if (!s || s->coverage() == Sprite::Coverage::Translucent) return;
    TilePlacement p = Place(map, go, camera, cell, *s, xf);
    if (p.screen.w <= 0 || p.screen.h <= 0 || !InsideCell(map, cell, p)) return;
    // An unscaled copy is already cheap, and copied into a clear texture it could lose its alpha.
    if (p.screen.w == s->rect.w && p.screen.h == s->rect.h) return;
    for (const Reach& q : reach)
      if (DrawnBefore(q.cell, cell) && q.lo.x < p.hi.x - e && q.hi.x > p.lo.x + e && q.lo.y < p.hi.y - e &&
          q.hi.y > p.lo.y + e)
        return;
    pieces.push_back({s, p.screen, xf});
    b.mask |= uint64_t{1} << (((cell.y & (kBlockSize - 1)) << kBlockBits) | (cell.x & (kBlockSize - 1)));
  });
  if (pieces.empty()) return;

  float x0 = pieces[0].rect.x, y0 = pieces[0].rect.y, x1 = x0, y1 = y0;
  double area = 0;
  bool opaque = true;
  for (const Piece& p : pieces) {
    x0 = std::min(x0, p.rect.x), y0 = std::min(y0, p.rect.y);
    x1 = std::max(x1, p.rect.x + p.rect.w), y1 = std::max(y1, p.rect.y + p.rect.h);
    area += static_cast<double>(p.rect.w) * p.rect.h;
    opaque = opaque && p.s->coverage() == Sprite::Coverage::Opaque;
  }
  const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  if (!b.texture.Create(w, h) || !r.BeginTextureDrawing(b.texture)) {
    b.texture.Release();
    b.mask = 0;
    return;
  }
  for (const Piece& p : pieces)
    r.DrawSprite(*p.s, {p.rect.x - x0, p.rect.y - y0, p.rect.w, p.rect.h}, map.color, p.xf.flipX, p.xf.flipY);
  r.EndTextureDrawing();
  // Pictures side by side filling the whole texture with opaque pixels need no blending.
  b.parts.clear();
  if (opaque && area == static_cast<double>(w) * h) {
    b.parts.push_back({0, 0, w, h, true});
  } else {
    // A picture's box holds only its own pixels and those of neighbours drawn over it, all
    // fully opaque or fully clear: an opaque picture's box is opaque. Neighbours in a row make
    // one part, rows alike make one part.
    for (const Piece& p : pieces)
      b.parts.push_back({static_cast<int>(p.rect.x - x0), static_cast<int>(p.rect.y - y0), static_cast<int>(p.rect.w),
                         static_cast<int>(p.rect.h), p.s->coverage() == Sprite::Coverage::Opaque});
    auto merge = [&](auto key, auto joins) {
      std::sort(b.parts.begin(), b.parts.end(), key);
      std::vector<Block::Part> out;
      for (const Block::Part& q : b.parts)
        if (!out.empty() && joins(out.back(), q))
          out.back() = {out.back().x, out.back().y, q.x + q.w - out.back().x, q.y + q.h - out.back().y, q.opaque};
        else
          out.push_back(q);
      b.parts = std::move(out);
    };
    merge([](const Block::Part& a, const Block::Part& c) {
            return std::tie(a.opaque, a.y, a.h, a.x) < std::tie(c.opaque, c.y, c.h, c.x);
          },
          [](const Block::Part& a, const Block::Part& c) {
            return a.opaque == c.opaque && a.y == c.y && a.h == c.h && a.x + a.w == c.x;
          });
    merge([](const Block::Part& a, const Block::Part& c) {
            return std::tie(a.opaque, a.x, a.w, a.y) < std::tie(c.opaque, c.x, c.w, c.y);
          },
          [](const Block::Part& a, const Block::Part& c) {
            return a.opaque == c.opaque && a.x == c.x && a.w == c.w && a.y + a.h == c.y;
          });
  }
  b.hasTexture = true;
  b.x = static_cast<int>(x0) - originX_;
  b.y = static_cast<int>(y0) - originY_;
}

bool TileChunkCache::Begin(const Tilemap& map, const GameObject& go, const Camera& camera, const CellBounds& box,
                           Renderer2D& r) {
  view_.clear();
  bw_ = bh_ = 0;
  if (box.empty() || !r.drawsIntoTextures() || map.color.a < 1.0f) return false;
  // Textures are copied at whole pixels: the map's origin must sit on one.
  const Vec2 o = camera.WorldToScreenPoint(go.TransformPoint({0, 0}));
  const float rx = std::round(o.x), ry = std::round(o.y);
  if (std::fabs(o.x - rx) > 0.01f || std::fabs(o.y - ry) > 0.01f) return false;
  const Key k{camera.pixelsPerUnit(), go.lossyScale(), map.cellSize, map.tileAnchor, map.color,
              ContentDatabase::Generation(), r.targetId()};
  if (!(k == key_)) {
    Clear();
    key_ = k;
  }
  ++frame_;
  originX_ = static_cast<int>(rx);
  originY_ = static_cast<int>(ry);

  bx0_ = box.xMin >> kBlockBits;
  by0_ = box.yMin >> kBlockBits;
  const int bx1 = (box.xMax() - 1) >> kBlockBits, by1 = (box.yMax() - 1) >> kBlockBits;
  bw_ = bx1 - bx0_ + 1;
  bh_ = by1 - by0_ + 1;
  int budget = std::max(0, buildsPerFrame);
  view_.assign(static_cast<size_t>(bw_) * static_cast<size_t>(bh_), nullptr);
  for (int by = by0_; by <= by1; ++by)
    for (int bx = bx0_; bx <= bx1; ++bx)
      view_[static_cast<size_t>((by - by0_) * bw_ + (bx - bx0_))] = Get(map, bx, by, budget, go, camera, r);
  // The ring of blocks just out of view, made ahead while this frame's budget lasts.
  const CellBounds& used = map.cellBounds();
  const int ux0 = used.xMin >> kBlockBits, uy0 = used.yMin >> kBlockBits;
  const int ux1 = (used.xMax() - 1) >> kBlockBits, uy1 = (used.yMax() - 1) >> kBlockBits;
  for (int by = std::max(by0_ - 1, uy0); by <= std::min(by1 + 1, uy1) && budget > 0; ++by)
    for (int bx = std::max(bx0_ - 1, ux0); bx <= std::min(bx1 + 1, ux1) && budget > 0; ++bx)
      if (bx < bx0_ || bx > bx1 || by < by0_ || by > by1) Get(map, bx, by, budget, go, camera, r);

  const int64_t oldest = frame_ - std::max(1, keepFrames);
  std::erase_if(blocks_, [&](const auto& kv) { return kv.second->lastUsed < oldest; });
  return true;
}

void TileChunkCache::DrawTextures(Renderer2D& r) const {
  // Blocks hold the pictures of different cells, so their order does not matter: the opaque
  // parts go first, each block's texture switching between copying plainly and blending once.
  for (bool opaque : {true, false})
    for (const Block* b : view_)
      if (b && b->hasTexture)
        for (const Block::Part& q : b->parts)
          if (q.opaque == opaque)
            r.DrawTexturePart(b->texture, q.x, q.y, q.w, q.h, originX_ + b->x + q.x, originY_ + b->y + q.y, q.opaque);
}

bool TileChunkCache::Covers(Vec2i cell) const {
  const int bx = (cell.x >> kBlockBits) - bx0_, by = (cell.y >> kBlockBits) - by0_;
  if (bx < 0 || by < 0 || bx >= bw_ || by >= bh_) return false;
  const Block* b = view_[static_cast<size_t>(by * bw_ + bx)];
  return b && b->hasTexture &&
         (b->mask >> (((cell.y & (kBlockSize - 1)) << kBlockBits) | (cell.x & (kBlockSize - 1))) & 1);
}

}  // namespace engine
