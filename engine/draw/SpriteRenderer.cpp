/*
 * Picks the sprite an object shows and works out where its corners land in the world. Ids are
 * resolved on first use and kept as raw pointers, one for the renderer's own sprite and one for
 * the animator's. Enabled renderers also stand in one shared list, each remembering its slot.
 */
#include "engine/draw/SpriteRenderer.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/draw/SortingLayers.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Sprites.h"

namespace engine {

SpriteRenderer::~SpriteRenderer() { OnDisable(); }

void SpriteRenderer::OnEnable() {
  if (activeSlot_ != SIZE_MAX) return;
  activeSlot_ = active_.size();
  active_.push_back(this);
}

// Fills the freed slot with the last renderer, so removal costs the same at any list size.
// Disabling A in A, B, C leaves C, B. The own slot is reset last because the move rewrites it when
// this renderer is itself the last.
void SpriteRenderer::OnDisable() {
  if (activeSlot_ == SIZE_MAX) return;
  SpriteRenderer* last = active_.back();
  active_[activeSlot_] = last;
  last->activeSlot_ = activeSlot_;
  active_.pop_back();
  activeSlot_ = SIZE_MAX;
}

void SpriteRenderer::setSprite(const std::string& id) {
  if (id == id_ && !resolved_) return;
  id_ = id;
  sprite_ = nullptr;
  resolved_ = id.empty();
  codeSprite_ = false;
}

void SpriteRenderer::setSprite(const Sprite* sprite) {
  id_ = sprite ? sprite->name : std::string();
  sprite_ = sprite;
  resolved_ = true;
  codeSprite_ = sprite != nullptr;
}

// The animator's sprite wins if its id is not empty and resolves; otherwise the renderer's own is
// used. A failed lookup is cached as null until the id or the swap changes.
const Sprite* SpriteRenderer::currentSprite() const {
  if (const Animator* a = GetComponent<Animator>(); a && a->controller()) {
    const std::string& id = a->CurrentSprite();
    if (!id.empty()) {
      if (id != animId_) {
        animId_ = id;
        animSprite_ = Resolve(id);
      }
      if (animSprite_) return animSprite_;
    }
  }
  if (!resolved_) {
    sprite_ = Resolve(id_);
    resolved_ = true;
  }
  return sprite_;
}

void SpriteRenderer::setSheetSwap(const std::string& from, const std::string& to) {
  const std::string target = to == from ? std::string() : to;
  if (from == swapFrom_ && target == swapTo_) return;
  swapFrom_ = from;
  swapTo_ = target;
  // Lookups cached under the old swap are looked up again; a sprite made in code stays.
  animId_.clear();
  animSprite_ = nullptr;
  if (!codeSprite_ && !id_.empty()) resolved_ = false;
}

const Sprite* SpriteRenderer::Resolve(const std::string& id) const {
  const size_t n = swapFrom_.size();
  // With "slime" swapped to "slime_teal", "slime:idle_0" is looked up as "idle_0" there. Testing
  // for the colon keeps "slime2:idle_0" out of the swap.
  if (!swapTo_.empty() && id.size() > n && id[n] == ':' && id.compare(0, n, swapFrom_) == 0)
    if (const SpriteSheet* sheet = Sprites::GetSheet(swapTo_))
      if (const Sprite* s = sheet->Find(id.substr(n + 1))) return s;
  return Sprites::Get(id);
}

void SpriteRenderer::setSortingLayer(const std::string& name) {
  layerName_ = name;
  layerIndex_ = SortingLayers::Index(name);
}

int SpriteRenderer::sortingLayer() const {
  if (layerIndex_ < 0) layerIndex_ = SortingLayers::Index(layerName_);
  return layerIndex_;
}

void SpriteRenderer::WorldCorners(const Sprite& s, Vec2 out[4]) const {
  Vec2 size = s.worldSize();
  // The pivot is the local origin: 16 x 32 pixels at 16 per unit with pivot (0.5, 0) span x -0.5
  // to 0.5 and y 0 to 2.
  float x0 = -s.pivot.x * size.x, x1 = (1.0f - s.pivot.x) * size.x;
  float y0 = -s.pivot.y * size.y, y1 = (1.0f - s.pivot.y) * size.y;
  // Flips mirror the picture around the pivot, as a negative scale would.
  if (flipX) x0 = -x0, x1 = -x1;
  if (flipY) y0 = -y0, y1 = -y1;
  const GameObject* go = gameObject();
  out[0] = go->TransformPoint({x0, y0});
  out[1] = go->TransformPoint({x1, y0});
  out[2] = go->TransformPoint({x1, y1});
  out[3] = go->TransformPoint({x0, y1});
}

Rect SpriteRenderer::bounds() const {
  const Sprite* s = currentSprite();
  if (!s || !gameObject()) return {};
  Vec2 c[4];
  WorldCorners(*s, c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (auto& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
