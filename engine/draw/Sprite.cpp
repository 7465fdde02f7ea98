#include "engine/draw/Sprite.h"

namespace engine {

Color Sprite::GetPixel(int x, int y) const {
  if (!texture || x < 0 || y < 0 || x >= static_cast<int>(rect.w) || y >= static_cast<int>(rect.h)) return Color::Clear();
  return texture->GetPixel(static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y);
}

}  // namespace engine
