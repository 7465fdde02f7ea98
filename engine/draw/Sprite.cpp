/*
 * Reads a sprite's pixels out of its texture, either one at a time in the sprite's own coordinates
 * or all together to classify how they cover the background. The classification is cached with the
 * texture generation and rect it was read at, and is worked out again only when one of them
 * differs.
 */
#include "engine/draw/Sprite.h"

#include <algorithm>

namespace engine {

Color Sprite::GetPixel(int x, int y) const {
  if (!texture || x < 0 || y < 0 || x >= static_cast<int>(rect.w) || y >= static_cast<int>(rect.h)) return Color::Clear();
  return texture->GetPixel(static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y);
}

Sprite::Coverage Sprite::coverage() const {
  if (!texture) return Coverage::Translucent;
  const uint64_t gen = texture->generation();
  if (coverageFor_ == gen && coverageRect_.x == rect.x && coverageRect_.y == rect.y && coverageRect_.w == rect.w &&
      coverageRect_.h == rect.h)
    return coverage_;
  const int x0 = std::max(0, static_cast<int>(rect.x)), y0 = std::max(0, static_cast<int>(rect.y));
  const int x1 = std::min(texture->width(), static_cast<int>(rect.x + rect.w));
  const int y1 = std::min(texture->height(), static_cast<int>(rect.y + rect.h));
  // A rect reaching past the texture reads clear pixels there.
  bool clear = x0 != static_cast<int>(rect.x) || y0 != static_cast<int>(rect.y) ||
               x1 != static_cast<int>(rect.x + rect.w) || y1 != static_cast<int>(rect.y + rect.h);
  bool partial = false;
  const std::vector<uint8_t>& px = texture->rgba();
  // A partly clear pixel decides the result, so the scan ends there. A fully clear one only rules
  // out Opaque, and a later pixel may still be partly clear.
  for (int y = y0; y < y1 && !partial; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t a = px[(static_cast<size_t>(y) * static_cast<size_t>(texture->width()) + static_cast<size_t>(x)) * 4 + 3];
      if (a == 0) {
        clear = true;
      } else if (a != 255) {
        partial = true;
        break;
      }
    }
  coverage_ = partial ? Coverage::Translucent : clear ? Coverage::Cutout : Coverage::Opaque;
  coverageFor_ = gen;
  coverageRect_ = rect;
  return coverage_;
}

}  // namespace engine
