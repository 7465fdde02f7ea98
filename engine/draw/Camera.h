#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// An orthographic camera looking at its object's position. Enabling one hooks the
// RenderSystem to the runtime, so a scene with a camera is drawn every frame.
class Camera : public Component {
 public:
  ~Camera() override;
  void OnEnable() final;
  void OnDisable() final;
  // Every enabled camera on an active object, in the order they were enabled.
  static const std::vector<Camera*>& Active() { return active_; }

  float orthographicSize = 5.0f;       // half the view height in world units
  Rect viewport{0, 0, 1, 1};           // normalised rectangle of the screen
  Color backgroundColor = Color::FromRgba8(0x1b, 0x1a, 0x24);
  bool clearBackground = true;
  bool pixelPerfect = false;           // snaps the view to whole screen pixels
  float depth = 0;                     // lower depth draws first
  int cullingMask = ~0;                // object layers drawn (bit per GameObject::layer)

  // The camera tagged "MainCamera" (else the first active camera), or nullptr.
  static Camera* main();

  // The viewport in screen pixels (bottom-left origin), from Renderer2D's screen size.
  Rect pixelRect() const;
  float aspect() const;
  // Screen pixels per world unit.
  float pixelsPerUnit() const;
  // Centre of the view in world units (snapped to screen pixels when pixelPerfect).
  Vec2 viewCentre() const;
  // Half extents of the view in world units.
  Vec2 halfExtents() const;
  Vec2 WorldToScreenPoint(Vec2 world) const;
  Vec2 ScreenToWorldPoint(Vec2 screen) const;

 private:
  inline static std::vector<Camera*> active_;
};

}  // namespace engine
