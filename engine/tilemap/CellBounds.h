#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// A box of cells: the columns xMin .. xMin + width - 1 and the rows yMin .. yMin + height - 1.
struct CellBounds {
  int xMin = 0, yMin = 0;
  int width = 0, height = 0;

  constexpr int xMax() const { return xMin + width; }  // one past the last column
  constexpr int yMax() const { return yMin + height; }  // one past the top row
  constexpr bool empty() const { return width <= 0 || height <= 0; }
  constexpr bool Contains(Vec2i c) const { return c.x >= xMin && c.x < xMax() && c.y >= yMin && c.y < yMax(); }
  constexpr int size() const { return empty() ? 0 : width * height; }
  // Grows to include the cell (an empty box becomes that one cell).
  void Encapsulate(Vec2i c) {
    if (empty()) {
      *this = {c.x, c.y, 1, 1};
      return;
    }
    int x0 = std::min(xMin, c.x), y0 = std::min(yMin, c.y);
    int x1 = std::max(xMax(), c.x + 1), y1 = std::max(yMax(), c.y + 1);
    *this = {x0, y0, x1 - x0, y1 - y0};
  }
  constexpr bool operator==(const CellBounds&) const = default;
};

}  // namespace engine
