#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "foundation/save/GameData.h"

namespace engine::ui {
class PointerEventData;
class Slider;
class Text;
}  // namespace engine::ui
namespace Dunmarrow::Stats {
class GameplayStatTracker;
}

namespace Dunmarrow::UI {

class RunBarUI;
class RunStatUIReferences;

// The run graph: the last runs as bars, newest at the right, by distance, time, resources or
// kills, each coloured by how the run ended, with the longest and the average beside it and a
// card with the run's details under the pointer.
class RunStatsPanelUI : public engine::Component {
 public:
  enum class GraphMode { Distance = 0, Duration = 1, Resources = 2, Kills = 3 };
  using RunRecord = Harrowick::SaveData::GameData::RunRecord;

  std::vector<engine::Ref<RunBarUI>> runBars;  // leftmost first
  engine::Ref<engine::ui::Text> longestRunText, averageRunText, oldestRunNumberText, middleRunNumberText,
      mostRecentRunNumberText, graphLabelText;
  engine::Ref<engine::ui::Slider> averageRunSlider;
  // The first card of the scene when not set.
  engine::Ref<RunStatUIReferences> runStatUI;
  engine::Ref<Stats::GameplayStatTracker> statTracker;
  engine::Vec2 statOffset{0.12f, 0.78f};
  engine::Vec2 hoverOffset{0, 0};

  engine::Color deathBarColor{1, 0, 0, 1}, retreatBarColor{0, 1, 0, 1}, abandonedBarColor{0.5f, 0.5f, 0.5f, 1},
      reapedBarColor{1, 0, 1, 1};
  engine::Color resourcesDeathBarColor{1, 0, 0, 1}, resourcesRetreatBarColor{0, 1, 0, 1},
      resourcesAbandonedBarColor{0.5f, 0.5f, 0.5f, 1}, resourcesReapedBarColor{1, 0, 1, 1};
  engine::Color resourcesBonusBarColor{1, 0.92156863f, 0.015686275f, 1};
  engine::Color killsDeathBarColor{1, 0, 0, 1}, killsRetreatBarColor{0, 1, 0, 1},
      killsAbandonedBarColor{0.5f, 0.5f, 0.5f, 1}, killsReapedBarColor{1, 0, 1, 1};
  static constexpr engine::Color kEmptyBarColor{1, 1, 1, 0.3f};

  float updateInterval = 0.1f;
  GraphMode graphMode = GraphMode::Distance;

  void SetGraphMode(GraphMode mode);
  void UpdateUI();
  void OnBarEnter(RunBarUI* bar, engine::ui::PointerEventData* eventData);
  void OnBarExit(RunBarUI* bar, engine::ui::PointerEventData* eventData);
  void HideCard();

  static std::string GraphLabel(GraphMode mode);
  // The run's value in a mode, cleaned of what a damaged save may hold.
  static double ValueOf(const RunRecord& run, GraphMode mode);
  static std::string StatusText(const RunRecord& run);
  static std::string DistanceTasksResourcesText(const RunRecord& run);
  static std::string KillsDamageText(const RunRecord& run);

  // Takes the tracker and the card and listens to the bars; Awake does it for a panel set up
  // before it wakes.
  void Bind();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Color BarColor(const RunRecord& run) const;
  void WriteLabel();
  bool bound_ = false;
  struct BarTokens {
    engine::Ref<RunBarUI> bar;
    engine::EventToken enter = 0, exit = 0;
  };
  std::vector<BarTokens> barTokens_;
};

}  // namespace Dunmarrow::UI
