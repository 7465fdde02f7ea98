/*
 * Derives the cell width of a three-column grid from its container. Enabling, both horizontal
 * layout passes and size changes all go through the same update, and the layout passes run it
 * before the base class so that the base works with the current width.
 */
#include "foundation/ui/ResponsiveGrid3ColumnLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace Harrowick::Utilities {

void ResponsiveGrid3ColumnLayoutGroup::EnforceFixedColumns() {
  // Writing only on a difference keeps repeated layout passes from marking the layout dirty each
  // time.
  if (constraint() != Constraint::FixedColumnCount || constraintCount() != Columns) {
    setConstraint(Constraint::FixedColumnCount);
    setConstraintCount(Columns);
    SetDirty();
  }
}

void ResponsiveGrid3ColumnLayoutGroup::UpdateCellWidthFromRect() {
  EnforceFixedColumns();
  float inner = std::max(0.0f, containerSize(0) - padding().horizontal());
  // A container of 340 with padding 20 and spacing 10 gives (320 - 20) / 3 = 100.
  float w = (inner - spacing().x * 2) / Columns;
  if (!std::isfinite(w) || w < 0) w = 0;
  engine::Vec2 cell = cellSize();
  if (!engine::Mathf::Approximately(w, cell.x)) {
    setCellSize({w, cell.y});
    SetDirty();
  }
}

void ResponsiveGrid3ColumnLayoutGroup::OnEnable() {
  GridLayoutGroup::OnEnable();
  EnforceFixedColumns();
  UpdateCellWidthFromRect();
}

void ResponsiveGrid3ColumnLayoutGroup::CalculateLayoutInputHorizontal() {
  UpdateCellWidthFromRect();
  GridLayoutGroup::CalculateLayoutInputHorizontal();
}

void ResponsiveGrid3ColumnLayoutGroup::SetLayoutHorizontal() {
  UpdateCellWidthFromRect();
  GridLayoutGroup::SetLayoutHorizontal();
}

void ResponsiveGrid3ColumnLayoutGroup::OnRectTransformDimensionsChange() {
  UpdateCellWidthFromRect();
  GridLayoutGroup::OnRectTransformDimensionsChange();
}

}  // namespace Harrowick::Utilities
