/*
 * Keeps a shared list of enabled cameras and converts between world units and screen pixels.
 * pixelRect clips the viewport to the screen, and pixelsPerUnit derives the scale from its height.
 * Both point conversions combine these with viewCentre, so they undo each other.
 */
#include "engine/draw/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"

namespace engine {

// The runtime can free objects without running hooks, and main() must not find a dead camera.
Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() {
  // A scene with a camera draws itself.
  RenderSystem::Install();
  if (std::find(active_.begin(), active_.end(), this) == active_.end()) active_.push_back(this);
}

void Camera::OnDisable() { std::erase(active_, this); }

Camera* Camera::main() {
  for (Camera* c : active_)
    if (c->gameObject()->tag == "MainCamera") return c;
  return active_.empty() ? nullptr : active_.front();
}

Rect Camera::pixelRect() const {
  Vec2 screen = Renderer2D::Instance().screenSize();
  // Edges are clamped rather than the size: x -0.25 with w 0.5 leaves the range 0 to 0.25.
  float x0 = std::clamp(viewport.x, 0.0f, 1.0f), y0 = std::clamp(viewport.y, 0.0f, 1.0f);
  float x1 = std::clamp(viewport.x + viewport.w, 0.0f, 1.0f), y1 = std::clamp(viewport.y + viewport.h, 0.0f, 1.0f);
  return {x0 * screen.x, y0 * screen.y, std::max(0.0f, x1 - x0) * screen.x, std::max(0.0f, y1 - y0) * screen.y};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.h > 0 ? r.w / r.h : 1.0f;
}

float Camera::pixelsPerUnit() const {
  // A zero or negative size would divide by zero; keep a tiny view instead.
  float size = std::isfinite(orthographicSize) ? std::max(orthographicSize, 1e-4f) : 5.0f;
  Rect r = pixelRect();
  // orthographicSize is half the visible height: 720 pixels at size 5 give 72 pixels per unit.
  return r.h > 0 ? r.h / (2.0f * size) : 1.0f;
}

Vec2 Camera::viewCentre() const {
  Vec2 p = gameObject() ? gameObject()->position() : Vec2{};
  if (pixelPerfect) {
    float ppu = pixelsPerUnit();
    // Snaps to whole pixels: at 72 per unit, 0.51 becomes 37/72, about 0.514.
    p = {std::round(p.x * ppu) / ppu, std::round(p.y * ppu) / ppu};
  }
  return p;
}

Vec2 Camera::halfExtents() const {
  float ppu = pixelsPerUnit();
  Rect r = pixelRect();
  return {r.w * 0.5f / ppu, r.h * 0.5f / ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  Rect r = pixelRect();
  Vec2 c = viewCentre();
  float ppu = pixelsPerUnit();
  return {r.x + r.w * 0.5f + (world.x - c.x) * ppu, r.y + r.h * 0.5f + (world.y - c.y) * ppu};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
  Rect r = pixelRect();
  Vec2 c = viewCentre();
  float ppu = pixelsPerUnit();
  return {c.x + (screen.x - r.x - r.w * 0.5f) / ppu, c.y + (screen.y - r.y - r.h * 0.5f) / ppu};
}

}  // namespace engine
