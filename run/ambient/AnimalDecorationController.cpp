/*
 * Moves a decorative animal around the point where it was put down. Each Update refreshes the
 * animation, then either flees from a near hero or lets Wander choose a new destination once its
 * timer has run out. The path agent does the walking; this code just sets destinations and the
 * canMove flag. Enabling the object starts a reset one frame later, which anchors the animal at
 * its current position.
 */
#include "run/ambient/AnimalDecorationController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "actors/hero/HeroController.h"

namespace Dunmarrow::NPC {

using engine::Vec2;

void AnimalDecorationController::Awake() {
  agent = GetComponent<engine::PathAgent>();
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
  if (!spriteRenderer) spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
  // If no hero exists yet, the reference stays empty and Update skips the flee check.
  if (!hero) hero = Hero::HeroController::Instance();
  spawnPos = Position();
  blockingMask = engine::LayerMask::FromLayer(engine::Layers::NameToLayer("Blocking"));
}

Vec2 AnimalDecorationController::Position() const { return gameObject()->position(); }

void AnimalDecorationController::OnEnable() {
  // Pooled animals are anchored again where they were put down.
  StopRoutine(deferredReset_);
  deferredReset_ = StartRoutine(DeferredReset());
}

void AnimalDecorationController::OnDisable() { StopRoutine(deferredReset_); }

engine::Routine AnimalDecorationController::DeferredReset() {
  // The frame's wait lets whoever enabled the object move it first. The position is read after the
  // wait, so the final place becomes the anchor.
  co_await engine::WaitForNextFrame{};
  ResetForSpawn(Position());
}

void AnimalDecorationController::ResetForSpawn(Vec2 position) {
  spawnPos = position;
  if (engine::PathAgent* a = agent.get()) {
    a->Teleport(position, true);
    a->setDestination(position);
    a->canMove = true;
  }
  gameObject()->setPosition(position);
  // Makes the timer due now, so the Wander call below passes its time check and picks a first
  // target at once.
  nextWanderTime = engine::Time::time();
  Wander();
}

void AnimalDecorationController::Wander() {
  const float now = engine::Time::time();
  if (now < nextWanderTime) return;
  Vec2 target = Position();
  // Candidates are measured from the spawn point, not from where the animal stands, so it does not
  // drift away over time. With spawn (5, 5), distance 2 and offset (0.5, -0.5) the candidate is
  // (6, 4). If all five tries hit something blocking, the target stays the current position and
  // the animal waits out the interval.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const Vec2 offset = hasOwnRandom_ ? ownRandom_.InsideUnitCircle() : engine::Random::insideUnitCircle();
    Vec2 candidate = spawnPos + offset * wanderDistance;
    if (!engine::Physics2D::OverlapCircle(candidate, 0.2f, blockingMask)) {
      target = candidate;
      break;
    }
  }
  if (engine::PathAgent* a = agent.get()) a->setDestination(target);
  nextWanderTime = now + RandomRange(wanderInterval.min, wanderInterval.max);
}

// From here on, offsets and intervals come from this generator, so a given seed repeats its draws
// and the shared random sequence is left untouched.
void AnimalDecorationController::UseOwnRandom(uint32_t seed) {
  ownRandom_.InitState(seed);
  hasOwnRandom_ = true;
}

float AnimalDecorationController::RandomRange(float min, float max) {
  return hasOwnRandom_ ? ownRandom_.Range(min, max) : engine::Random::Range(min, max);
}

void AnimalDecorationController::Flee(Vec2 heroPos) {
  Vec2 away = Position() - heroPos;
  float length = away.Magnitude();
  // Standing exactly on the hero gives no direction, and dividing by zero is avoided by using a
  // zero vector, which makes the target its own position. Otherwise an animal at (3, 0) with the
  // hero at (2, 0) and distance 3 heads for (6, 0).
  Vec2 dir = length > 0.00001f ? away / length : Vec2{};
  if (engine::PathAgent* a = agent.get()) a->setDestination(Position() + dir * fleeDistance);
}

void AnimalDecorationController::Update() {
  UpdateMovementAnimation(agent.get(), animator.get(), spriteRenderer.get(), lastMoveDir);
  if (isPaused) return;
  if (enableFlee) {
    if (Hero::HeroController* h = hero.get()) {
      Vec2 heroPos = h->gameObject()->position();
      if (Vec2::Distance(Position(), heroPos) < fleeRadius) {
        Flee(heroPos);
        // Leaves before Wander, which could otherwise replace the flight target in the same frame.
        return;
      }
    }
  }
  Wander();
}

// Two flags are needed: isPaused stops new destinations and canMove stops the walk already under
// way. The destination is not cleared.
void AnimalDecorationController::PauseMovement() {
  isPaused = true;
  if (engine::PathAgent* a = agent.get()) a->canMove = false;
}

void AnimalDecorationController::ResumeMovement() {
  isPaused = false;
  if (engine::PathAgent* a = agent.get()) a->canMove = true;
}

void AnimalDecorationController::UpdateMovementAnimation(engine::PathAgent* agent, engine::Animator* animator,
                                                         engine::SpriteRenderer* sprite, Vec2& lastMoveDir) {
  Vec2 v = agent ? agent->desiredVelocity() : Vec2{};
  // Facing changes only when the sideways speed exceeds 0.01. Walking straight up or standing
  // still keeps the last direction, so the sprite does not flip back and forth. The caller owns
  // lastMoveDir, which carries it from frame to frame.
  if (v.x * v.x > 0.0001f) lastMoveDir = {v.x, 0};
  if (animator && animator->controller()) {
    animator->SetMovement(lastMoveDir, v.Magnitude());
  }
  if (sprite) sprite->flipX = lastMoveDir.x < 0;
}

}  // namespace Dunmarrow::NPC
