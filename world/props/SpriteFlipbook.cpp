/*
 * Start walks `phase` into the frame list to find the opening frame and its remaining time; Update
 * counts that time down and steps on, wrapping at the end.
 */
#include "world/props/SpriteFlipbook.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/draw/SpriteRenderer.h"

namespace Dunmarrow::UI {

void SpriteFlipbook::Start() {
  renderer_ = GetComponent<engine::SpriteRenderer>();
  if (frames.empty()) return;
  float total = 0;
  for (const Frame& f : frames) total += std::max(0.01f, f.seconds);
  // Frames of 0.4 and 0.2 with phase 0.7 leave t = 0.1: frame 0 opens with 0.3 to go.
  float t = std::fmod(std::max(0.0f, phase), total);
  int i = 0;
  while (t >= std::max(0.01f, frames[static_cast<size_t>(i)].seconds)) {
    t -= std::max(0.01f, frames[static_cast<size_t>(i)].seconds);
    i = (i + 1) % static_cast<int>(frames.size());
  }
  Show(i);
  left_ = std::max(0.01f, frames[static_cast<size_t>(i)].seconds) - t;
}

void SpriteFlipbook::Update() {
  if (frames.empty() || index_ < 0) return;
  left_ -= engine::Time::deltaTime();
  while (left_ <= 0) {
    const int next = (index_ + 1) % static_cast<int>(frames.size());
    Show(next);
    // Adding keeps the overshoot, so a long tick passes several frames without losing time.
    left_ += std::max(0.01f, frames[static_cast<size_t>(next)].seconds);
  }
}

void SpriteFlipbook::Show(int index) {
  index_ = index;
  if (engine::SpriteRenderer* r = renderer_.get()) r->setSprite(frames[static_cast<size_t>(index)].sprite);
}

}  // namespace Dunmarrow::UI
