#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Dunmarrow::Stats {
class GameplayStatTracker;
}
namespace Dunmarrow::Services {
class IBuffManager;
}

namespace Dunmarrow::MapGeneration {

// Keeps a marker standing at the reap distance, the x at which the reaper comes for the
// hero. The distance moves with distance buffs and with the maximum run distance, so it is
// looked at every CheckInterval seconds and the marker moved when it changed.
class ReapLineSystem : public engine::Component {
 public:
  static constexpr float CheckInterval = 0.2f;

  // The map's reap line under `map`: a dashed stroke `rows` cells tall.
  static ReapLineSystem* Create(engine::GameObject* map, int rows);

  engine::Ref<engine::GameObject> reapLine;  // only its x is changed

  // The tracker's maximum run distance x the buffs' multiplier + their flat bonus; 0 without a
  // tracker. Every reader of the reap distance uses this.
  static float ReapDistance(const Stats::GameplayStatTracker* tracker, const Services::IBuffManager& buffs);

  float ComputeReapDistance() const;
  void UpdateLine();
  void CheckReapDistance();
  float CachedDistance() const { return cachedDistance_; }

  void Start() override;

 private:
  engine::Routine CheckLoop();
  float cachedDistance_ = 0;
};

}  // namespace Dunmarrow::MapGeneration
