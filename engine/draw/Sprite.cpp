#include "engine/draw/Sprite.h"

namespace engine {
Color Sprite::GetPixel(int, int) const { return Color::Clear(); }
}  // namespace engine
