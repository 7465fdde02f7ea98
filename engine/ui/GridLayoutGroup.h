#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

// Equal cells in a grid. With a FixedColumnCount constraint the number of columns is fixed;
// Flexible fits as many columns as the width allows. Cells are sized in the width pass and
// placed in the height pass, when the container's final size is known.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize() const { return cellSize_; }
  void setCellSize(Vec2 v) { SetProperty(cellSize_, v); }
  Vec2 spacing() const { return spacing_; }
  void setSpacing(Vec2 v) { SetProperty(spacing_, v); }
  Corner startCorner() const { return startCorner_; }
  void setStartCorner(Corner c) { SetProperty(startCorner_, c); }
  StartAxis startAxis() const { return startAxis_; }
  void setStartAxis(StartAxis a) { SetProperty(startAxis_, a); }
  Constraint constraint() const { return constraint_; }
  void setConstraint(Constraint c) { SetProperty(constraint_, c); }
  int constraintCount() const { return constraintCount_; }
  // At least 1.
  void setConstraintCount(int n) { SetProperty(constraintCount_, n < 1 ? 1 : n); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);

  Vec2 cellSize_{100, 100};
  Vec2 spacing_{0, 0};
  Corner startCorner_ = Corner::UpperLeft;
  StartAxis startAxis_ = StartAxis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine::ui
