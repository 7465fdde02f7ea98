#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Component;
class Renderer2D;
class SpriteRenderer;

// Draws the scene each frame: every active camera in depth order (background, then its
// active SpriteRenderers sorted by layer, order in layer, then y with lower y in front),
// then the overlay passes (the UI canvas) over everything.
class RenderSystem {
 public:
  using OverlayPass = std::function<void(Renderer2D&)>;
  using WorldPass = std::function<void(Camera&, Renderer2D&)>;

  // Hooks RenderFrame to the current runtime's onRender; safe to call again, and needed
  // again after Runtime::Reset.
  static void Install();
  static bool installed();
  // Draws one frame into Renderer2D's target (switching to the window when one is open).
  // Without a target nothing is drawn and no pass runs.
  static void RenderFrame();
  static void DrawCamera(Camera& camera);
  // Overlays run in ascending order, ties in the order added. With an owner, the pass is
  // dropped once the owner is destroyed (also when a runtime is torn down without hooks).
  // Returns an id for RemoveOverlay.
  static int AddOverlay(OverlayPass pass, int order = 0, const Component* owner = nullptr);
  static void RemoveOverlay(int id);
  // Drawing inside every camera's pass (tilemaps): sorted with the sprite renderers by
  // sorting layer and order, before the sprites of the same layer and order.
  // Same id space and owner rule as overlays.
  static int AddWorldPass(WorldPass pass, const std::string& sortingLayer, int order = 0,
                          const Component* owner = nullptr);
  static void RemoveWorldPass(int id) { RemoveOverlay(id); }
  // The renderers a camera draws, back to front (nullptr: every active renderer).
  static std::vector<SpriteRenderer*> SortedRenderers(const Camera* camera);
};

}  // namespace engine
