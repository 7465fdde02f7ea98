/*
 * Keeps the list of enabled virtual cameras and computes each one's state: follow the target, then
 * let the extensions adjust the result stage by stage. The list and the stamp counter are shared
 * by all virtual cameras; CameraBrain picks from the list and uses the stamps to settle equal
 * priorities.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraExtension.h"
#include "engine/camera/CameraStage.h"

namespace engine {

VirtualCamera::~VirtualCamera() { std::erase(active_, this); }

void VirtualCamera::OnEnable() {
  // A second enable must not list the camera twice.
  if (std::find(active_.begin(), active_.end(), this) == active_.end()) active_.push_back(this);
  previousValid_ = false;
  Stamp();
}

void VirtualCamera::OnDisable() { std::erase(active_, this); }

const std::vector<CameraExtension*>& VirtualCamera::Extensions() {
  GameObject* go = gameObject();
  // The component search is repeated only when the object's component version has changed.
  if (go->componentsVersion() != extensionsVersion_) {
    extensionsVersion_ = go->componentsVersion();
    extensions_ = go->GetComponents<CameraExtension>();
  }
  return extensions_;
}

void VirtualCamera::Stamp() { stamp_ = ++nextStamp_; }

void VirtualCamera::setPriority(int p) {
  priority_ = p;
  Stamp();
}

namespace {
float Follow(float current, float target, float damping, float dt) {
  if (!(damping > 0) || !(dt > 0)) return target;
  // ln(100): after `damping` seconds 1 % of the gap is left.
  float k = 1.0f - std::exp(-dt * 4.6051702f / damping);
  return current + (target - current) * k;
}
}  // namespace

void VirtualCamera::UpdateCameraState(float aspect, float deltaTime) {
  GameObject* go = gameObject();
  if (!go) return;
  bool snap = !previousValid_ || deltaTime < 0;
  CameraState s;
  s.aspect = aspect > 0 && std::isfinite(aspect) ? aspect : 16.0f / 9.0f;
  s.orthographicSize = orthographicSize;
  Vec2 pos = go->position();
  if (GameObject* target = follow.get()) {
    Vec2 want = target->position() + followOffset;
    if (snap) {
      pos = want;
    } else {
      pos = {Follow(pos.x, want.x, damping.x, deltaTime), Follow(pos.y, want.y, damping.y, deltaTime)};
    }
    // The next update damps from this position; extension corrections stay out of it.
    go->setPosition(pos);
  }
  s.rawPosition = pos;
  // Extensions see -1 on a jump, so they can skip their own smoothing.
  float dt = snap ? -1.0f : deltaTime;
  for (CameraStage stage : {CameraStage::Body, CameraStage::Aim, CameraStage::Noise, CameraStage::Finalize}) {
    for (CameraExtension* ext : Extensions())
      if (ext->isActiveAndEnabled()) ext->PostPipelineStage(*this, stage, s, dt);
  }
  state_ = s;
  previousValid_ = true;
}

}  // namespace engine
