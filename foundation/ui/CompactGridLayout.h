#pragma once
#include "engine/ui/LayoutGroup.h"

// Equal cells packed row by row, at most `maxColumns` a row; the container is exactly as large
// as its cells. The run drop strip writes MaxColumns to follow the window width.
class CompactGridLayout : public engine::ui::LayoutGroup {
 public:
  engine::Vec2 CellSize() const { return cellSize_; }
  engine::Vec2 Spacing() const { return spacing_; }
  int MaxColumns() const { return maxColumns_; }
  // Stores at least 1.
  void SetMaxColumns(int columns);
  void SetCellSize(engine::Vec2 size) { SetProperty(cellSize_, size); }
  void SetSpacing(engine::Vec2 spacing) { SetProperty(spacing_, spacing); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { Place(); }
  void SetLayoutVertical() override { Place(); }

 private:
  int Columns() const;
  void Place();

  engine::Vec2 cellSize_{100, 100};
  engine::Vec2 spacing_{0, 0};
  int maxColumns_ = 7;
};
