#pragma once
#include "engine/core/Component.h"

namespace engine {
class VirtualCamera;
}

namespace Dunmarrow {
class CameraClampExtension;
}

namespace Dunmarrow::Run {

// Moves the run's virtual camera with the hero: a little ahead of him (he walks right), and
// up and down only as far as the map's rows allow. The view height is a whole number of screen
// pixels per art pixel, so the pixel art stays crisp at any window size.
class RunCameraFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  float leadX = 5;          // world units shown ahead of the hero
  float minY = 0, maxY = 18;  // the map's rows
  float minX = 0;             // the map's left edge: the view never shows ground left of it
  float artPixelsPerUnit = 16;
  float smoothing = 4;      // 1/s; 0 follows at once
  // Share of the view's height the run's top panels cover: the hero is framed below them, and
  // the view may rise that far above the map's top row for him.
  float hudTopShare = 0.22f;
  // The rig's clamp on the same camera: it holds the height and the left edge chosen here.
  engine::Ref<CameraClampExtension> clamp;

  // Orthographic half-height for a screen of `screenHeight` pixels: the smallest whole art
  // scale at which the view is no taller than the map's rows.
  float OrthographicSizeFor(int screenHeight) const;
  // The camera height that frames a hero standing at `heroY` for a view `half` units high.
  float FramedY(float heroY, float half) const;
  // Jumps to the target without smoothing (run start).
  void Snap();

  void LateUpdate() override;

 private:
  void Place(float dt);
  engine::Ref<engine::VirtualCamera> cam_;
};

}  // namespace Dunmarrow::Run
