#pragma once
#include <string_view>

#include "engine/draw/Renderer2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// A picture on a canvas: a sprite drawn plain, nine-sliced by the sprite's border, or filled
// (cut horizontally, vertically or radially by `fillAmount`). Without a sprite it draws a
// rectangle of its colour. A sliced image below a fill amount of 1 shows the filled part
// (horizontal or vertical fill method), which is how bars are drawn.
class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };

  const Sprite* sprite() const { return sprite_; }
  void setSprite(const Sprite* s);
  // "<sheet>:<sprite>"; false (sprite cleared) when it does not resolve.
  bool setSprite(std::string_view id);
  Type type() const { return type_; }
  void setType(Type t);
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);  // clamped to 0..1
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool fillCenter = true;
  // Pointer hits pass through pixels whose alpha is below this (0: every pixel takes hits).
  float alphaHitTestMinimumThreshold = 0.0f;
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void setPixelsPerUnitMultiplier(float m);

  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;
  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();

  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override;
  float preferredHeight() const override;
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }

  void Draw(Renderer2D& renderer, float groupAlpha) override;
  bool IsRaycastLocationValid(Vec2 screenPoint) const override;

 private:
  // The drawn rectangle in screen pixels (shrunk to the sprite's aspect when asked).
  Rect DrawRect() const;
  float PreferredAlong(int axis) const;

  const Sprite* sprite_ = nullptr;
  Type type_ = Type::Simple;
  float fillAmount_ = 1.0f;
  float ppuMultiplier_ = 1.0f;
};

}  // namespace engine::ui
