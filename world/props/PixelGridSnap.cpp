#include "world/props/PixelGridSnap.h"

#include <cmath>

#include "engine/draw/Camera.h"

void PixelGridSnap::Awake() { cam = GetComponent<engine::Camera>(); }

float PixelGridSnap::Unit(float orthographicSize, int internalHeightPx) {
  if (internalHeightPx <= 0 || !std::isfinite(orthographicSize) || orthographicSize <= 0) return 0;
  return 2.0f * orthographicSize / static_cast<float>(internalHeightPx);
}

engine::Vec2 PixelGridSnap::Snap(engine::Vec2 p, float unit) {
  if (!(unit > 0) || !std::isfinite(unit)) return p;
  return {unit * std::nearbyint(p.x / unit), unit * std::nearbyint(p.y / unit)};
}

void PixelGridSnap::LateUpdate() {
  engine::Camera* c = cam.get();
  if (!c) return;
  // Drawn at a whole number of screen pixels per art pixel, the picture is as tall as the
  // art's pixels the view holds.
  const int px = internalHeightPx > 0 ? internalHeightPx
                                      : static_cast<int>(std::lround(2.0f * c->orthographicSize * artPixelsPerUnit));
  float unit = Unit(c->orthographicSize, px);
  if (unit <= 0) return;
  gameObject()->setPosition(Snap(gameObject()->position(), unit));
}
