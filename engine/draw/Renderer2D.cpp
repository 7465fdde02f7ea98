/*
 * Draws shapes, sprites and text in y-up pixels onto an SDL renderer, either the window's or one
 * over its own surface. An opaque background may be put off as boxes in putOff_; later draws on
 * the target either fill the part they touch (Settle) or, if they replace its pixels, cut it away
 * (Covered). FinishFrame fills what is left and must run before pixels are read or shown. The top
 * of the clip stack becomes SDL's clip through ApplyClip, and targetId_ moves on with each target
 * so that textures and cached answers can tell they are stale.
 */
#include "engine/draw/Renderer2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/ScaledCopies.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "engine/platform/PngWriter.h"
#include "engine/platform/Window.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/TextLayout.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Clamps first, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
Uint8 To8(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Rectangles that do not meet give a size of zero, never a negative one: x 0 to 10 against 20 to
// 30 gives x 20, width 0, which ApplyClip then treats as hiding everything.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Point on a circle; 0 degrees at the top, clockwise (y up).
Vec2 OnCircle(Vec2 c, float r, float degrees) {
  float a = degrees * kPi / 180.0f;
  return {c.x + r * std::sin(a), c.y + r * std::cos(a)};
}

// Larger circles get more segments, between 16 and 160 for a full turn, and a part gets its share:
// radius 10 gives 24, so a quarter of it uses 6.
int Segments(float radius, float sweepDegrees) {
  int full = std::clamp(static_cast<int>(radius * 0.8f) + 16, 16, 160);
  return std::max(1, static_cast<int>(std::ceil(full * std::fabs(sweepDegrees) / 360.0f)));
}

// SDL keeps these values on the texture until they are set again, so a copy must set its own tint
// or it inherits the last one.
void SetTextureTint(SDL_Texture* tex, Color c) {
  SDL_SetTextureColorMod(tex, To8(c.r), To8(c.g), To8(c.b));
  SDL_SetTextureAlphaMod(tex, To8(c.a));
}

// An untinted copy of fully opaque pixels gives the pixels themselves: copied without
// blending, it costs much less on the software renderer.
bool CopiesOpaque(Texture& t, Color tint, const SDL_Rect& src) {
  // The tint is compared after rounding to 8 bits, since that is what SDL receives: 0.999 still
  // counts as white.
  return To8(tint.r) == 255 && To8(tint.g) == 255 && To8(tint.b) == 255 && To8(tint.a) == 255 &&
         t.IsOpaque(src.x, src.y, src.w, src.h);
}

// Blending is switched back on afterwards because the other copies of this texture rely on it
// being the resting state.
void CopyOpaque(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_RenderCopyF(r, tex, &src, &dst);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void CopyDirect(SDL_Renderer* r, Texture& t, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, Color tint,
                int flip) {
  SetTextureTint(tex, tint);
  if (flip)
    SDL_RenderCopyExF(r, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  else if (CopiesOpaque(t, tint, src))
    CopyOpaque(r, tex, src, dst);
  else
    SDL_RenderCopyF(r, tex, &src, &dst);
}

// Where a ray from the centre of the unit square [-1, 1]^2 at `degrees` (0 up, clockwise) leaves it.
Vec2 SquareEdge(float degrees) {
  float a = degrees * kPi / 180.0f;
  float dx = std::sin(a), dy = std::cos(a);
  // Dividing by the larger component pushes the point out to the edge: 45 degrees gives (1, 1) and
  // 90 degrees gives (1, 0). Sine and cosine are never both zero, so `m` is not zero.
  float m = std::max(std::fabs(dx), std::fabs(dy));
  return {dx / m, dy / m};
}

}  // namespace

Renderer2D& Renderer2D::Instance() {
  // Never destroyed: textures freed during static destruction still ask it for the target.
  static Renderer2D* r = new Renderer2D();
  return *r;
}

Renderer2D::~Renderer2D() {
  // The window's renderer belongs to the window; only an offscreen target is ours to free,
  // and SDL may already be shut down at exit, so nothing is freed here.
}

// Returns at once when the window's renderer is already in use, so it can run every frame. If the
// window has no renderer, a target taken from it is let go, while an offscreen target stays.
bool Renderer2D::UseWindow() {
  SDL_Renderer* r = Window::sdlRenderer();
  if (!r) {
    if (renderer_ && !ownsRenderer_) ReleaseTarget();
    return false;
  }
  if (r == renderer_ && !ownsRenderer_) return true;
  ReleaseTarget();
  renderer_ = r;
  ownsRenderer_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ++targetId_;
  return true;
}

bool Renderer2D::CreateOffscreen(int w, int h) {
  // The old target goes before the size is checked, so a refused or failed call leaves no target
  // at all.
  ReleaseTarget();
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    Log::Error("Offscreen target of {} x {} pixels refused", w, h);
    return false;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    Log::Error("Cannot create an offscreen surface: {}", SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Log::Error("Cannot create the software renderer: {}", SDL_GetError());
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return false;
  }
  ownsRenderer_ = true;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ++targetId_;
  putOff_.clear();
  clips_.clear();
  clipEmpty_ = false;
  return true;
}

void Renderer2D::ReleaseTarget() {
  // Kept copies go first: a RenderTexture frees its SDL texture only while the renderer is there
  // and targetId_ still matches.
  if (copies_) copies_->Clear();
  putOff_.clear();
  // The software renderer draws into the surface, so it has to be destroyed before the surface is
  // freed.
  if (renderer_ && ownsRenderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = nullptr;
  ownsRenderer_ = false;
  clips_.clear();
  savedClips_.clear();
  clipEmpty_ = false;
  sdlClip_ = false;
  textureH_ = 0;
  drawCount_ = 0;
  ++targetId_;
}

// Without any target the headless size answers, so views can be laid out before there is something
// to draw on.
int Renderer2D::width() const {
  if (surface_) return surface_->w;
  if (renderer_) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
  }
  return headlessW_;
}

int Renderer2D::height() const {
  if (surface_) return surface_->h;
  if (renderer_) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
  }
  return headlessH_;
}

void Renderer2D::SetHeadlessSize(int w, int h) {
  headlessW_ = std::max(1, w);
  // At least one pixel, so the size can be divided by.
  headlessH_ = std::max(1, h);
}

bool Renderer2D::SavePng(const std::string& path) const {
  if (!surface_) {
    Log::Error("Cannot save \"{}\": there is no offscreen target", path);
    return false;
  }
  // A background still put off is not in the surface yet and would be absent from the saved
  // picture.
  const_cast<Renderer2D*>(this)->FinishFrame();
  std::string error;
  SDL_LockSurface(surface_);
  const bool ok = PngWriter::Write(path, surface_->w, surface_->h, surface_->pixels, surface_->pitch, &error);
  SDL_UnlockSurface(surface_);
  if (!ok) Log::Error("Cannot save \"{}\": {}", path, error);
  return ok;
}

Color Renderer2D::ReadPixel(int x, int y) const {
  if (!renderer_ || x < 0 || y < 0 || x >= width() || y >= height()) return Color::Clear();
  if (!putOff_.empty()) const_cast<Renderer2D*>(this)->FinishFrame();
  Uint32 px = 0;
  // Rows in memory run from the top while y runs from the bottom: in a target 600 high, y 0 is row
  // 599.
  int row = height() - 1 - y;
  if (surface_) {
    SDL_LockSurface(surface_);
    px = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4);
    SDL_UnlockSurface(surface_);
  } else {
    SDL_Rect r{x, row, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return Color::Clear();
  }
  // The pixel is packed as alpha, red, green, blue from the high byte down, so alpha comes from
  // the top 8 bits.
  return Color::FromRgba8((px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff, (px >> 24) & 0xff);
}

// Settles what the previous frame still owes, then resets the clips, so a push without its pop
// cannot reach into this frame. The pixels themselves stay; clearing is up to the caller.
void Renderer2D::BeginFrame() {
  FinishFrame();
  clips_.clear();
  clipEmpty_ = false;
  sdlClip_ = false;
  drawCount_ = 0;
  if (copies_) copies_->NextFrame();
  if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer2D::Clear(Color c) {
  if (!renderer_) return;
  // Clear ignores the clip and blending: the whole target becomes `c`.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_RenderClear(renderer_);
  // Every pixel of the target was just replaced, so fills still owed are void. While drawing into
  // a texture only that texture was cleared, and the target's fills remain due.
  if (textureH_ == 0) putOff_.clear();
  ApplyClip();
  ++drawCount_;
}

void Renderer2D::Present() {
  FinishFrame();
  // An offscreen target has nothing to show; its pixels are read from the surface.
  if (renderer_ && !ownsRenderer_) SDL_RenderPresent(renderer_);
}

bool Renderer2D::CanDraw(Color c) const { return renderer_ && !clipEmpty_ && c.a > 0.0f; }

void Renderer2D::FillRect(const Rect& r, Color c) {
  if (!CanDraw(c) || r.w <= 0 || r.h <= 0) return;
  SDL_Color s = ToSdl(c);
  SDL_FRect f{r.x, FlipY(r.y + r.h), r.w, r.h};
  // Where SDL's software renderer fills: edges cut to whole pixels, at least one pixel.
  const int fx = static_cast<int>(f.x), fy = static_cast<int>(f.y);
  const int fw = std::max(static_cast<int>(f.w), 1), fh = std::max(static_cast<int>(f.h), 1);
  // An opaque fill replaces the pixels, so a put-off background below it need not be drawn. A
  // see-through one blends with that background, which must be there first.
  if (s.a == 255)
    Covered(fx, fy, fw, fh);
  else
    Settle(fx, fy, fw, fh);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  // Blending a fully opaque colour gives the colour itself; a plain fill is much cheaper.
  if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(renderer_, &f);
  if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ++drawCount_;
}

void Renderer2D::DrawRect(const Rect& r, Color c, float t) {
  if (!CanDraw(c) || r.w <= 0 || r.h <= 0) return;
  // Capped at half the shorter side so that opposite strips cannot overlap: a 10 x 4 rectangle
  // with thickness 5 uses 2, and its side strips get height 0, which FillRect skips.
  t = std::clamp(t, 0.0f, std::min(r.w, r.h) * 0.5f);
  if (t <= 0) return;
  FillRect({r.x, r.y, r.w, t}, c);
  FillRect({r.x, r.y + r.h - t, r.w, t}, c);
  // The side strips stop short of the top and bottom ones; overlapping corners would be blended
  // twice and show darker in a see-through colour.
  FillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
  FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void Renderer2D::DrawLine(Vec2 a, Vec2 b, Color c, float thickness) {
  if (!CanDraw(c)) return;
  if (thickness <= 1.0f) {
    SDL_Color s = ToSdl(c);
    const float y0 = FlipY(a.y), y1 = FlipY(b.y);
    // The box has spare pixels around the line for SDL's rounding: x from 2.3 to 5.1 starts at 1
    // and is 6 wide.
    const int lx = static_cast<int>(std::floor(std::min(a.x, b.x))) - 1, ly = static_cast<int>(std::floor(std::min(y0, y1))) - 1;
    Settle(lx, ly, static_cast<int>(std::ceil(std::fabs(a.x - b.x))) + 3, static_cast<int>(std::ceil(std::fabs(y0 - y1))) + 3);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderDrawLineF(renderer_, a.x, y0, b.x, y1);
    ++drawCount_;
    return;
  }
  Vec2 d = (b - a).Normalized();
  // Two equal points have no direction, so there is no normal along which to widen the line.
  if (d == Vec2{}) return;
  // The normal is half the thickness long, for one step to each side: a line along x with
  // thickness 4 gives (0, 2).
  Vec2 n{-d.y * thickness * 0.5f, d.x * thickness * 0.5f};
  FillPolygon({a + n, b + n, b - n, a - n}, c);
}

void Renderer2D::FillPolygon(const std::vector<Vec2>& pts, Color c) {
  if (!CanDraw(c) || pts.size() < 3) return;
  SDL_Color s = ToSdl(c);
  std::vector<SDL_Vertex> v(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) v[i] = {{pts[i].x, FlipY(pts[i].y)}, s, {0, 0}};
  std::vector<int> idx;
  idx.reserve((pts.size() - 2) * 3);
  // A fan of triangles from the first point, which fits convex polygons: 5 points give 3 triangles
  // and 9 indices.
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  Geometry(nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Renderer2D::FillCircle(Vec2 centre, float radius, Color c) { FillArc(centre, radius, 0.0f, 0.0f, 360.0f, c); }

void Renderer2D::DrawRing(Vec2 centre, float outerRadius, float innerRadius, Color c) {
  FillArc(centre, outerRadius, innerRadius, 0.0f, 360.0f, c);
}

void Renderer2D::FillArc(Vec2 centre, float outer, float inner, float start, float sweep, Color c) {
  if (!CanDraw(c) || outer <= 0 || sweep == 0 || !std::isfinite(sweep) || !std::isfinite(start)) return;
  // More than a full turn would lay segments over each other and blend them twice. A negative
  // sweep is allowed and runs counter-clockwise.
  sweep = std::clamp(sweep, -360.0f, 360.0f);
  inner = std::clamp(inner, 0.0f, outer);
  if (inner >= outer) return;
  int n = Segments(outer, sweep);
  SDL_Color s = ToSdl(c);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  auto vert = [&](Vec2 p) { v.push_back({{p.x, FlipY(p.y)}, s, {0, 0}}); };
  // A full disc is a fan with the centre as vertex 0 and the rim as vertices 1 to n + 1; the last
  // rim point closes the arc, hence one more than there are segments.
  if (inner <= 0) {
    vert(centre);
    for (int i = 0; i <= n; ++i) vert(OnCircle(centre, outer, start + sweep * i / n));
    for (int i = 1; i <= n; ++i) {
      idx.push_back(0);
      idx.push_back(i);
      idx.push_back(i + 1);
    }
  } else {
    for (int i = 0; i <= n; ++i) {
      float a = start + sweep * i / n;
      vert(OnCircle(centre, outer, a));
      vert(OnCircle(centre, inner, a));
    }
    // Outer points have even indices and inner ones odd, so each segment is a quad of two
    // triangles; the first uses 0, 2, 1 and 1, 2, 3.
    for (int i = 0; i < n; ++i) {
      int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * i + 2, i1 = 2 * i + 3;
      idx.insert(idx.end(), {o0, o1, i0, i0, o1, i1});
    }
  }
  Geometry(nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Renderer2D::DrawSprite(const Sprite& s, const Rect& dest, Color tint, bool flipX, bool flipY) {
  if (!CanDraw(tint) || dest.w <= 0 || dest.h <= 0 || !s.texture) return;
  SDL_Rect src{static_cast<int>(s.rect.x), static_cast<int>(s.rect.y), static_cast<int>(s.rect.w),
               static_cast<int>(s.rect.h)};
  // SDL wants the top edge, which in y-up coordinates is the bottom edge plus the height.
  SDL_FRect dst{dest.x, FlipY(dest.y + dest.h), dest.w, dest.h};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  Copy(*s.texture, src, dst, tint, flip);
}

// The shared way for whole sprites and slices: settle or void the put-off background, try a kept
// scaled copy, and fall back to a direct copy. The background comes first because both ways draw
// on top of it.
void Renderer2D::Copy(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Color tint, int flip) {
  SDL_Texture* tex = t.Get();
  if (!tex) return;
  if (!putOff_.empty()) {
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y), w = static_cast<int>(dst.w),
              h = static_cast<int>(dst.h);
    // An untinted copy of opaque pixels replaces what lies under it (plain or kept, each copies
    // every pixel of its box); anything else is drawn over the fill.
    if (!flip && CopiesOpaque(t, tint, src))
      Covered(x, y, w, h);
    else
      Settle(x - 1, y - 1, w + 2, h + 2);
  }
  if (!CopyKept(t, src, dst, tint, flip)) CopyDirect(renderer_, t, tex, src, dst, tint, flip);
  ++drawCount_;
}

// Draws through a cached picture already scaled to the wanted size. Returns false, having drawn
// nothing on the target, wherever that could differ from a direct copy or would gain nothing, and
// Copy then draws directly.
bool Renderer2D::CopyKept(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Color tint, int flip) {
  // Making a copy switches SDL's render target, which cannot be nested inside drawing into another
  // texture.
  if (!keepScaledCopies_ || textureH_ > 0 || !drawsIntoTextures()) return false;
  // Where SDL's software renderer puts the copy: every edge cut to whole pixels.
  const SDL_Rect box{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  // An unscaled picture has no scaling to save.
  if (box.w <= 0 || box.h <= 0 || (box.w == src.w && box.h == src.h)) return false;
  // A copy reaching past the target SDL scales whole into a scratch surface first and then cuts,
  // as a kept copy is cut. One cut by the clip alone it scales from the cut part of the source,
  // which can pick other source pixels: that one is drawn directly.
  const bool onTarget = box.x >= 0 && box.y >= 0 && box.x + box.w <= width() && box.y + box.h <= height();
  if (onTarget && !InsideClip(box.x, box.y, box.w, box.h)) return false;
  const SDL_Color c = ToSdl(tint);
  const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  // The key starts with tint 0, the mark of an untinted copy, so a single such copy serves every
  // tint that is applied while drawing.
  ScaledCopies::Key key{t.id(), t.generation(), src.x, src.y, src.w, src.h, box.w, box.h, 0, static_cast<uint8_t>(flip)};
  // Pixels fully opaque or fully clear, drawn opaque, come out the same whether blended onto
  // the target or into a clear texture copied on afterwards: the tint goes into the copy.
  // A picture with a few see-through pixels (a shadow under a tree) keeps a hole around them
  // in its copy, and that part is scaled as it is drawn: scaled by a whole factor, a part of
  // the source lands on exactly the pixels it lands on in the whole copy.
  // Otherwise the copy is made untinted and tinted as it is drawn, which blends it by the same
  // arithmetic as the scaled copy (SDL's tinted blits share it); an untinted see-through
  // picture would be blended by other arithmetic, so it is drawn directly.
  int hx = 0, hy = 0, hw = 0, hh = 0;
  bool baked = c.a == 255 && t.IsCutout(src.x, src.y, src.w, src.h);
  // Whole scale factors only: 16 pixels drawn 48 wide give 3 and pass the test below, while 50
  // wide also gives 3 but 3 * 16 is not 50, so it fails.
  const int kx = box.w / src.w, ky = box.h / src.h;
  if (!baked && c.a == 255 && !flip && onTarget && kx * src.w == box.w && ky * src.h == box.h) {
    t.SeeThroughBox(src.x, src.y, src.w, src.h, hx, hy, hw, hh);
    // The see-through box is scaled again at each draw, so it may take up at most half of the
    // picture: for 16 x 16 pixels a box of 8 x 16 still qualifies.
    baked = hw > 0 && hh > 0 && 2 * hw * hh <= src.w * src.h;
  }
  // A baked copy depends on its tint, so the tint joins the key. Its alpha is 255 here, so the
  // packed value can never be the 0 of untinted copies.
  if (baked)
    key.tint = static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
  else if (flip || white)
    return false;
  if (!copies_) copies_ = std::make_unique<ScaledCopies>();
  SDL_Texture* tex = t.Get();
  const bool holed = baked && hw > 0;
  // The see-through box in pixels of the scaled copy: a box at (4, 2) of 3 x 1 with factor 3 lies
  // at (12, 6) and measures 9 x 3.
  const SDL_Rect hole{hx * kx, hy * ky, hw * kx, hh * ky};
  const bool opaque = baked && t.IsOpaque(src.x, src.y, src.w, src.h);
  const RenderTexture* kept = copies_->Find(key, opaque, *this, [&] {
    // Drawn from the texture's origin with the same unrounded size, which SDL cuts to whole pixels
    // as it was cut for `box`.
    const SDL_FRect at{0.0f, 0.0f, dst.w, dst.h};
    if (baked) {
      CopyDirect(renderer_, t, tex, src, at, tint, flip);
    } else {
      SetTextureTint(tex, Color::White());
      CopyOpaque(renderer_, tex, src, at);
    }
    if (holed) {
      // With blending on, a clear colour would change nothing, so the hole is written with
      // blending off.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderFillRect(renderer_, &hole);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
  });
  // With no usable copy, nothing has reached the target yet and the caller can still draw
  // directly.
  SDL_Texture* kt = kept ? kept->sdlTexture() : nullptr;
  if (!kt) return false;
  // A baked copy carries its tint already; tinting it here would apply it twice.
  if (!baked) SetTextureTint(kt, tint);
  SDL_RenderCopy(renderer_, kt, nullptr, &box);
  if (holed) {
    const SDL_Rect part{src.x + hx, src.y + hy, hw, hh};
    const SDL_Rect at{box.x + hole.x, box.y + hole.y, hole.w, hole.h};
    // Set again because the source texture has this tint only if the copy was made just now; a
    // copy found in the cache left the source untouched.
    SetTextureTint(tex, tint);
    SDL_RenderCopy(renderer_, tex, &part, &at);
  }
  return true;
}

// Without an SDL clip everything counts as inside. The right and lower edges are exclusive, so a
// box that ends exactly at them still fits.
bool Renderer2D::InsideClip(int x, int y, int w, int h) const {
  return !sdlClip_ || (x >= clipX0_ && y >= clipY0_ && x + w <= clipX1_ && y + h <= clipY1_);
}

// Remembers an opaque background instead of filling it, so parts hidden by later opaque draws are
// never painted. Anything else, such as a see-through colour or a target that is not the software
// renderer, goes to FillRect at once.
void Renderer2D::FillBackground(const Rect& r, Color c) {
  const SDL_Color s = ToSdl(c);
  if (!putOffBackground_ || s.a != 255 || textureH_ > 0 || !CanDraw(c) || r.w <= 0 || r.h <= 0 ||
      !drawsIntoTextures()) {
    FillRect(r, c);
    return;
  }
  // All put-off boxes share one colour, so those of an earlier background must be filled before it
  // changes.
  FinishFrame();
  const SDL_FRect f{r.x, FlipY(r.y + r.h), r.w, r.h};
  int x0 = static_cast<int>(f.x), y0 = static_cast<int>(f.y);
  int x1 = x0 + std::max(static_cast<int>(f.w), 1), y1 = y0 + std::max(static_cast<int>(f.h), 1);
  // The clip is applied now because it may be another one by the time the box is filled. The
  // limits of the target follow, as a clip can reach beyond them.
  x0 = std::max(x0, sdlClip_ ? clipX0_ : 0), y0 = std::max(y0, sdlClip_ ? clipY0_ : 0);
  x1 = std::min(x1, sdlClip_ ? clipX1_ : width()), y1 = std::min(y1, sdlClip_ ? clipY1_ : height());
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width()), y1 = std::min(y1, height());
  if (x1 > x0 && y1 > y0) putOff_.push_back({x0, y0, x1 - x0, y1 - y0});
  putOffColor_ = static_cast<uint32_t>(s.r) << 24 | static_cast<uint32_t>(s.g) << 16 | static_cast<uint32_t>(s.b) << 8 | 255u;
  ++drawCount_;
}

// A box large enough for any target, from about -537 million to +537 million; the quarter and half
// limits keep x + w from overflowing. While a texture is being drawn, Settle returns early and the
// boxes stay.
void Renderer2D::FinishFrame() { Settle(INT_MIN / 4, INT_MIN / 4, INT_MAX / 2, INT_MAX / 2); }

void Renderer2D::SetPutOffBackground(bool on) {
  // Boxes already put off are filled before the switch, so turning it off leaves nothing waiting.
  FinishFrame();
  putOffBackground_ = on;
}

namespace {

// `box` less `cut`, as up to four boxes around the hole, appended to `out`.
template <typename Box>
void Subtract(const Box& box, int cx0, int cy0, int cx1, int cy1, std::vector<Box>& out) {
  const int x0 = box.x, y0 = box.y, x1 = box.x + box.w, y1 = box.y + box.h;
  // The cut must overlap the box, which both callers check first. A 10 x 10 box less x 2 to 5, y 3
  // to 6 leaves strips of 10 x 3 and 10 x 4 and sides of 2 x 3 and 5 x 3: 91 pixels, none of them
  // twice.
  if (cy0 > y0) out.push_back({x0, y0, x1 - x0, cy0 - y0});
  if (cy1 < y1) out.push_back({x0, cy1, x1 - x0, y1 - cy1});
  const int my0 = std::max(y0, cy0), my1 = std::min(y1, cy1);
  if (cx0 > x0) out.push_back({x0, my0, cx0 - x0, my1 - my0});
  if (cx1 < x1) out.push_back({cx1, my0, x1 - cx1, my1 - my0});
}

}  // namespace

// Fills the put-off background inside the given box and keeps the rest waiting. To be called
// before drawing something that blends with it or leaves some of its pixels open.
void Renderer2D::Settle(int x, int y, int w, int h) {
  // Drawing into a texture does not touch the target, so its background can go on waiting.
  if (putOff_.empty() || textureH_ > 0 || w <= 0 || h <= 0) return;
  std::vector<PixelBox> left;
  bool filled = false;
  for (const PixelBox& b : putOff_) {
    const int ix0 = std::max(b.x, x), iy0 = std::max(b.y, y);
    const int ix1 = std::min(b.x + b.w, x + w), iy1 = std::min(b.y + b.h, y + h);
    if (ix1 <= ix0 || iy1 <= iy0) {
      left.push_back(b);
      continue;
    }
    // The SDL state is changed at the first overlap only, so a call that meets no box costs no SDL
    // calls.
    if (!filled) {
      // The fill was clipped when it was asked for; it is made unclipped now.
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(putOffColor_ >> 24), static_cast<Uint8>(putOffColor_ >> 16),
                             static_cast<Uint8>(putOffColor_ >> 8), 255);
      filled = true;
    }
    const SDL_Rect part{ix0, iy0, ix1 - ix0, iy1 - iy0};
    SDL_RenderFillRect(renderer_, &part);
    Subtract(b, ix0, iy0, ix1, iy1, left);
  }
  putOff_ = std::move(left);
  // Blending and clip are put back but the draw colour is not, so callers set their colour after
  // this call.
  if (filled) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ApplyClip();
  }
}

// Drops the put-off background under a box without painting it. The caller must then replace every
// pixel of that box the clip lets through, or the missing background would show.
void Renderer2D::Covered(int x, int y, int w, int h) {
  if (putOff_.empty() || textureH_ > 0 || w <= 0 || h <= 0) return;
  // Only what the clip lets through is covered.
  int x0 = x, y0 = y, x1 = x + w, y1 = y + h;
  if (sdlClip_) x0 = std::max(x0, clipX0_), y0 = std::max(y0, clipY0_), x1 = std::min(x1, clipX1_), y1 = std::min(y1, clipY1_);
  // Entirely clipped away: the coming draw hides nothing, so the background stays due.
  if (x1 <= x0 || y1 <= y0) return;
  std::vector<PixelBox> left;
  for (const PixelBox& b : putOff_) {
    const int ix0 = std::max(b.x, x0), iy0 = std::max(b.y, y0);
    const int ix1 = std::min(b.x + b.w, x1), iy1 = std::min(b.y + b.h, y1);
    if (ix1 <= ix0 || iy1 <= iy0)
      left.push_back(b);
    else
      Subtract(b, ix0, iy0, ix1, iy1, left);
  }
  putOff_ = std::move(left);
  // Many small pieces cost more to keep than to fill.
  if (putOff_.size() > 64) FinishFrame();
}

void Renderer2D::SetKeepScaledCopies(bool on) {
  keepScaledCopies_ = on;
  // Frees the copies at once; a copy made before the switch is not found again later.
  if (!on && copies_) copies_->Clear();
}

int Renderer2D::keptCopyCount() const { return copies_ ? copies_->count() : 0; }

// Draws a sprite onto any four corners, given as bottom left, bottom right, top right, top left.
// It goes through triangles, so it serves rotated sprites that DrawSprite cannot place.
void Renderer2D::DrawSpriteQuad(const Sprite& s, const Vec2 corners[4], Color tint, bool flipX, bool flipY) {
  if (!CanDraw(tint) || !s.texture) return;
  SDL_Texture* tex = s.texture->Get();
  if (!tex) return;
  float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
  // Texture coordinates are fractions of the whole texture: a sprite at x 16 and 16 wide in a
  // texture 64 wide runs from 0.25 to 0.5.
  float u0 = s.rect.x / tw, u1 = (s.rect.x + s.rect.w) / tw;
  float vTop = s.rect.y / th, vBottom = (s.rect.y + s.rect.h) / th;
  // Mirroring swaps the texture coordinates and leaves the corners where they are.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(vTop, vBottom);
  SDL_Color c = ToSdl(tint);
  SDL_Vertex v[4] = {
      {{corners[0].x, FlipY(corners[0].y)}, c, {u0, vBottom}},
      {{corners[1].x, FlipY(corners[1].y)}, c, {u1, vBottom}},
      {{corners[2].x, FlipY(corners[2].y)}, c, {u1, vTop}},
      {{corners[3].x, FlipY(corners[3].y)}, c, {u0, vTop}},
  };
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  Geometry(tex, v, 4, idx, 6);
}

// Cuts the sprite into a 3 x 3 grid: corners keep their scaled border size, edges stretch along
// one axis and the middle along both. A sprite without a border is stretched whole.
void Renderer2D::DrawSliced(const Sprite& s, const Rect& dest, Color tint, float borderScale, bool fillCenter) {
  if (!CanDraw(tint) || dest.w <= 0 || dest.h <= 0 || !s.texture) return;
  if (!s.hasBorder()) {
    DrawSprite(s, dest, tint);
    return;
  }
  borderScale = std::max(0.0f, borderScale);
  float l = s.border.x * borderScale, b = s.border.y * borderScale;
  float r = s.border.w * borderScale, t = s.border.h * borderScale;
  // Borders that do not fit shrink by one common factor: 6 left and 2 right in a width of 4 become
  // 3 and 1. The middle column is then 0 wide and is skipped below.
  if (l + r > dest.w && l + r > 0) {
    float k = dest.w / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > dest.h && b + t > 0) {
    float k = dest.h / (b + t);
    b *= k;
    t *= k;
  }
  // Source columns and rows in texture pixels (rows top to bottom).
  const float sx[4] = {s.rect.x, s.rect.x + s.border.x, s.rect.x + s.rect.w - s.border.w, s.rect.x + s.rect.w};
  // Texture rows run downwards, so the top border (h) is used before the bottom one (y).
  const float sy[4] = {s.rect.y, s.rect.y + s.border.h, s.rect.y + s.rect.h - s.border.y, s.rect.y + s.rect.h};
  // Destination columns and rows in target pixels (rows top to bottom, SDL's y).
  float top = FlipY(dest.y + dest.h);
  const float dx[4] = {dest.x, dest.x + l, dest.x + dest.w - r, dest.x + dest.w};
  const float dy[4] = {top, top + t, top + dest.h - b, top + dest.h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      float w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
      // Leaves out empty parts, such as the sides of a sprite that has borders on top and bottom
      // only.
      if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) continue;
      SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]), static_cast<int>(sw), static_cast<int>(sh)};
      SDL_FRect dst{dx[col], dy[row], w, h};
      Copy(*s.texture, src, dst, tint, 0);
    }
  }
}

// Shows the given share of a sprite. Straight fills cut source and destination by the same
// fraction so the picture does not stretch; radial fills draw a sector around the centre.
void Renderer2D::DrawFilled(const Sprite& s, const Rect& dest, Color tint, FillMethod method, int origin, float amount,
                            bool clockwise) {
  // Clamping lets a NaN through, so it is turned away here.
  if (!std::isfinite(amount)) return;
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (!CanDraw(tint) || dest.w <= 0 || dest.h <= 0 || !s.texture || amount <= 0) return;
  if (amount >= 1.0f) {
    DrawSprite(s, dest, tint);
    return;
  }
  SDL_Texture* tex = s.texture->Get();
  if (!tex) return;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    SetTextureTint(tex, tint);
    SDL_FRect src{s.rect.x, s.rect.y, s.rect.w, s.rect.h};
    SDL_FRect dst{dest.x, FlipY(dest.y + dest.h), dest.w, dest.h};
    if (method == FillMethod::Horizontal) {
      float cut = 1.0f - amount;
      // Filling from the right keeps the right part: at 0.3 and a width of 100, both start 70
      // percent in and the drawn part is 30 wide.
      if (origin == FillOrigin::Right) {
        src.x += s.rect.w * cut;
        dst.x += dest.w * cut;
      }
      src.w *= amount;
      dst.w *= amount;
    } else {
      float cut = 1.0f - amount;
      if (origin != FillOrigin::Top) {  // from the bottom: keep the lower part
        src.y += s.rect.h * cut;
        dst.y += dest.h * cut;
      }
      src.h *= amount;
      dst.h *= amount;
    }
    // Fractional source rows are rounded by SDL; geometry keeps exact texture coordinates.
    float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
    SDL_Color c = ToSdl(tint);
    SDL_Vertex v[4] = {
        {{dst.x, dst.y}, c, {src.x / tw, src.y / th}},
        {{dst.x + dst.w, dst.y}, c, {(src.x + src.w) / tw, src.y / th}},
        {{dst.x + dst.w, dst.y + dst.h}, c, {(src.x + src.w) / tw, (src.y + src.h) / th}},
        {{dst.x, dst.y + dst.h}, c, {src.x / tw, (src.y + src.h) / th}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Geometry(tex, v, 4, idx, 6);
    return;
  }
  // Radial: a sector of the unit square around the centre, mapped onto dest and the sprite.
  float startDeg = 180.0f;
  // An origin without a case of its own starts at 180 degrees, the bottom.
  switch (origin) {
    case FillOrigin::RadialRight: startDeg = 90.0f; break;
    case FillOrigin::RadialTop: startDeg = 0.0f; break;
    case FillOrigin::RadialLeft: startDeg = 270.0f; break;
    default: startDeg = 180.0f; break;
  }
  float sweep = 360.0f * amount * (clockwise ? 1.0f : -1.0f);
  std::vector<float> angles{startDeg};
  const float cornersDeg[4] = {45.0f, 135.0f, 225.0f, 315.0f};
  // Corners of the square strictly inside the sweep, in sweep order.
  std::vector<std::pair<float, float>> rels;
  for (float cdeg : cornersDeg) {
    // How far along the sweep the corner lies. Adding 720 keeps fmod's argument positive:
    // clockwise from 270, the corner at 45 gives 495, so 135 degrees.
    float rel = clockwise ? std::fmod(cdeg - startDeg + 720.0f, 360.0f) : std::fmod(startDeg - cdeg + 720.0f, 360.0f);
    // Corners at either end are left out, since the start and end points stand there already. At
    // 0.25 clockwise from the top only the corner at 45 lies inside, giving the outline (0, 1),
    // (1, 1), (1, 0) around the centre.
    if (rel > 0 && rel < std::fabs(sweep)) rels.push_back({rel, cdeg});
  }
  // The fan needs its points in sweep order, while the corners were tested in a fixed order.
  std::sort(rels.begin(), rels.end());
  for (auto& [rel, cdeg] : rels) angles.push_back(cdeg);
  angles.push_back(startDeg + sweep);

  float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
  SDL_Color c = ToSdl(tint);
  // Maps a point of the unit square to target and texture alike, so the picture stays in place as
  // the sector grows. Texture rows run downwards, hence 1 - fy.
  auto vert = [&](Vec2 unit) {
    float fx = (unit.x + 1.0f) * 0.5f, fy = (unit.y + 1.0f) * 0.5f;  // 0..1 from bottom-left
    float px = dest.x + dest.w * fx, py = dest.y + dest.h * fy;
    float u = (s.rect.x + s.rect.w * fx) / tw, vv = (s.rect.y + s.rect.h * (1.0f - fy)) / th;
    return SDL_Vertex{{px, FlipY(py)}, c, {u, vv}};
  };
  std::vector<SDL_Vertex> v{vert({0, 0})};
  for (float a : angles) v.push_back(vert(SquareEdge(a)));
  std::vector<int> idx;
  // A fan from the centre, which can see the whole outline, so it also holds for sectors of more
  // than half a turn.
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  Geometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

bool Renderer2D::drawsIntoTextures() const {
  if (!renderer_) return false;
  // The answer is cached per target id, since it is asked for with nearly every sprite. Only a
  // software renderer with target textures passes; with others the kept copies and put-off
  // backgrounds stay out of use.
  if (texturesCheckedFor_ != targetId_) {
    SDL_RendererInfo info{};
    drawsIntoTextures_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                         (info.flags & SDL_RENDERER_TARGETTEXTURE);
    texturesCheckedFor_ = targetId_;
  }
  return drawsIntoTextures_;
}

bool Renderer2D::BeginTextureDrawing(RenderTexture& t) {
  // textureH_ doubles as the mark that a texture is being drawn, so a second call before
  // EndTextureDrawing is refused.
  if (!renderer_ || textureH_ > 0 || !t.ready()) return false;
  if (SDL_SetRenderTarget(renderer_, t.sdlTexture()) != 0) return false;
  // The target's clips mean nothing inside the texture. They are set aside and come back in
  // EndTextureDrawing.
  savedClips_ = std::move(clips_);
  clips_.clear();
  clipEmpty_ = false;
  textureH_ = t.height();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void Renderer2D::EndTextureDrawing() {
  if (!renderer_ || textureH_ == 0) return;
  // The SDL target is switched back first, because ApplyClip sets the clip on whichever target is
  // current.
  SDL_SetRenderTarget(renderer_, nullptr);
  textureH_ = 0;
  clips_ = std::move(savedClips_);
  savedClips_.clear();
  ApplyClip();
}

// Copies at the texture's own size. An opaque texture voids the put-off background under it;
// another one needs it painted first.
void Renderer2D::DrawTexture(const RenderTexture& t, int x, int y) {
  SDL_Texture* tex = t.sdlTexture();
  if (!renderer_ || clipEmpty_ || !tex) return;
  SDL_Rect dst{x, static_cast<int>(FlipY(static_cast<float>(y + t.height()))), t.width(), t.height()};
  if (t.opaque())
    Covered(dst.x, dst.y, dst.w, dst.h);
  else
    Settle(dst.x, dst.y, dst.w, dst.h);
  SDL_RenderCopy(renderer_, tex, nullptr, &dst);
  ++drawCount_;
}

void Renderer2D::DrawTexturePart(const RenderTexture& t, int sx, int sy, int w, int h, int x, int y, bool opaque) {
  SDL_Texture* tex = t.sdlTexture();
  if (!renderer_ || clipEmpty_ || !tex || w <= 0 || h <= 0) return;
  // `sy` counts from the bottom of the texture while SDL counts from the top: in a texture 100
  // high, sy 10 with h 20 starts at row 70.
  const SDL_Rect src{sx, t.height() - sy - h, w, h};
  const SDL_Rect dst{x, static_cast<int>(FlipY(static_cast<float>(y + h))), w, h};
  if (opaque)
    Covered(dst.x, dst.y, dst.w, dst.h);
  else
    Settle(dst.x, dst.y, dst.w, dst.h);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &mode);
  const SDL_BlendMode want = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  // The mode is stored on the texture and stays after this call, so it is set only when the part
  // needs the other one.
  if (mode != want) SDL_SetTextureBlendMode(tex, want);
  SDL_RenderCopy(renderer_, tex, &src, &dst);
  ++drawCount_;
}

void Renderer2D::PushClip(const Rect& r) {
  // A nested clip can only narrow the one around it.
  Rect c = clips_.empty() ? r : Intersect(clips_.back(), r);
  clips_.push_back(c);
  ApplyClip();
}

void Renderer2D::PopClip() {
  // A pop too many is harmless: the stack stays empty and the whole target remains open.
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

Rect Renderer2D::currentClip() const {
  if (clips_.empty()) return {0, 0, static_cast<float>(width()), static_cast<float>(height())};
  return clips_.back();
}

void Renderer2D::ApplyClip() {
  clipEmpty_ = false;
  sdlClip_ = false;
  if (clips_.empty()) {
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  // Whole pixels, rounding inward is not wanted: a 0.5 px rim would flicker, so round edges.
  int x0 = static_cast<int>(std::lround(c.x)), x1 = static_cast<int>(std::lround(c.x + c.w));
  int y0 = static_cast<int>(std::lround(FlipY(c.y + c.h))), y1 = static_cast<int>(std::lround(FlipY(c.y)));
  if (x1 <= x0 || y1 <= y0) {
    // SDL reads a zero-sized clip as "no clip"; an empty clip must hide everything instead.
    clipEmpty_ = true;
    return;
  }
  if (renderer_) {
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &r);
  }
  // The rounded edges are kept for InsideClip, Covered and FillBackground. They hold only while
  // sdlClip_ is set; otherwise they are left over from an earlier clip.
  sdlClip_ = true;
  clipX0_ = x0;
  clipY0_ = y0;
  clipX1_ = x1;
  clipY1_ = y1;
}

// All triangle drawing ends here. Vertices must already be in SDL's y-down coordinates, and a null
// texture gives plain coloured shapes.
void Renderer2D::Geometry(const void* texture, const void* vertices, int count, const int* indices, int indexCount) {
  if (!renderer_ || clipEmpty_) return;
  // Triangles rarely fill their bounding box, so the put-off background beneath is settled, never
  // treated as covered.
  if (!putOff_.empty() && count > 0) {
    const SDL_Vertex* v = static_cast<const SDL_Vertex*>(vertices);
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
      x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
      y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    // Spare pixels on each side allow for rounding: x from 2.2 to 7.5 settles from 1 up to 10.
    const int bx = static_cast<int>(std::floor(x0)) - 1, by = static_cast<int>(std::floor(y0)) - 1;
    Settle(bx, by, static_cast<int>(std::ceil(x1)) + 2 - bx, static_cast<int>(std::ceil(y1)) + 2 - by);
  }
  SDL_RenderGeometry(renderer_, static_cast<SDL_Texture*>(const_cast<void*>(texture)),
                     static_cast<const SDL_Vertex*>(vertices), count, indices, indexCount);
  ++drawCount_;
}

void Renderer2D::DrawText(std::string_view text, const Rect& box, const TextSettings& settings, Color tint) {
  if (!renderer_ || clipEmpty_ || text.empty()) return;
  TextLayout layout = TextLayout::Build(text, settings, {box.w, box.h});
  DrawText(layout, box, tint);
}

// Glyphs in a row from one font are gathered and drawn in a single Geometry call. A change of font
// or an icon ends the batch, which keeps the drawing order of the layout.
void Renderer2D::DrawText(const TextLayout& layout, const Rect& box, Color tint) {
  if (!renderer_ || clipEmpty_ || layout.glyphs().empty() || tint.a <= 0) return;
  const float left = box.x, top = FlipY(box.y + box.h);
  const auto& glyphs = layout.glyphs();
  // Make every bitmap first: the atlas may grow while glyphs are added.
  for (const auto& g : glyphs)
    if (g.font) g.font->Rendered(g.codepoint);

  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  GlyphCache* batchFont = nullptr;
  auto flush = [&] {
    if (batchFont && !idx.empty()) {
      // Without an atlas texture the batch is dropped, and the buffers are emptied all the same.
      if (SDL_Texture* tex = batchFont->atlas()->Get())
        Geometry(tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
    }
    verts.clear();
    idx.clear();
  };
  const SpriteSheet* icons = nullptr;
  bool iconsLooked = false;
  for (const auto& g : glyphs) {
    if (g.sprite >= 0) {
      flush();
      batchFont = nullptr;
      // The icon sheet is looked up at the first icon only, and the flag also remembers a failed
      // lookup.
      if (!iconsLooked) {
        icons = Sprites::GetSheet(Sprites::kIconSheet);
        iconsLooked = true;
      }
      const Sprite* sp = icons ? icons->At(g.sprite) : nullptr;
      if (!sp) continue;
      // An icon not marked as tinted keeps its own colours and takes just the alpha of the text,
      // so it still fades with it.
      Color c = g.tinted ? g.color : Color{1, 1, 1, g.color.a};
      c = Mul(c, tint);
      // Layout y runs down from the top of the box, but DrawSprite wants the bottom edge: in a box
      // of height 100 at 0, an icon at y 10 and 16 high sits at 74.
      DrawSprite(*sp, {left + g.x, box.y + box.h - g.y - g.h, g.w, g.h}, c);
      continue;
    }
    if (!g.font) continue;
    const GlyphCache::Glyph& m = g.font->Rendered(g.codepoint);
    // Glyphs without a bitmap draw nothing.
    if (m.atlas.w <= 0 || m.atlas.h <= 0) continue;
    if (g.font != batchFont) {
      flush();
      batchFont = g.font;
    }
    Color c = Mul(g.color, tint);
    if (c.a <= 0) continue;
    SDL_Color sc = ToSdl(c);
    // The atlas size is read after all bitmaps were made; texture coordinates worked out from a
    // smaller, earlier atlas would point to the wrong places.
    float aw = static_cast<float>(batchFont->atlas()->width()), ah = static_cast<float>(batchFont->atlas()->height());
    // The layout places the ink box from metrics; the bitmap sits at its own offset from the pen.
    float x0 = left + g.x - static_cast<float>(m.minX) + static_cast<float>(m.inkX);
    float y0 = top + g.y + static_cast<float>(m.maxY) + static_cast<float>(m.inkY);
    float x1 = x0 + m.atlas.w, y1 = y0 + m.atlas.h;
    float u0 = m.atlas.x / aw, v0 = m.atlas.y / ah, u1 = (m.atlas.x + m.atlas.w) / aw, v1 = (m.atlas.y + m.atlas.h) / ah;
    // Indices count from the start of the batch, four vertices per glyph, so the third glyph
    // begins at 8.
    int base = static_cast<int>(verts.size());
    verts.push_back({{x0, y0}, sc, {u0, v0}});
    verts.push_back({{x1, y0}, sc, {u1, v0}});
    verts.push_back({{x1, y1}, sc, {u1, v1}});
    verts.push_back({{x0, y1}, sc, {u0, v1}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Draws the last batch, which no later glyph has ended.
  flush();
}

}  // namespace engine
