/*
 * Sizes a grid from its child count and fixed cell size, then places the children row by row from
 * the top left. Both size passes and Place derive their columns from the same child list and
 * limit, so the reported size matches the placement.
 */
#include "foundation/ui/CompactGridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

void CompactGridLayout::SetMaxColumns(int columns) { SetProperty(maxColumns_, std::max(1, columns)); }

// At least 1 even without children, because callers divide by it. Three children under a limit of
// 7 give 3 columns.
int CompactGridLayout::Columns() const {
  int n = static_cast<int>(rectChildren_.size());
  return std::max(1, std::min(maxColumns_, n));
}

void CompactGridLayout::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(rectChildren_.size());
  int used = std::min(maxColumns_, n);
  // Three cells 100 wide with spacing 10 need 300 + 20 plus padding; an empty grid still takes one
  // cell's width.
  float width = cellSize_.x * std::max(1, used) + spacing_.x * std::max(0, used - 1) + padding().horizontal();
  SetLayoutInputForAxis(width, width, -1, 0);
}

void CompactGridLayout::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren_.size());
  int c = Columns();
  // Division rounded up: 8 children in 7 columns give (8 + 7 - 1) / 7 = 2 rows.
  int rows = (n + c - 1) / c;
  // With no children this is the padding less one spacing, as the rows formula gives.
  float height = cellSize_.y * rows + spacing_.y * (rows - 1) + padding().vertical();
  SetLayoutInputForAxis(height, height, -1, 1);
}

void CompactGridLayout::Place() {
  int c = Columns();
  for (size_t i = 0; i < rectChildren_.size(); ++i) {
    int col = static_cast<int>(i) % c, row = static_cast<int>(i) / c;
    SetChildAlongAxis(rectChildren_[i], 0, padding().left + (cellSize_.x + spacing_.x) * col, cellSize_.x);
    SetChildAlongAxis(rectChildren_[i], 1, padding().top + (cellSize_.y + spacing_.y) * row, cellSize_.y);
  }
}
