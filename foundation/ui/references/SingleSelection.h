#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace References::UI {

// The class-wide list of live cells of one holder class, in creation order, and the single
// selection shown by their selection images (across every window at once).
template <typename Cell>
class SingleSelection {
 public:
  static std::vector<engine::Ref<Cell>>& list() {
    static std::vector<engine::Ref<Cell>> cells;
    return cells;
  }
  // Only live cells: entries of cells that went without a destroy hook (a whole world torn
  // down at once) are dropped on the way.
  static std::vector<engine::Ref<Cell>>& instances() {
    Remove(nullptr);
    return list();
  }
  static void Add(Cell* c) {
    Remove(nullptr);
    list().emplace_back(c);
  }
  static void Remove(Cell* c) {
    auto& l = list();
    l.erase(std::remove_if(l.begin(), l.end(), [c](const engine::Ref<Cell>& r) { return !r || r.get() == c; }),
            l.end());
  }
  // Shows `selected`'s selection image and hides every other live cell's.
  static void Select(const Cell* selected) {
    auto copy = list();
    for (auto& r : copy) {
      Cell* cell = r.get();
      if (!cell) continue;
      if (engine::ui::Image* img = cell->selectionImage.get()) img->setEnabled(cell == selected);
    }
  }
};

}  // namespace References::UI
