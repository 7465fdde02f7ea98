#include "world/tasks/TaskProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprites.h"

namespace Dunmarrow::Tasks {

TaskProgressBar* TaskProgressBar::Create(engine::GameObject* parent, engine::Vec2 localOffset) {
  engine::GameObject* go = engine::GameObject::Create("ProgressBar", parent);
  go->setLocalPosition(localOffset);
  auto* bar = go->AddComponent<TaskProgressBar>();
  go->SetActive(false);
  return bar;
}

void TaskProgressBar::setFillAmount(float v) { fill_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void TaskProgressBar::OnEnable() {
  passId_ = engine::RenderSystem::AddWorldPass(
      [this](engine::Camera& camera, engine::Renderer2D& renderer) { Draw(camera, renderer); }, "Effects", 5, this);
}

void TaskProgressBar::OnDisable() {
  if (passId_) engine::RenderSystem::RemoveWorldPass(passId_);
  passId_ = 0;
}

void TaskProgressBar::Draw(engine::Camera& camera, engine::Renderer2D& renderer) {
  if (!isActiveAndEnabled()) return;
  const float ppu = camera.pixelsPerUnit();
  const engine::Vec2 c = camera.WorldToScreenPoint(gameObject()->position());
  const engine::Rect frame{c.x - size.x * ppu * 0.5f, c.y - size.y * ppu * 0.5f, size.x * ppu, size.y * ppu};
  // The sheet's 16 pixels per unit, shown at the camera's scale.
  const float borderScale = ppu / 16.0f;
  if (const engine::Sprite* bg = engine::Sprites::Get("ui:progress_bg"))
    renderer.DrawSliced(*bg, frame, engine::Color::White(), borderScale);
  else
    renderer.FillRect(frame, engine::Color::FromRgba8(0x2a, 0x25, 0x30));
  if (fill_ <= 0) return;
  const float inset = 2.0f * borderScale;
  const engine::Rect inner{frame.x + inset, frame.y + inset, std::max(frame.w - 2 * inset, 0.0f),
                           std::max(frame.h - 2 * inset, 0.0f)};
  const engine::Rect filled{inner.x, inner.y, inner.w * fill_, inner.h};
  if (const engine::Sprite* fill = engine::Sprites::Get("ui:progress_fill"))
    renderer.DrawSliced(*fill, filled, engine::Color::White(), borderScale);
  else
    renderer.FillRect(filled, engine::Color::FromRgba8(0x98, 0xc5, 0x60));
}

}  // namespace Dunmarrow::Tasks
