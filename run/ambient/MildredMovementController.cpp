/*
 * Matches an agent's top speed to the hero's and passes the agent to the shared animal animation
 * in each update; no destination is set here.
 */
#include "run/ambient/MildredMovementController.h"

#include "engine/anim/Animator.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "actors/hero/HeroController.h"
#include "run/ambient/AnimalDecorationController.h"

namespace Dunmarrow::NPC {

void MildredMovementController::Awake() {
  agent = GetComponent<engine::PathAgent>();
  // References set beforehand are kept; only the agent is looked up regardless.
  if (!hero) hero = Hero::HeroController::Instance();
  if (!spriteRenderer) spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
}

void MildredMovementController::Update() {
  Hero::HeroController* h = hero.get();
  engine::PathAgent* a = agent.get();
  if (h && a) a->maxSpeed = h->MoveSpeed() + 1;  // she keeps up with him
  // Passed by reference, so the last direction carries over between frames.
  AnimalDecorationController::UpdateMovementAnimation(a, animator.get(), spriteRenderer.get(), lastMoveDir);
}

}  // namespace Dunmarrow::NPC
