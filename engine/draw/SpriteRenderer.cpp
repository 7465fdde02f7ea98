#include "engine/draw/SpriteRenderer.h"

#include "engine/draw/SortingLayers.h"
#include "engine/draw/Sprite.h"

namespace engine {
void SpriteRenderer::setSprite(const std::string& id) { id_ = id; resolved_ = false; sprite_ = nullptr; }
void SpriteRenderer::setSprite(const Sprite* sprite) { id_.clear(); sprite_ = sprite; resolved_ = true; }
const Sprite* SpriteRenderer::currentSprite() const { return sprite_; }
void SpriteRenderer::setSortingLayer(const std::string& name) { layerName_ = name; layerIndex_ = SortingLayers::Index(name); }
Rect SpriteRenderer::bounds() const { return {}; }
}  // namespace engine
