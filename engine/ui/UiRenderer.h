#pragma once

namespace engine {
class Renderer2D;
}

namespace engine::ui {

class Canvas;

// Draws the canvases over the world: every active root canvas in sorting order, each tree in
// hierarchy order (a parent before its children, earlier siblings first), with canvas-group
// alpha and RectMask2D clipping. Runs as an overlay pass of the RenderSystem.
class UiRenderer {
 public:
  // Order of the UI among the overlay passes.
  static constexpr int kOverlayOrder = 1000;
  static void DrawCanvases(Renderer2D& renderer);
  static void DrawCanvas(Renderer2D& renderer, Canvas& canvas);
};

}  // namespace engine::ui
