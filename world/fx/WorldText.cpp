/*
 * Draws rich text through a world pass that is registered while the component is enabled. For the
 * camera it is given, Draw converts position and font size to pixels, rebuilds the cached layout
 * if it is stale, skips text outside the view and draws the ring before the letters. Layer and
 * order are fixed at registration, so changing either registers the pass again.
 */
#include "world/fx/WorldText.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/text/TextSettings.h"

namespace Dunmarrow {

void WorldText::setSortingLayer(const std::string& name) {
  layerName_ = name;
  // passId_ is 0 while disabled; the new name then waits for the next OnEnable.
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
  // The mask has one bit per layer: layer 3 tests the value 8. The & 31 keeps the shift within an
  // int.
  if ((camera.cullingMask & (1 << (gameObject()->layer & 31))) == 0) return;
  const float ppu = camera.pixelsPerUnit();
  // A font size of 8 at 16 pixels per unit gives 8 * 0.05 * 16 = 6.4 pixels.
  const float px = fontSize * WorldUnitsPerPoint * ppu;
  if (!(px > 0.5f)) return;
  // A box wide enough for any message, centred on the object; the text is centred in it.
  const engine::Vec2 centre = camera.WorldToScreenPoint(gameObject()->position());
  const float w = px * 60.0f, h = px * 12.0f;
  const engine::Rect box{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  // Laid out opaque, with the alpha applied only when drawing, so a fading text does not rebuild
  // its layout every frame.
  const engine::Color base{color.r, color.g, color.b, 1.0f};
  // laidPx_ starts at -1, which no size that passed the check above can equal, so the first draw
  // builds the layout.
  if (px != laidPx_ || smallCaps != laidSmallCaps_ || !(base == laidColor_) || text != laidText_) {
    engine::TextSettings s;
    s.fontSize = px;
    s.color = base;
    s.smallCaps = smallCaps;
    s.alignH = engine::TextAlignH::Center;
    s.alignV = engine::TextAlignV::Middle;
    s.wrap = false;
    layout_ = engine::TextLayout::Build(text, s, {w, h});
    laidText_ = text;
    laidPx_ = px;
    laidSmallCaps_ = smallCaps;
    laidColor_ = base;
  }
  // Texts well outside the view cost nothing.
  const engine::Rect view = camera.pixelRect();
  const float halfW = layout_.width() * 0.5f + 2, halfH = layout_.height() * 0.5f + 2;
  if (centre.x + halfW < view.x || centre.x - halfW > view.x + view.w || centre.y + halfH < view.y ||
      centre.y - halfH > view.y + view.h)
    return;
  if (outline.a > 0) {
    const engine::Color ring{outline.r, outline.g, outline.b, outline.a * color.a};
    // The ring grows with the text so it stays one pixel of the low-resolution picture.
    const float d = std::max(1.0f, std::round(px / 8.0f));
    // Eight copies shifted by d surround the letters; d is 1 at 6.4 pixels and 3 at 24.
    static constexpr float kOffsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& o : kOffsets)
      renderer.DrawText(layout_, engine::Rect{box.x + o[0] * d, box.y + o[1] * d, w, h}, ring);
  }
  renderer.DrawText(layout_, box, engine::Color{1, 1, 1, color.a});
}

}  // namespace Dunmarrow
