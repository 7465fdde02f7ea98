/*
 * Draws a sprite or a plain coloured rectangle, reports its preferred size to the layout and tests
 * pointer hits against the sprite's alpha. Sizes rest on pixelsPerUnit, which combines the sprite,
 * the canvas scaler and a multiplier, so the setters for sprite, type and multiplier mark the
 * layout dirty when their value changes. Drawing and alpha hit tests both start from DrawRect, so
 * an aspect-shrunk picture is sampled where it is drawn. Draw then chooses its path by type and by
 * whether a sprite is set.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Sprite.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeGeometry.h"

namespace engine::ui {

// The pointer is stored as given, so the sprite must stay alive for as long as it is set here.
void Image::setSprite(const Sprite* s) {
  if (sprite_ == s) return;
  sprite_ = s;
  SetLayoutDirty();
}

bool Image::setSprite(std::string_view id) {
  // An empty id clears the sprite without a lookup, and the result is then false as well.
  const Sprite* s = id.empty() ? nullptr : Sprites::Get(id);
  setSprite(s);
  return s != nullptr;
}

void Image::setType(Type t) {
  if (type_ == t) return;
  type_ = t;
  SetLayoutDirty();
}

// NaN becomes 0 first because std::clamp would let it through. The layout stays untouched: the
// fill amount plays no part in the preferred size.
void Image::setFillAmount(float v) { fillAmount_ = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); }

void Image::setPixelsPerUnitMultiplier(float m) {
  m = std::max(0.01f, m);
  if (m == ppuMultiplier_) return;
  ppuMultiplier_ = m;
  SetLayoutDirty();
}

// Example: a sprite with 200 pixels per unit, a reference of 100 and a multiplier of 1 gives 2, so
// 64 sprite pixels span 32 canvas units.
float Image::pixelsPerUnit() const {
  float spritePpu = sprite_ ? sprite_->pixelsPerUnit : 100.0f;
  float reference = 100.0f;
  if (Canvas* c = canvas())
    if (auto* scaler = c->GetComponent<CanvasScaler>()) reference = scaler->referencePixelsPerUnit;
  if (reference <= 0) reference = 100.0f;
  return spritePpu / reference * ppuMultiplier_;
}

float Image::PreferredAlong(int axis) const {
  if (!sprite_) return 0;
  float ppu = pixelsPerUnit();
  if (ppu <= 0) return 0;
  // A sliced sprite asks only for room for its two borders, since the middle stretches: borders of
  // 12 and 12 at 2 pixels per unit give 12.
  if (type_ == Type::Sliced && sprite_->hasBorder()) {
    const Rect& b = sprite_->border;
    return (axis == 0 ? b.x + b.w : b.y + b.h) / ppu;
  }
  return (axis == 0 ? sprite_->width() : sprite_->height()) / ppu;
}

float Image::preferredWidth() const { return PreferredAlong(0); }
float Image::preferredHeight() const { return PreferredAlong(1); }

void Image::SetNativeSize() {
  RectTransform* r = rectTransform();
  if (!r || !sprite_) return;
  float ppu = pixelsPerUnit();
  if (ppu <= 0) return;
  // With both anchors at one point the size delta is the size itself, not an addition to a
  // stretched span.
  r->setAnchorMax(r->anchorMin());
  r->setSizeDelta({sprite_->width() / ppu, sprite_->height() / ppu});
}

Rect Image::DrawRect() const {
  RectTransform* r = rectTransform();
  if (!r) return {};
  Rect wr = r->worldRect();
  if (!preserveAspect || !sprite_ || type_ == Type::Sliced || sprite_->height() <= 0 || wr.h <= 0) return wr;
  float spriteRatio = sprite_->width() / sprite_->height();
  float rectRatio = wr.w / wr.h;
  Vec2 pv = r->pivot();
  // The sprite is wider in proportion than the rectangle, so the width stays and the height
  // shrinks. A 200x100 sprite in a 100x100 rectangle gets height 50, and a pivot of 0.5 moves it
  // up by 25.
  if (spriteRatio > rectRatio) {
    float h = wr.w / spriteRatio;
    wr.y += (wr.h - h) * pv.y;
    wr.h = h;
  } else {
    float w = wr.h * spriteRatio;
    wr.x += (wr.w - w) * pv.x;
    wr.w = w;
  }
  return wr;
}

namespace {
// The filled part of a rectangle for a linear fill.
Rect LinearPart(Rect r, FillMethod method, int origin, float amount) {
  // Origin 1 keeps the far edge in place: width 200 at amount 0.25 leaves 50, starting 150 further
  // right.
  if (method == FillMethod::Horizontal) {
    float w = r.w * amount;
    if (origin == 1) r.x += r.w - w;
    r.w = w;
  } else {
    float h = r.h * amount;
    if (origin == 1) r.y += r.h - h;
    r.h = h;
  }
  return r;
}
}  // namespace

void Image::Draw(Renderer2D& renderer, float groupAlpha) {
  Rect wr = DrawRect();
  if (wr.w <= 0 || wr.h <= 0) return;
  Color c = DrawColor(groupAlpha);
  if (c.a <= 0) return;
  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0) return;
    if (sprite_) {
      renderer.DrawFilled(*sprite_, wr, c, fillMethod, fillOrigin, fillAmount_, fillClockwise);
    } else if (fillMethod == FillMethod::Radial360) {
      auto box = ShapeGeometry::RoundedRect(wr, 0, 1);
      Vec2 centre{wr.x + wr.w * 0.5f, wr.y + wr.h * 0.5f};
      // The full diagonal is twice the distance from the centre to a corner, so the wedges reach
      // past the box everywhere.
      float reach = std::hypot(wr.w, wr.h);
      float sweep = 360.0f * fillAmount_ * (fillClockwise ? 1.0f : -1.0f);
      for (auto& w : ShapeGeometry::Wedges(centre, reach, ShapeGeometry::RadialOriginAngle(fillOrigin), sweep)) {
        auto part = ShapeGeometry::ClipConvex(box, w);
        if (!part.empty()) renderer.FillPolygon(part, c);
      }
    } else {
      renderer.FillRect(LinearPart(wr, fillMethod, fillOrigin, fillAmount_), c);
    }
    return;
  }
  if (!sprite_) {
    if (type_ == Type::Sliced && fillAmount_ < 1.0f && fillMethod != FillMethod::Radial360)
      wr = LinearPart(wr, fillMethod, fillOrigin, fillAmount_);
    renderer.FillRect(wr, c);
    return;
  }
  if (type_ == Type::Sliced) {
    bool cut = fillAmount_ < 1.0f && fillMethod != FillMethod::Radial360;
    if (cut) {
      // Leaves before PushClip, so each push below is matched by the PopClip after drawing.
      if (fillAmount_ <= 0) return;
      renderer.PushClip(LinearPart(wr, fillMethod, fillOrigin, fillAmount_));
    }
    float ppu = pixelsPerUnit();
    // Screen pixels per sprite pixel: canvas units to screen by the world scale, sprite pixels to
    // canvas units by ppu.
    float borderScale = ppu > 0 ? rectTransform()->worldScale().x / ppu : 1.0f;
    renderer.DrawSliced(*sprite_, wr, c, borderScale, fillCenter);
    if (cut) renderer.PopClip();
    return;
  }
  renderer.DrawSprite(*sprite_, wr, c);
}

bool Image::IsRaycastLocationValid(Vec2 p) const {
  if (alphaHitTestMinimumThreshold <= 0) return true;
  if (alphaHitTestMinimumThreshold > 1) return false;
  if (!sprite_ || sprite_->width() <= 0 || sprite_->height() <= 0) return true;
  Rect wr = DrawRect();
  if (wr.w <= 0 || wr.h <= 0) return false;
  float lx = p.x - wr.x, ly = p.y - wr.y;
  if (lx < 0 || ly < 0 || lx > wr.w || ly > wr.h) return false;
  float sw = sprite_->width(), sh = sprite_->height();
  float px, py;  // sprite pixels from the bottom-left
  if (type_ == Type::Sliced && sprite_->hasBorder()) {
    float scale = rectTransform()->worldScale().x / std::max(1e-6f, pixelsPerUnit());  // screen px per sprite px
    // Undoes the slicing on one axis: borders map at a fixed scale, the middle in proportion. With
    // a 30 pixel sprite, borders of 10, scale 2 and length 100, v = 10 gives 5, v = 50 gives 15
    // and v = 90 gives 25.
    auto mapAxis = [&](float v, float len, float lo, float hi, float spriteLen) {
      float loPx = lo * scale, hiPx = hi * scale;
      if (v < loPx) return v / scale;
      if (v > len - hiPx) return spriteLen - (len - v) / scale;
      float mid = len - loPx - hiPx;
      return mid > 0 ? lo + (v - loPx) / mid * (spriteLen - lo - hi) : lo;
    };
    const Rect& b = sprite_->border;
    px = mapAxis(lx, wr.w, b.x, b.w, sw);
    py = mapAxis(ly, wr.h, b.y, b.h, sh);
  } else {
    px = lx / wr.w * sw;
    py = ly / wr.h * sh;
  }
  int ix = std::clamp(static_cast<int>(px), 0, static_cast<int>(sw) - 1);
  // Pixel rows count from the top while py counts from the bottom, hence the flip. At py = 0 the
  // result is sh, one past the last row, which the clamp pulls back.
  int iy = std::clamp(static_cast<int>(sh - py), 0, static_cast<int>(sh) - 1);
  return sprite_->GetPixel(ix, iy).a >= alphaHitTestMinimumThreshold;
}

}  // namespace engine::ui
