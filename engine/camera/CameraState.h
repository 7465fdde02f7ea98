#pragma once
#include "engine/core/Math.h"

namespace engine {

// What a virtual camera wants the real camera to be this frame. Extensions adjust it through
// `positionCorrection`, so the raw (followed) position stays what the camera body computed.
struct CameraState {
  Vec2 rawPosition{};
  Vec2 positionCorrection{};
  float orthographicSize = 5.0f;  // half the view height in world units
  float aspect = 16.0f / 9.0f;    // width / height of the view

  Vec2 FinalPosition() const { return rawPosition + positionCorrection; }
  // Half the view's width in world units.
  float HalfWidth() const { return orthographicSize * aspect; }

  // Between two states (t clamped to 0..1); the blend folds the corrections into the position.
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState s;
    s.rawPosition = Vec2::Lerp(a.FinalPosition(), b.FinalPosition(), t);
    s.orthographicSize = Mathf::Lerp(a.orthographicSize, b.orthographicSize, t);
    s.aspect = Mathf::Lerp(a.aspect, b.aspect, t);
    return s;
  }
};

}  // namespace engine
