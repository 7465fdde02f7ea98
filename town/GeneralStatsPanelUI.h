#pragma once
#include <string>

#include "engine/core/Component.h"

namespace References::UI {
class GeneralStatsUIReferences;
}
namespace Dunmarrow::Stats {
class GameplayStatTracker;
}

namespace Dunmarrow::UI {

// The statistics window's lifetime totals: travel and gathering in one block, fighting in the
// other. Rewritten every updateInterval seconds of real time while shown.
class GeneralStatsPanelUI : public engine::Component {
 public:
  // Taken from this object when not set.
  engine::Ref<References::UI::GeneralStatsUIReferences> references;
  engine::Ref<Stats::GameplayStatTracker> statTracker;
  float updateInterval = 0.1f;

  void UpdateTexts();
  static std::string DistanceLongestTasksText(const Stats::GameplayStatTracker& t);
  static std::string KillsDamageDeathsText(const Stats::GameplayStatTracker& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Tick();
};

}  // namespace Dunmarrow::UI
