/*
 * Turns the world rectangle of the transform into a polygon and fills it whole, as a band, or cut
 * by the wedges of a radial fill. Outline is the one source of geometry: Draw calls it with
 * growing insets for the outer edge, the body and the hole, and pairs the results point by point.
 * Polygons are rebuilt on each call, so changed fields need no invalidation. Hit testing uses the
 * outer polygon alone, so the hollow of a stroke and the unfilled part of a radial fill also take
 * hits.
 */
#include "engine/ui/ShapeImage.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Renderer2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
constexpr float kPi = 3.14159265358979f;
// The count does not depend on the radius, so circles of different inset can be paired into a
// band.
constexpr int kCircleSegments = 48;
}  // namespace

// NaN is replaced first because std::clamp would let it through.
void ShapeImage::setFillAmount(float v) { fillAmount_ = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); }

ShapeGeometry::Polygon ShapeImage::Outline(float inset) const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->worldRect();
  float scale = std::fabs(rt->worldScale().x);
  ShapeGeometry::Polygon poly;
  switch (shape) {
    case Shape::Rectangle: {
      Rect in{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
      if (in.w <= 0 || in.h <= 0) return {};
      // The radius shrinks with the inset to keep a band equally wide around the corners: radius
      // 10 at scale 2 with inset 5 becomes 15. Once the inset reaches the scaled radius, the
      // corners are square.
      poly = ShapeGeometry::RoundedRect(in, std::max(0.0f, cornerRadius * scale - inset), 6);
      break;
    }
    case Shape::Circle: {
      float radius = std::min(r.w, r.h) * 0.5f - inset;
      if (radius <= 0) return {};
      Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
      for (int i = 0; i < kCircleSegments; ++i) {
        float a = 2 * kPi * i / kCircleSegments;
        poly.push_back({c.x + std::cos(a) * radius, c.y + std::sin(a) * radius});
      }
      break;
    }
    case Shape::Triangle: {
      // Scaling about the incentre moves every edge in by the same distance.
      Vec2 a{r.x, r.y}, b{r.x + r.w, r.y}, c{r.x + r.w * 0.5f, r.y + r.h};
      if (inset > 0) {
        // Each length is the side opposite the corner of that letter, which is the weight that
        // corner has in the incentre.
        float la = Vec2::Distance(b, c), lb = Vec2::Distance(a, c), lc = Vec2::Distance(a, b);
        float perimeter = la + lb + lc;
        if (perimeter <= 0) return {};
        Vec2 g = (a * la + b * lb + c * lc) / perimeter;
        // For width 6 and height 4 the sides are 5, 5 and 6, so the inradius is 24 / 16 = 1.5. An
        // inset of 0.5 then scales the corners by 2/3.
        float inr = r.w * r.h / perimeter;  // area / semi-perimeter
        if (inr <= inset) return {};
        float k = (inr - inset) / inr;
        a = g + (a - g) * k;
        b = g + (b - g) * k;
        c = g + (c - g) * k;
      }
      poly = {a, b, c};
      break;
    }
  }
  if (flipHorizontal || flipVertical) {
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    for (auto& p : poly) {
      if (flipHorizontal) p.x = 2 * cx - p.x;
      if (flipVertical) p.y = 2 * cy - p.y;
    }
    // One mirroring turns the winding round and two cancel out, so the order is reversed for
    // exactly one flip.
    if (flipHorizontal != flipVertical) std::reverse(poly.begin(), poly.end());
  }
  return poly;
}

// Draws the ring quad by quad, as a ring is not convex. The wedges are read only when cut is true,
// and each quad is then clipped by each wedge.
void ShapeImage::DrawBand(Renderer2D& r, const ShapeGeometry::Polygon& outer, const ShapeGeometry::Polygon& inner,
                          Color c, const std::vector<ShapeGeometry::Polygon>& wedges, bool cut) const {
  for (auto& quad : ShapeGeometry::Band(outer, inner)) {
    if (!cut) {
      r.FillPolygon(quad, c);
      continue;
    }
    for (auto& w : wedges) {
      auto part = ShapeGeometry::ClipConvex(quad, w);
      if (!part.empty()) r.FillPolygon(part, c);
    }
  }
}

void ShapeImage::Draw(Renderer2D& renderer, float groupAlpha) {
  RectTransform* rt = rectTransform();
  if (!rt || fillAmount_ <= 0) return;
  Rect wr = rt->worldRect();
  if (wr.w <= 0 || wr.h <= 0) return;
  Color c = DrawColor(groupAlpha);
  float scale = std::fabs(rt->worldScale().x);
  ShapeGeometry::Polygon outer = Outline(0);
  if (outer.empty()) return;

  bool cut = fillAmount_ < 1.0f;
  std::vector<ShapeGeometry::Polygon> wedges;
  if (cut) {
    Vec2 centre{wr.x + wr.w * 0.5f, wr.y + wr.h * 0.5f};
    // A quarter fill sweeps 90 degrees clockwise, or -90 the other way.
    float sweep = 360.0f * fillAmount_ * (fillClockwise ? 1.0f : -1.0f);
    // The full diagonal is twice the distance from centre to corner, so the wedges reach past the
    // whole shape.
    wedges = ShapeGeometry::Wedges(centre, std::hypot(wr.w, wr.h), ShapeGeometry::RadialOriginAngle(fillOrigin), sweep);
  }

  float outline = outlineWidth * scale;
  float stroke = strokeWidth * scale;
  // The body begins inside the outline, so an outline takes its width from the shape and does not
  // enlarge it.
  ShapeGeometry::Polygon body = outline > 0 ? Outline(outline) : outer;
  if (c.a > 0 && !body.empty()) {
    if (stroke > 0) {
      ShapeGeometry::Polygon hole = Outline(outline + stroke);
      // Outline returns an empty polygon when the inset uses up the shape, so unequal counts mean
      // there is no hole to leave.
      if (hole.size() == body.size()) DrawBand(renderer, body, hole, c, wedges, cut);
      else if (!cut) renderer.FillPolygon(body, c);  // stroke wider than the shape: all of it
      else
        for (auto& w : wedges)
          if (auto part = ShapeGeometry::ClipConvex(body, w); !part.empty()) renderer.FillPolygon(part, c);
    } else if (!cut) {
      renderer.FillPolygon(body, c);
    } else {
      for (auto& w : wedges)
        if (auto part = ShapeGeometry::ClipConvex(body, w); !part.empty()) renderer.FillPolygon(part, c);
    }
  }
  if (outline > 0) {
    Color oc{outlineColor.r * tintColor().r, outlineColor.g * tintColor().g, outlineColor.b * tintColor().b,
             outlineColor.a * tintColor().a * groupAlpha};
    ShapeGeometry::Polygon inner = Outline(outline);
    if (oc.a > 0 && inner.size() == outer.size()) DrawBand(renderer, outer, inner, oc, wedges, cut);
  }
}

bool ShapeImage::IsRaycastLocationValid(Vec2 p) const {
  ShapeGeometry::Polygon poly = Outline(0);
  if (poly.empty()) return false;
  // Counter-clockwise test; flips may have reversed the order.
  float area = 0;
  // Sums twice the signed area. A negative sum means clockwise order, for which Contains would
  // reject the points inside.
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[(i + 1) % poly.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());
  return ShapeGeometry::Contains(poly, p);
}

}  // namespace engine::ui
