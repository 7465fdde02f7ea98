/*
 * Saves the camera's viewport on enabling, recomputes it from the screen size on every LateUpdate,
 * and puts the saved one back on disabling.
 */
#include "world/props/AspectRatioBox.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Camera.h"
#include "engine/draw/Renderer2D.h"

namespace Dunmarrow {

engine::Rect AspectRatioBox::ViewportFor(float w, float h, engine::Rect current) {
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return current;
  const float a = w / h;
  const float s = a / std::clamp(a, minAspect, maxAspect);
  // s is the screen's aspect over the nearest allowed one. At 4:3 it is 1.333 / 1.778 = 0.75, a
  // full-width band 0.75 high starting at 0.125; inside the range it is 1 and the last line yields
  // the full screen.
  if (s < 1) return {0, (1 - s) / 2, 1, s};
  return {(1 - 1 / s) / 2, 0, 1 / s, 1};
}

void AspectRatioBox::OnEnable() {
  if (!targetCamera) targetCamera = engine::Camera::main();
  engine::Camera* c = targetCamera.get();
  if (!c) return;
  originalRect = c->viewport;
  applied_ = true;
  UpdateViewport();
}

void AspectRatioBox::LateUpdate() { UpdateViewport(); }

void AspectRatioBox::UpdateViewport() {
  engine::Camera* c = targetCamera.get();
  if (!c) return;
  engine::Vec2 screen = engine::Renderer2D::Instance().screenSize();
  c->viewport = ViewportFor(screen.x, screen.y, c->viewport);
}

void AspectRatioBox::OnDisable() {
  engine::Camera* c = targetCamera.get();
  if (c && applied_) c->viewport = originalRect;
  applied_ = false;
}

}  // namespace Dunmarrow
