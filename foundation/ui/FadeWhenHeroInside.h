#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler2D.h"

namespace engine {
class SpriteRenderer;
}

namespace Dunmarrow::Utilities {

// A sprite (a roof, a tree top) that turns see-through while the main hero stands in its
// trigger area, fading at `fadeSpeed` alpha per second of game time. Wisps and enemies change
// nothing.
class FadeWhenHeroInside : public engine::Component, public engine::ITriggerHandler2D {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;  // its own sprite when not set
  float fadedAlpha = 0.3f;
  float fadeSpeed = 5.0f;
  float targetAlpha = 1.0f;
  float defaultAlpha = 1.0f;

  // Whether an object carries the main hero's component. The hero code sets this (the
  // foundation cannot know the hero); unset, nothing counts as the hero.
  inline static std::function<bool(const engine::GameObject*)> IsMainHero;
  // The collider's object or one of its parents is the main hero.
  static bool IsHeroCollider(const engine::Collider2D* other);

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
};

}  // namespace Dunmarrow::Utilities
