/*
 * Builds convex polygons and cuts or tests them by the sign of a cross product, where a point on
 * or to the left of a directed edge counts as inside. Clip polygons and those given to Contains
 * must therefore run counter-clockwise. No state is kept between calls; wedges from Wedges can
 * serve as the clip of ClipConvex, one call for each wedge.
 */
#include "engine/ui/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
constexpr float kPi = 3.14159265358979f;
// Positive when p is left of the line from a to b: a (0,0), b (1,0), p (0,1) gives 1.
float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
// Sine gives x and cosine gives y, so 0 degrees points up and 90 points right.
Vec2 Dir(float degrees) {
  float r = degrees * kPi / 180.0f;
  return {std::sin(r), std::cos(r)};
}
}  // namespace

ShapeGeometry::Polygon ShapeGeometry::RoundedRect(const Rect& r, float radius, int segments) {
  segments = std::max(1, segments);
  // Half the shorter side is the limit, so corner centres never pass each other: a 100 x 40
  // rectangle turns radius 30 into 20. Width and height must not be negative, since std::clamp
  // needs ordered bounds.
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  Polygon out;
  out.reserve(static_cast<size_t>(4 * (segments + 1)));
  // Corner centres counter-clockwise from the bottom-right, each sweeping 90 degrees.
  const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius},
                           {r.x + radius, r.y + radius}};
  const float startAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // maths angles, counter-clockwise
  for (int c = 0; c < 4; ++c) {
    // Both ends of the arc are included. A radius of 0 repeats the corner point, which keeps the
    // point count fixed.
    for (int i = 0; i <= segments; ++i) {
      float a = (startAngle[c] + 90.0f * i / segments) * kPi / 180.0f;
      out.push_back({centres[c].x + std::cos(a) * radius, centres[c].y + std::sin(a) * radius});
    }
  }
  return out;
}

// Cuts the subject by the line of one clip edge at a time; the result of each pass is the input of
// the next.
ShapeGeometry::Polygon ShapeGeometry::ClipConvex(const Polygon& subject, const Polygon& clip) {
  Polygon out = subject;
  size_t n = clip.size();
  for (size_t e = 0; e < n && !out.empty(); ++e) {
    Vec2 a = clip[e], b = clip[(e + 1) % n];
    if (a == b) continue;
    Polygon in = std::move(out);
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
      Vec2 p = in[i], q = in[(i + 1) % in.size()];
      float cp = Cross(a, b, p), cq = Cross(a, b, q);
      bool pin = cp >= 0, qin = cq >= 0;
      if (pin) out.push_back(p);
      if (pin != qin) {
        // p and q lie on different sides, so the divisor is not zero. With cp = 3 and cq = -1, t
        // is 0.75.
        float t = cp / (cp - cq);
        out.push_back(p + (q - p) * t);
      }
    }
  }
  return out.size() >= 3 ? out : Polygon{};
}

std::vector<ShapeGeometry::Polygon> ShapeGeometry::Wedges(Vec2 centre, float reach, float startDegrees,
                                                          float sweepDegrees) {
  std::vector<Polygon> out;
  sweepDegrees = std::clamp(sweepDegrees, -360.0f, 360.0f);
  if (std::fabs(sweepDegrees) < 1e-4f) return out;
  // A sweep of 200 degrees gives 3 pieces of about 66.7 degrees; step keeps the sign of the sweep.
  int pieces = static_cast<int>(std::ceil(std::fabs(sweepDegrees) / 90.0f));
  float step = sweepDegrees / pieces;
  // The far edge must lie outside the shape: the chord of a 90-degree wedge is at reach * cos 45.
  float far = reach * 1.5f;
  for (int i = 0; i < pieces; ++i) {
    float a0 = startDegrees + step * i, a1 = a0 + step;
    Vec2 p0 = centre + Dir(a0) * far, pm = centre + Dir((a0 + a1) * 0.5f) * far, p1 = centre + Dir(a1) * far;
    // A positive sweep runs clockwise; reverse it to keep the wedge counter-clockwise.
    if (step > 0) out.push_back({centre, p1, pm, p0});
    else out.push_back({centre, p0, pm, p1});
  }
  return out;
}

float ShapeGeometry::RadialOriginAngle(int origin) {
  switch (origin) {
    case 1: return 90.0f;
    case 2: return 0.0f;
    case 3: return 270.0f;
    default: return 180.0f;
  }
}

std::vector<ShapeGeometry::Polygon> ShapeGeometry::Band(const Polygon& outer, const Polygon& inner) {
  std::vector<Polygon> out;
  if (outer.size() != inner.size() || outer.size() < 3) return out;
  size_t n = outer.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    // A quad with both edges collapsed has no area. If only one has collapsed, the quad is a
    // triangle and is kept.
    if (outer[i] == outer[j] && inner[i] == inner[j]) continue;
    out.push_back({outer[i], outer[j], inner[j], inner[i]});
  }
  return out;
}

bool ShapeGeometry::Contains(const Polygon& convexCcw, Vec2 p) {
  size_t n = convexCcw.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = convexCcw[i], b = convexCcw[(i + 1) % n];
    if (a == b) continue;
    if (Cross(a, b, p) < 0) return false;
  }
  return true;
}

}  // namespace engine::ui
