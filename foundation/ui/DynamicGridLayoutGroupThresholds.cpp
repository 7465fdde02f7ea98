/*
 * Picks a column count from the container's inner width, derives the card size from it and places
 * the cards row by row. The horizontal pass sets columns and cardWidth, the vertical pass needs
 * both to get rows and cardHeight, and LayoutChildren relies on the results, so the passes must
 * run in that order.
 */
#include "foundation/ui/DynamicGridLayoutGroupThresholds.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Harrowick::Utilities {

float DynamicGridLayoutGroupThresholds::CardHeight(float width) {
  if (aspectRatio <= 0) aspectRatio = 1;
  return width / aspectRatio;
}

int DynamicGridLayoutGroupThresholds::PickColumnCount(float inner) const {
  int cap;
  if (maxColumns > 0) {
    cap = maxColumns;
  } else {
    float per = minCardWidth + spacing.x;
    // A zero or negative step would make the cap endless; one column per card is the most useful.
    cap = per > 0 ? std::max(1, static_cast<int>(std::floor(inner / per)))
                  : std::max(1, static_cast<int>(rectChildren_.size()));
  }
  int count = 1;
  float width = inner;
  if (inner < minCardWidth) return 1;
  // Adds columns until a card fits maxCardWidth, stopping early at the cap or when the next card
  // would be under minCardWidth. With the defaults and an inner width of 1000, the card width goes
  // 1000, 495, 326.7, 242.5, which gives 4 columns.
  while (width > maxCardWidth) {
    float next = (inner - spacing.x * count) / (count + 1);
    if (count + 1 > cap || next < minCardWidth) break;
    ++count;
    width = next;
  }
  return count;
}

void DynamicGridLayoutGroupThresholds::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  float inner = containerSize(0) - padding().horizontal();
  columns = PickColumnCount(inner);
  // The loop can stop at the cap with cards still too wide, hence the limit: two columns in 1000
  // would be 495 each and become 300, leaving the rest empty on the right.
  cardWidth = std::min((inner - spacing.x * (columns - 1)) / columns, maxCardWidth);
  // The negated comparison also turns a NaN width into 0.
  if (!(cardWidth > 0)) cardWidth = 0;  // a container narrower than its padding has no room
  SetLayoutInputForAxis(0, inner, -1, 0);
}

void DynamicGridLayoutGroupThresholds::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren_.size());
  rows = (n + columns - 1) / columns;
  cardHeight = CardHeight(cardWidth);
  float height = cardHeight * rows + spacing.y * (rows - 1) + padding().vertical();
  SetLayoutInputForAxis(height, height, -1, 1);
}

void DynamicGridLayoutGroupThresholds::LayoutChildren() {
  for (size_t i = 0; i < rectChildren_.size(); ++i) {
    int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    SetChildAlongAxis(rectChildren_[i], 0, padding().left + (cardWidth + spacing.x) * col, cardWidth);
    SetChildAlongAxis(rectChildren_[i], 1, padding().top + (cardHeight + spacing.y) * row, cardHeight);
  }
}

}  // namespace Harrowick::Utilities
