#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "foundation/utilities/Singleton.h"

namespace engine {
class Camera;
class SpriteRenderer;
class VirtualCamera;
}  // namespace engine

// A few cloud sprites drifting left across the camera's view: more of them in town than in a
// run, none on maps whose recipe does not allow clouds.
class CloudSpawner : public Dunmarrow::Utilities::Singleton<CloudSpawner> {
 public:
  struct Cloud {
    engine::Ref<engine::GameObject> Tr;
    float Speed = 0;
  };

  std::vector<std::string> frames;  // sprite ids of the cloud pictures
  int runCloudCount = 3;
  float baseSpeed = 0.2f;
  float speedVariance = 0.1f;
  float aheadDistance = 18;
  float recycleSpawnDistance = 6;
  float behindDistance = 2;
  engine::Ref<engine::Camera> cam;
  float screenHalfWidth = 0, screenHalfHeight = 0;
  std::vector<Cloud> clouds;
  engine::RoutineHandle resetRoutine;
  bool allowClouds = true;
  // Each cloud's shadow: the cloud's picture tinted dark and faint, this far from the cloud
  // (in the cloud's own units, so it grows with it).
  engine::Vec2 shadowOffset{0.625f, -1.125f};
  engine::Color shadowColor{0.14f, 0.12f, 0.3f, 0.22f};

  int TownCloudCount() const { return runCloudCount * 2; }

  void SetAllowClouds(bool allow);
  void ResetClouds(bool inTown);

  // Places a cloud again: inside the view, or just right of it to drift in.
  void Recycle(Cloud& cloud, bool spawnInView);
  void ComputeViewSize();

  // Runs before ordinary scene objects, so the run loop finds it when it wakes.
  int ExecutionOrder() const override { return -50; }
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // The spawner with the four cloud pictures of the game's art, on a new scene object.
  static CloudSpawner* Create(engine::GameObject* parent = nullptr);

 private:
  engine::Routine ResetRoutine(bool inTown);
  void ApplyReset(bool inTown);
  void PickFrame(engine::GameObject* cloud);
  // Where the camera looks, or is heading while it blends between views.
  engine::Vec2 CameraPosition() const;
  const engine::VirtualCamera* LiveView() const;
};
