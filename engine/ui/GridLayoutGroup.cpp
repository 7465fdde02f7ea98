/*
 * Reports how much room a grid of equal cells needs, then sizes and places the cells. The width
 * calculation works from the child count and the constraint alone, while a Flexible grid's height
 * calculation reads the container's width to learn how many cells fit in a row. The placing pass
 * works out the column and row counts again from the final size, turns each child's index into a
 * cell, and mirrors it for the start corner.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Division rounded up: 7 children in rows of 3 need (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(rectChildren_.size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, constraintCount_);
  } else {
    minColumns = 1;
    // Aims at a roughly square grid: 7 children have a root of about 2.65, so 3 columns are
    // preferred.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  float pad = static_cast<float>(padding().horizontal());
  // Each column is counted with a gap and the last gap is taken off: 3 columns of 100 with spacing
  // 10 need 320 plus padding.
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * minColumns - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * preferredColumns - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren_.size());
  int minRows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = CeilDiv(n, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    float width = containerSize(0);
    // One spacing is added because the last cell has no gap after it. Width 320 without padding,
    // cells of 100 and spacing 10 give 330 / 110 = 3 per row; the 0.001 keeps rounding error from
    // losing the third.
    int perRow = std::max(1, static_cast<int>(std::floor((width - padding().horizontal() + spacing_.x + 0.001f) /
                                                          (cellSize_.x + spacing_.x))));
    minRows = CeilDiv(n, perRow);
  }
  float space = padding().vertical() + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  int n = static_cast<int>(rectChildren_.size());
  if (axis == 0) {
    // Sizes only; positions wait for the height pass.
    for (RectTransform* r : rectChildren_) {
      r->setAnchors({0, 1}, {0, 1});
      r->setSizeDelta(cellSize_);
    }
    return;
  }
  float width = containerSize(0), height = containerSize(1);
  int countX = 1, countY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    countX = constraintCount_;
    if (n > countX) countY = CeilDiv(n, countX);
  } else if (constraint_ == Constraint::FixedRowCount) {
    countY = constraintCount_;
    if (n > countY) countX = CeilDiv(n, countY);
  } else {
    countX = cellSize_.x + spacing_.x <= 0
                 ? INT_MAX
                 : std::max(1, static_cast<int>(std::floor((width - padding().horizontal() + spacing_.x + 0.001f) /
                                                           (cellSize_.x + spacing_.x))));
    countY = cellSize_.y + spacing_.y <= 0
                 ? INT_MAX
                 : std::max(1, static_cast<int>(std::floor((height - padding().vertical() + spacing_.y + 0.001f) /
                                                           (cellSize_.y + spacing_.y))));
  }
  // The corner's value holds two bits, right in the low one and lower in the high one: LowerLeft
  // is 2, giving cornerX 0 and cornerY 1.
  int cornerX = static_cast<int>(startCorner_) % 2, cornerY = static_cast<int>(startCorner_) / 2;
  int perMain, actualX, actualY;
  int nn = std::max(1, n);
  if (startAxis_ == StartAxis::Horizontal) {
    perMain = countX;
    // Counts are cut to the cells really used, so that alignment moves the filled block: room for
    // 5 columns with 3 children counts as 3.
    actualX = std::clamp(countX, 1, nn);
    actualY = std::clamp(countY, 1, std::max(1, CeilDiv(n, perMain)));
  } else {
    perMain = countY;
    actualY = std::clamp(countY, 1, nn);
    actualX = std::clamp(countX, 1, std::max(1, CeilDiv(n, perMain)));
  }
  Vec2 required{actualX * cellSize_.x + (actualX - 1) * spacing_.x, actualY * cellSize_.y + (actualY - 1) * spacing_.y};
  Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis_ == StartAxis::Horizontal) {
      // With 3 per row, index 5 lands in column 2, row 1; a right-hand start corner then mirrors
      // it to column 0.
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize_.x + spacing_.x) * px, cellSize_.x);
    SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize_.y + spacing_.y) * py, cellSize_.y);
  }
}

}  // namespace engine::ui
