/*
 * Packs children into a grid by first fit. The width pass clears the occupancy table, then takes
 * the children in list order, and for each one finds an area, marks it and places the child. The
 * size reported at the end depends on the rows that loop filled.
 */
#include "foundation/ui/MultiCellGridLayoutGroup.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ui/GridItemSpan.h"

void MultiCellGridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  ArrangeItems();
}

bool MultiCellGridLayoutGroup::IsAreaFree(int row, int col, int w, int h) const {
  for (int c = col; c < col + w; ++c)
    for (int r = row; r < row + h; ++r)
      if (occupancy[c][r]) return false;
  return true;
}

void MultiCellGridLayoutGroup::MarkSpace(int row, int col, int w, int h) {
  for (int c = col; c < col + w; ++c)
    for (int r = row; r < row + h; ++r) occupancy[c][r] = true;
}

// An item taller than MaxRows never enters the row loop, so it fails like one that meets a full
// grid.
bool MultiCellGridLayoutGroup::FindSpace(int w, int h, int& outRow, int& outCol) const {
  int cols = columns();
  for (int row = 0; row <= MaxRows - h; ++row)
    for (int col = 0; col <= cols - w; ++col)
      if (IsAreaFree(row, col, w, h)) {
        outRow = row;
        outCol = col;
        return true;
      }
  return false;
}

void MultiCellGridLayoutGroup::ArrangeItems() {
  int cols = columns();
  occupancy.assign(static_cast<size_t>(cols), std::vector<bool>(MaxRows, false));
  usedRows_ = 0;
  for (engine::ui::RectTransform* child : rectChildren_) {
    auto* span = child->GetComponent<GridItemSpan>();
    // Clamping keeps an over-wide item placeable: a span of 8 in 5 columns becomes 5.
    int w = std::clamp(span ? span->ColumnSpan : 1, 1, cols);
    int h = std::max(1, span ? span->RowSpan : 1);
    int row = 0, col = 0;
    if (!FindSpace(w, h, row, col)) {
      engine::Log::Warning("MultiCellGridLayoutGroup: No space left for {} ({}\u00d7{}).", child->gameObject()->name(),
                           w, h);
      continue;
    }
    MarkSpace(row, col, w, h);
    // A span also covers the gaps inside it: two cells of 100 with spacing 5 give 205.
    SetChildAlongAxis(child, 0, padding().left + (CellSize.x + Spacing.x) * col, CellSize.x * w + Spacing.x * (w - 1));
    SetChildAlongAxis(child, 1, padding().top + (CellSize.y + Spacing.y) * row, CellSize.y * h + Spacing.y * (h - 1));
    usedRows_ = std::max(usedRows_, row + h);
  }
  // Counting one spacing per column is one too many, so one comes off: 5 * 105 - 5 = 520, plus
  // padding.
  float width = (CellSize.x + Spacing.x) * cols + padding().horizontal() - Spacing.x;
  float height = (CellSize.y + Spacing.y) * usedRows_ + padding().vertical() - Spacing.y;
  SetLayoutInputForAxis(width, width, -1, 0);
  SetLayoutInputForAxis(height, height, -1, 1);
}
