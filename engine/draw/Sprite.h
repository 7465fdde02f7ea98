#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/draw/Texture.h"

namespace engine {

// A picture cut from a sheet's texture.
class Sprite {
 public:
  // How the sprite's pixels cover what lies under them.
  enum class Coverage : uint8_t {
    Opaque,       // every pixel fully opaque
    Cutout,       // every pixel fully opaque or fully clear
    Translucent,  // some pixels partly clear
  };

  std::string name;               // "<sheet>:<sprite>"
  std::shared_ptr<Texture> texture;
  Rect rect;                      // pixels in the texture, (x, y) top-left, y down
  Vec2 pivot{0.5f, 0.0f};         // 0..1 from the left and from the bottom
  float pixelsPerUnit = 16.0f;
  // Nine-slice border in pixels: x left, y bottom, w right, h top. All 0 = none.
  Rect border;

  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.w > 0 || border.h > 0; }
  float width() const { return rect.w; }
  float height() const { return rect.h; }
  // Size in world units.
  Vec2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
  // Pixel of the sprite from its own top-left; transparent outside (hit tests with alpha).
  Color GetPixel(int x, int y) const;
  // Read from the texture's pixels once, again after they or `rect` changed.
  Coverage coverage() const;

 private:
  mutable Coverage coverage_ = Coverage::Translucent;
  mutable uint64_t coverageFor_ = 0;  // texture generation coverage_ was read at
  mutable Rect coverageRect_;
};

}  // namespace engine
