#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Renderer2D;
}  // namespace engine

namespace Dunmarrow::Tasks {

// A small bar over a task in the world: an outlined trough and a fill cut from the left by
// fillAmount, so it empties toward its left end as the work proceeds.
class TaskProgressBar : public engine::Component {
 public:
  engine::Vec2 size{1.0f, 0.25f};  // world units

  // Builds a hidden bar object under `parent` at `localOffset` (world units).
  static TaskProgressBar* Create(engine::GameObject* parent, engine::Vec2 localOffset);

  float fillAmount() const { return fill_; }
  void setFillAmount(float v);  // clamped to 0..1

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Draw(engine::Camera& camera, engine::Renderer2D& renderer);

  float fill_ = 1;
  int passId_ = 0;
};

}  // namespace Dunmarrow::Tasks
