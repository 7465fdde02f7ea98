#include "run/RunCameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/draw/Renderer2D.h"
#include "world/props/CameraClampExtension.h"

namespace Dunmarrow::Run {

float RunCameraFollow::OrthographicSizeFor(int screenHeight) const {
  const float rows = std::max(1.0f, maxY - minY);
  const float h = static_cast<float>(std::max(1, screenHeight));
  // Screen pixels per art pixel: whole, and large enough that the view stays inside the rows.
  const float scale = std::max(1.0f, std::ceil(h / (rows * artPixelsPerUnit) - 1e-4f));
  return h / (scale * artPixelsPerUnit) * 0.5f;
}

float RunCameraFollow::FramedY(float heroY, float half) const {
  const float margin = 2.0f * half * std::clamp(hudTopShare, 0.0f, 0.5f);
  // Centred in the part of the view the top panels leave free; a hero on the top row stands
  // up to a cell above it.
  const float lo = minY + half, hi = maxY + 1.0f - half + margin;
  const float want = heroY + margin * 0.5f;
  return lo <= hi ? std::clamp(want, lo, hi) : (minY + maxY) * 0.5f;
}

void RunCameraFollow::Snap() { Place(-1); }

void RunCameraFollow::LateUpdate() { Place(engine::Time::deltaTime()); }

void RunCameraFollow::Place(float dt) {
  if (!cam_) cam_ = GetComponent<engine::VirtualCamera>();
  engine::VirtualCamera* cam = cam_.get();
  const float half = OrthographicSizeFor(engine::Renderer2D::Instance().height());
  if (cam) cam->orthographicSize = half;
  engine::GameObject* t = target.get();
  if (!t) return;
  const engine::Vec2 p = t->position();
  const float halfWidth = half * static_cast<float>(std::max(1, engine::Renderer2D::Instance().width())) /
                          static_cast<float>(std::max(1, engine::Renderer2D::Instance().height()));
  const float leftmost = minX + halfWidth;
  const engine::Vec2 goal{std::max(p.x + leadX, leftmost), FramedY(p.y, half)};
  engine::Vec2 at = gameObject()->position();
  if (dt < 0 || smoothing <= 0) {
    at = goal;
  } else {
    const float k = 1.0f - std::exp(-smoothing * dt);
    at.x += (goal.x - at.x) * k;
    at.y += (goal.y - at.y) * k;
  }
  at.x = std::max(at.x, leftmost);
  gameObject()->setPosition(at);
  if (CameraClampExtension* c = clamp.get()) {
    c->minX = minX;
    c->yLevel = at.y;
  }
}

}  // namespace Dunmarrow::Run
