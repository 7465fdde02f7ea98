#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "world/services/IMapUI.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// The run's distance line: how far the hero has come against the distance at which the reaper
// comes, as "d / r" (or "d / r (base)" while buffs move the reap distance) over a bar.
// Rewrites its text only when a shown number changes, so standing still builds no text.
class MapUI : public engine::Component, public Services::IMapUI {
 public:
  engine::Ref<engine::ui::Text> distanceText;
  engine::Ref<engine::ui::Slider> distanceSlider;

  // Builds the distance line (pin icon, text, bar) under `parent`, anchored at its top centre.
  static MapUI* Create(engine::GameObject* parent);

  void UpdateDistance(float distance) override;

  // The reap distance without buffs: the statistics' current maximum, else the live save's, else 1.
  static float BaseDistance();

 private:
  int _lastDistanceInt = std::numeric_limits<int>::min();
  int _lastReapInt = std::numeric_limits<int>::min();
  int _lastBaseInt = std::numeric_limits<int>::min();
  bool _lastShowBase = false;
  float _lastSliderValue = -1;
};

}  // namespace Dunmarrow::UI
