/*
 * Draws a small bar in the world through a render pass that is registered while the component is
 * enabled. Draw works out the screen rectangle afresh on each call, so the bar follows its object
 * and the camera, and it reads the fill last stored by setFillAmount.
 */
#include "world/tasks/TaskProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"

namespace Dunmarrow::Tasks {

TaskProgressBar* TaskProgressBar::Create(engine::GameObject* parent, engine::Vec2 localOffset) {
  engine::GameObject* go = engine::GameObject::Create("ProgressBar", parent);
  go->setLocalPosition(localOffset);
  auto* bar = go->AddComponent<TaskProgressBar>();
  go->SetActive(false);
  return bar;
}

// NaN has to be caught first: std::clamp would pass it through, and Draw's test for an empty bar
// would not stop it.
void TaskProgressBar::setFillAmount(float v) { fill_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void TaskProgressBar::OnEnable() {
  // The pass captures this raw pointer, so it must be removed before the component goes away.
  passId_ = engine::RenderSystem::AddWorldPass(
      [this](engine::Camera& camera, engine::Renderer2D& renderer) { Draw(camera, renderer); }, "Effects", 5, this);
}

void TaskProgressBar::OnDisable() {
  if (passId_) engine::RenderSystem::RemoveWorldPass(passId_);
  // Zero means no pass is registered, so a repeated disable removes nothing.
  passId_ = 0;
}

void TaskProgressBar::Draw(engine::Camera& camera, engine::Renderer2D& renderer) {
  if (!isActiveAndEnabled()) return;
  const float ppu = camera.pixelsPerUnit();
  const engine::Vec2 c = camera.WorldToScreenPoint(gameObject()->position());
  // Centred on the object. At 32 pixels per unit the default size gives a 32 by 8 frame, a 2 pixel
  // outline and a 28 by 4 trough; a fill of 0.5 is then 14 pixels wide.
  const engine::Rect frame{c.x - size.x * ppu * 0.5f, c.y - size.y * ppu * 0.5f, size.x * ppu, size.y * ppu};
  // One art pixel (a sixteenth of a unit) of outline around a dark trough and the green fill.
  const float px = std::max(1.0f, std::round(ppu / 16.0f));
  renderer.FillRect(frame, engine::Color::FromRgba8(0x1b, 0x1a, 0x24));
  const engine::Rect inner{frame.x + px, frame.y + px, std::max(frame.w - 2 * px, 0.0f), std::max(frame.h - 2 * px, 0.0f)};
  renderer.FillRect(inner, engine::Color::FromRgba8(0x4e, 0x47, 0x52));
  if (fill_ <= 0) return;
  renderer.FillRect(engine::Rect{inner.x, inner.y, inner.w * fill_, inner.h}, engine::Color::FromRgba8(0x98, 0xc5, 0x60));
}

}  // namespace Dunmarrow::Tasks
