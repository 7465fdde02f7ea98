#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace Dunmarrow::Hero {

// The fill of a Wisp's duration bar: a sprite over the bar's width, cut from the right as the
// share drops. Sits on the fill's own object; the bar's left edge is at localX = -width / 2.
class WispDurationFill : public engine::Component {
 public:
  float width = 1.0f;  // world units at a full bar

  void Awake() override;
  void SetFillAmount(float f);
  float FillAmount() const { return fill_; }
  void SetSprite(const std::string& id);
  const std::string& Sprite() const { return sprite_; }

 private:
  void Apply();
  engine::Ref<engine::SpriteRenderer> renderer_;
  float fill_ = 1.0f;
  std::string sprite_;
};

}  // namespace Dunmarrow::Hero
