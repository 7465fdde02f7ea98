#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui
namespace Dunmarrow::Enemies {
class EnemyData;
}
namespace Dunmarrow::Stats {
class EnemyKillTracker;
}

namespace Dunmarrow::UI {

class EnemyStatEntryUIReferences;
class StatPanelReferences;

// The bestiary: every enemy type with what its kills have revealed (damage, health, defence,
// attack rate, movement, vision, one more per kill threshold), previewed at a distance from
// town up to the reaping distance. Sortable by a revealed stat.
class EnemyStatsPanelUI : public engine::Component {
 public:
  enum class SortMode { Default = 0, Damage = 1, Health = 2, Defense = 3, AttackRate = 4, MoveSpeed = 5, Vision = 6 };
  using EnemyData = Enemies::EnemyData;
  // kills, reveal, bonus, level, spawnable
  using Shown = std::tuple<double, int, float, int, bool>;

  // Taken from this object when not set.
  engine::Ref<StatPanelReferences> references;
  engine::Ref<engine::ui::Slider> distanceSlider;
  engine::Ref<engine::ui::Text> distanceText;
  engine::Ref<Stats::EnemyKillTracker> killTracker;
  float updateInterval = 0.1f;
  std::map<const EnemyData*, engine::Ref<EnemyStatEntryUIReferences>> entries;
  std::map<const EnemyData*, Shown> lastDisplayed;
  std::vector<const EnemyData*> defaultOrder;
  SortMode sortMode = SortMode::Default;

  void SetSortMode(SortMode mode);
  void OnDistanceSliderChanged(float value);
  // The distance the rows are shown at.
  float PreviewDistance() const;
  void UpdateEntries();
  void SortEntries();
  // Rows in their current order.
  std::vector<const EnemyData*> Order() const;

  // Takes the references and the tracker and builds the rows; Awake does it for a panel set up
  // before it wakes.
  void Bind();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildRows();
  void UpdateEntry(const EnemyData* enemy, EnemyStatEntryUIReferences* row, float distance);
  void WriteDistanceLabel();
  Stats::EnemyKillTracker* Tracker();
  double KillsOf(const EnemyData* e);
  int RevealOf(const EnemyData* e);
  bool bound_ = false;
  engine::EventToken sliderToken_ = 0;
  std::string sb_;
};

}  // namespace Dunmarrow::UI
