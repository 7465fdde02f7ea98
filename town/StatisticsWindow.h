#pragma once
#include "engine/core/GameObject.h"

namespace Dunmarrow::UI {

class TownWindowManager;

// Builds the statistics window: tabs for the lifetime totals and the run graph, the sort row,
// and the panels; hands the window to the town switcher as its "stats" window.
class StatisticsWindow {
 public:
  static engine::GameObject* Create(engine::GameObject* canvas, TownWindowManager* windows);
};

}  // namespace Dunmarrow::UI
