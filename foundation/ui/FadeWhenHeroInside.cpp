/*
 * Trigger events only choose a target alpha, and Update moves the sprite towards it a little each
 * frame. A hero leaving midway therefore reverses the fade from its current value without a jump.
 */
#include "foundation/ui/FadeWhenHeroInside.h"

#include "engine/core/Time.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/physics/Collider2D.h"

namespace Dunmarrow::Utilities {

bool FadeWhenHeroInside::IsHeroCollider(const engine::Collider2D* other) {
  if (!other || !IsMainHero) return false;
  // Climbs the parents because the collider may sit on a child of the hero's object.
  for (const engine::GameObject* g = other->gameObject(); g; g = g->parent())
    if (IsMainHero(g)) return true;
  return false;
}

void FadeWhenHeroInside::Awake() {
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
  // The sprite's alpha on waking is the value it returns to later, so it is read before any fading
  // starts.
  if (engine::SpriteRenderer* s = spriteRenderer.get()) defaultAlpha = s->color.a;
  if (auto* c = GetComponent<engine::Collider2D>()) c->isTrigger = true;
  targetAlpha = defaultAlpha;
}

void FadeWhenHeroInside::OnTriggerEnter2D(engine::Collider2D* other) {
  if (IsHeroCollider(other)) targetAlpha = fadedAlpha;
}

void FadeWhenHeroInside::OnTriggerExit2D(engine::Collider2D* other) {
  if (IsHeroCollider(other)) targetAlpha = defaultAlpha;
}

void FadeWhenHeroInside::Update() {
  engine::SpriteRenderer* s = spriteRenderer.get();
  if (!s) return;
  // At speed 5, going from 1 to 0.3 takes 0.7 / 5 = 0.14 seconds.
  s->color.a = engine::Mathf::MoveTowards(s->color.a, targetAlpha, fadeSpeed * engine::Time::deltaTime());
}

}  // namespace Dunmarrow::Utilities
