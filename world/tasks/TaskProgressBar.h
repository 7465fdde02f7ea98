#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace Dunmarrow::Tasks {

// A small bar over a task in the world: a background and a fill that shrinks toward its
// left end as fillAmount falls from 1 to 0.
class TaskProgressBar : public engine::Component {
 public:
  // Builds an inactive bar object under `parent` at `localOffset` (world units).
  static TaskProgressBar* Create(engine::GameObject* parent, engine::Vec2 localOffset);

  float fillAmount() const { return fill_; }
  void setFillAmount(float v);  // clamped to 0..1

 private:
  void Apply();

  float fill_ = 1;
  engine::Ref<engine::SpriteRenderer> fillRenderer_;
  float fullWidth_ = 1;
};

}  // namespace Dunmarrow::Tasks
