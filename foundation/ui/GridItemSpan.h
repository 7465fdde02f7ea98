#pragma once
#include "engine/core/Component.h"

// How many columns and rows a cell of a MultiCellGridLayoutGroup covers.
class GridItemSpan : public engine::Component {
 public:
  int ColumnSpan = 1;
  int RowSpan = 1;
};
