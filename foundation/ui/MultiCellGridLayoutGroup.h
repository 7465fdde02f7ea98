#pragma once
#include <vector>

#include "engine/ui/LayoutGroup.h"

// Cells that may span several columns and rows, each put in the first free area that fits
// (top row first, leftmost column first), at most MaxRows rows.
class MultiCellGridLayoutGroup : public engine::ui::LayoutGroup {
 public:
  static constexpr int MaxRows = 100;

  int Columns = 5;
  engine::Vec2 CellSize{100, 100};
  engine::Vec2 Spacing{5, 5};

  // Arranges in the width pass; the other passes have nothing left to do.
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override {}
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  // Rows holding at least one cell after the last arrangement.
  int usedRows() const { return usedRows_; }

 private:
  void ArrangeItems();
  bool FindSpace(int w, int h, int& outRow, int& outCol) const;
  bool IsAreaFree(int row, int col, int w, int h) const;
  void MarkSpace(int row, int col, int w, int h);
  int columns() const { return Columns < 1 ? 1 : Columns; }

  std::vector<std::vector<bool>> occupancy;  // [column][row]
  int usedRows_ = 0;
};
