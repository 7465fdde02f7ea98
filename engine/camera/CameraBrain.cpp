/*
 * Each update picks the live virtual camera, starts a blend or cut if it changed, lets it compute
 * its state and applies the result to this object and its Camera. The last output is kept because
 * the next blend starts from it.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/draw/Camera.h"

namespace engine {

VirtualCamera* CameraBrain::HighestPriority() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCamera::Active()) {
    if (!v->isActiveAndEnabled()) continue;
    if (!best || v->priority() > best->priority() ||
        (v->priority() == best->priority() && v->activationStamp() > best->activationStamp()))
      best = v;
  }
  return best;
}

void CameraBrain::LateUpdate() { ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void CameraBrain::ManualUpdate(float deltaTime) {
  Camera* cam = GetComponent<Camera>();
  float aspect = cam ? cam->aspect() : 16.0f / 9.0f;
  VirtualCamera* best = HighestPriority();
  VirtualCamera* current = active_.get();
  if (best != current) {
    // The first camera to go live cuts, as there is no output yet to blend from.
    if (best && hasOutput_ && !defaultBlend.isCut()) {
      // Blend from wherever the camera is now, also from the middle of another blend.
      from_ = output_;
      blend_ = defaultBlend;
      blendElapsed_ = 0;
      blending_ = true;
    } else {
      blending_ = false;
    }
    // The new camera starts at its target instead of damping towards it from an old position.
    if (best) best->InvalidatePreviousState();
    // Set before the event, so listeners already see the new camera as active.
    active_ = best;
    cameraActivated.Raise(best, current);
  }
  if (!best) {
    blending_ = false;
    return;
  }
  best->UpdateCameraState(aspect, deltaTime);
  CameraState out = best->state();
  if (blending_) {
    if (deltaTime > 0) blendElapsed_ += deltaTime;
    // The time is above 0, since a blend that cuts doesn't get here. With one second and
    // EaseInOut, 0.25 seconds in gives a share of about 0.16.
    float t = blendElapsed_ / blend_.time;
    if (t >= 1.0f) {
      blending_ = false;
    } else {
      out = CameraState::Lerp(from_, out, blend_.Evaluate(t));
    }
  }
  output_ = out;
  hasOutput_ = true;
  if (GameObject* go = gameObject()) go->setPosition(out.FinalPosition());
  if (cam) cam->orthographicSize = out.orthographicSize;
}

}  // namespace engine
