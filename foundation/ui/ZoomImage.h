#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/IScrollHandler.h"

namespace engine::ui {
class RectTransform;
}

namespace Harrowick::Utilities {

// Zooms a picture with the mouse wheel around the pointer, in steps between a minimum and a
// maximum scale.
class ZoomImage : public engine::Component, public engine::ui::IScrollHandler {
 public:
  float _minimumScale = 0.5f;
  float _initialScale = 1.0f;
  float _maximumScale = 3.0f;
  float _scaleIncrement = 0.5f;
  engine::Vec2 _scale{1, 1};  // x and y; the depth scale is always 1
  engine::Ref<engine::ui::RectTransform> _thisTransform;

  void Awake() override;
  void OnScroll(engine::ui::PointerEventData& d) override;
};

}  // namespace Harrowick::Utilities
