#include "engine/draw/Camera.h"

namespace engine {
Camera* Camera::main() { return nullptr; }
Rect Camera::pixelRect() const { return {}; }
float Camera::aspect() const { return 1; }
float Camera::pixelsPerUnit() const { return 1; }
Vec2 Camera::viewCentre() const { return {}; }
Vec2 Camera::halfExtents() const { return {}; }
Vec2 Camera::WorldToScreenPoint(Vec2 w) const { return w; }
Vec2 Camera::ScreenToWorldPoint(Vec2 s) const { return s; }
}  // namespace engine
