/*
 * Draws a text at its object's world position through a render pass that is added on enable and
 * removed on disable. For each camera that runs the pass, Draw checks visibility, converts the
 * font size to pixels and centres the text on the object.
 */
#include "hero/fx/WorldText.h"

#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/text/TextSettings.h"

namespace Dunmarrow {

void WorldText::setSortingLayer(const std::string& name) {
  layerName_ = name;
  // Layer and order are handed over when the pass is added, so a live pass must be added again.
  // Without one, the new value waits for OnEnable.
  if (passId_) Register();
}

void WorldText::setSortingOrder(int order) {
  order_ = order;
  if (passId_) Register();
}

void WorldText::OnEnable() { Register(); }

void WorldText::OnDisable() { Unregister(); }

void WorldText::Register() {
  Unregister();
  passId_ = engine::RenderSystem::AddWorldPass(
      [this](engine::Camera& camera, engine::Renderer2D& renderer) { Draw(camera, renderer); }, layerName_, order_,
      this);
}

void WorldText::Unregister() {
  if (passId_) engine::RenderSystem::RemoveWorldPass(passId_);
  passId_ = 0;
}

void WorldText::Draw(engine::Camera& camera, engine::Renderer2D& renderer) {
  if (text.empty() || !isActiveAndEnabled() || color.a <= 0) return;
  // The mask has one bit per layer: layer 5 needs bit 1 << 5, which is 32.
  if ((camera.cullingMask & (1 << (gameObject()->layer & 31))) == 0) return;
  const float ppu = camera.pixelsPerUnit();
  const float px = fontSize * WorldUnitsPerPoint * ppu;
  // Skips text of half a pixel or less; the negated form also rejects NaN.
  if (!(px > 0.5f)) return;
  engine::TextSettings s;
  s.fontSize = px;
  // Alpha stays 1 here because the draw call below passes it in its own colour.
  s.color = {color.r, color.g, color.b, 1.0f};
  s.smallCaps = smallCaps;
  s.alignH = engine::TextAlignH::Center;
  s.alignV = engine::TextAlignV::Middle;
  s.wrap = false;
  // A box wide enough for any message, centred on the object; the text is centred in it.
  const engine::Vec2 centre = camera.WorldToScreenPoint(gameObject()->position());
  const float w = px * 60.0f, h = px * 12.0f;
  renderer.DrawText(text, engine::Rect{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h}, s,
                    engine::Color{1, 1, 1, color.a});
}

}  // namespace Dunmarrow
