#pragma once
#include <cstdint>
#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"

namespace engine {

class CameraExtension;

// A camera position the CameraBrain can take: it follows a target (or stays where its object
// is) with an orthographic size of its own. The enabled one with the highest priority drives
// the real camera; among equals the one enabled or re-prioritised last wins.
class VirtualCamera : public Component {
 public:
  Ref<GameObject> follow;
  Vec2 followOffset{};
  // Seconds to close most (99 %) of the gap to the target on each axis; 0 follows at once.
  Vec2 damping{};
  float orthographicSize = 5.0f;

  void OnEnable() override;
  void OnDisable() override;
  ~VirtualCamera() override;

  int priority() const { return priority_; }
  // Also moves the camera to the front among those of equal priority.
  void setPriority(int p);

  // This frame's state: the body follows the target, then every CameraExtension on the
  // object adjusts the state after each stage. A negative deltaTime (or a first update)
  // jumps to the target without damping.
  void UpdateCameraState(float aspect, float deltaTime);
  const CameraState& state() const { return state_; }
  // The next update jumps to the target (after a teleport or when the camera goes live).
  void InvalidatePreviousState() { previousValid_ = false; }

  uint64_t activationStamp() const { return stamp_; }
  // Every enabled virtual camera on an active object.
  static const std::vector<VirtualCamera*>& Active() { return active_; }

 private:
  void Stamp();
  const std::vector<CameraExtension*>& Extensions();
  int priority_ = 10;
  uint64_t stamp_ = 0;
  bool previousValid_ = false;
  CameraState state_;
  std::vector<CameraExtension*> extensions_;  // the object's CameraExtensions, as of extensionsVersion_
  uint32_t extensionsVersion_ = ~0u;
  inline static std::vector<VirtualCamera*> active_;
  inline static uint64_t nextStamp_ = 0;
};

}  // namespace engine
