#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class PathAgent;
class SpriteRenderer;
}  // namespace engine
namespace Dunmarrow::Hero {
class HeroController;
}

namespace Dunmarrow::NPC {

// Mildred keeps pace with the hero (her destination follows him through the object's
// destination setter) and animates her walk.
class MildredMovementController : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<Hero::HeroController> hero;              // the main hero when not set
  engine::Ref<engine::SpriteRenderer> spriteRenderer;  // found among the children when not set
  engine::Ref<engine::PathAgent> agent;
  engine::Vec2 lastMoveDir{0, -1};

  void Awake() override;
  void Update() override;
};

}  // namespace Dunmarrow::NPC
