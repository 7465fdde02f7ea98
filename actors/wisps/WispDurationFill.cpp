/*
 * Draws a bar's remaining share by stretching one sprite sideways and shifting it so its left edge
 * stays put. The share and sprite setters store their value and rerun the same layout step, which
 * also looks for the renderer if it is still missing.
 */
#include "actors/wisps/WispDurationFill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteRenderer.h"

namespace Dunmarrow::Hero {

void WispDurationFill::Awake() {
  renderer_ = GetComponent<engine::SpriteRenderer>();
  Apply();
}

void WispDurationFill::SetFillAmount(float f) {
  // NaN would pass through clamp, so non-finite input counts as empty.
  fill_ = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
  Apply();
}

void WispDurationFill::SetSprite(const std::string& id) {
  sprite_ = id;
  if (!renderer_) renderer_ = GetComponent<engine::SpriteRenderer>();
  if (engine::SpriteRenderer* r = renderer_.get()) r->setSprite(id);
  Apply();
}

void WispDurationFill::Apply() {
  if (!renderer_) renderer_ = GetComponent<engine::SpriteRenderer>();
  engine::SpriteRenderer* r = renderer_.get();
  const engine::Sprite* s = r ? r->currentSprite() : nullptr;
  const engine::Vec2 size = s ? s->worldSize() : engine::Vec2{width, 1.0f};
  // Scale that makes the sprite width * fill_ wide. With width 0.625 and fill_ 0.4 it covers 0.25,
  // centred at -0.1875, from -0.3125 to -0.0625.
  const float sx = size.x > 0 ? width / size.x * fill_ : fill_;
  engine::GameObject* go = gameObject();
  const engine::Vec2 scale = go->localScale();
  go->setLocalScale({sx, scale.y});
  // Anchored at the left edge; the sprite's pivot is its centre.
  go->setLocalPosition({-width * 0.5f + width * fill_ * 0.5f, go->localPosition().y});
  if (r) r->setEnabled(fill_ > 0);
}

}  // namespace Dunmarrow::Hero
