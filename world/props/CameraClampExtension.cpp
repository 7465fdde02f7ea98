/*
 * Adds a correction in the Finalize stage that moves the view's centre right to at least minX plus
 * half the view's width.
 */
#include "world/props/CameraClampExtension.h"

#include <algorithm>
#include <cmath>

namespace Dunmarrow {

void CameraClampExtension::PostPipelineStage(engine::VirtualCamera&, engine::CameraStage stage,
                                             engine::CameraState& state, float) {
  if (stage != engine::CameraStage::Finalize) return;
  const engine::Vec2 f = state.FinalPosition();
  float w = state.orthographicSize * state.aspect;
  if (!std::isfinite(w)) w = 0;
  // With minX 0 and w 8, x 5 is corrected by +3 and x 12 by 0.
  state.positionCorrection += engine::Vec2{std::max(f.x, minX + w) - f.x, yLevel - f.y};
}

}  // namespace Dunmarrow
