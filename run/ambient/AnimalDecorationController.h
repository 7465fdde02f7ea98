#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Random.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Animator;
class PathAgent;
class SpriteRenderer;
}  // namespace engine
namespace Dunmarrow::Hero {
class HeroController;
}

namespace Dunmarrow::NPC {

// A decorative animal: wanders around where it was placed and, when allowed, runs from the hero.
class AnimalDecorationController : public engine::Component {
 public:
  struct Range {
    float min = 0, max = 0;
  };

  engine::Ref<engine::Animator> animator;              // found among the children when not set
  engine::Ref<engine::SpriteRenderer> spriteRenderer;  // found among the children when not set
  Range wanderInterval{1, 3};
  float wanderDistance = 1;
  bool enableFlee = false;
  float fleeRadius = 2;
  float fleeDistance = 3;
  engine::Ref<Hero::HeroController> hero;  // the main hero when not set
  engine::Ref<engine::PathAgent> agent;
  engine::Vec2 spawnPos{};
  float nextWanderTime = 0;
  engine::Vec2 lastMoveDir{0, -1};
  engine::LayerMask blockingMask;
  bool isPaused = false;

  engine::Animator* Animator() const { return animator.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void ResetForSpawn(engine::Vec2 position);
  void Wander();
  void PauseMovement();
  void ResumeMovement();
  // Draws from a stream of its own from now on instead of the shared one, so animals on the
  // run map never shift the game's other random draws.
  void UseOwnRandom(uint32_t seed);

  // The movement floats and the sideways flip from an agent's desired velocity (animals and
  // followers alike). A creature that never walked sideways keeps facing down.
  static void UpdateMovementAnimation(engine::PathAgent* agent, engine::Animator* animator,
                                      engine::SpriteRenderer* sprite, engine::Vec2& lastMoveDir);

 protected:
  engine::Vec2 Position() const;
  float RandomRange(float min, float max);

 private:
  engine::Routine DeferredReset();
  void Flee(engine::Vec2 heroPos);
  engine::RoutineHandle deferredReset_;
  engine::Rng ownRandom_;
  bool hasOwnRandom_ = false;
};

}  // namespace Dunmarrow::NPC
