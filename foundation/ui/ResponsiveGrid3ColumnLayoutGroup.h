#pragma once
#include "engine/ui/GridLayoutGroup.h"

namespace Harrowick::Utilities {

// The toolkit's grid held at exactly three columns whose width follows the container.
class ResponsiveGrid3ColumnLayoutGroup : public engine::ui::GridLayoutGroup {
 public:
  static constexpr int Columns = 3;

  // Fixes the grid to three columns (marks the layout dirty when it changes anything).
  void EnforceFixedColumns();
  // Cell width = (inner width - two spacings) / 3, never negative or not a number.
  void UpdateCellWidthFromRect();

  void OnEnable() override;
  void CalculateLayoutInputHorizontal() override;
  void SetLayoutHorizontal() override;

 protected:
  void OnRectTransformDimensionsChange() override;
};

}  // namespace Harrowick::Utilities
