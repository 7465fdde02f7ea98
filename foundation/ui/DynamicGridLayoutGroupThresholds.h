#pragma once
#include "engine/ui/LayoutGroup.h"

namespace Harrowick::Utilities {

// Cards in as few columns as keep each card at most `maxCardWidth` wide, never narrower than
// `minCardWidth` and never more than the column cap; card height follows `aspectRatio`.
class DynamicGridLayoutGroupThresholds : public engine::ui::LayoutGroup {
 public:
  engine::Vec2 spacing{10, 10};
  int maxColumns = 6;  // 0 or less: no fixed cap
  float minCardWidth = 200;
  float maxCardWidth = 300;
  float aspectRatio = 1;  // width over height

  int columns = 1;
  int rows = 0;
  float cardWidth = 0;
  float cardHeight = 0;

  // width / aspectRatio; a non-positive ratio is first replaced by 1 (and kept).
  float CardHeight(float width);
  // The column count for this inner width (see the class comment).
  int PickColumnCount(float inner) const;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { LayoutChildren(); }
  void SetLayoutVertical() override { LayoutChildren(); }

 protected:
  void OnRectTransformDimensionsChange() override { SetDirty(); }

 private:
  void LayoutChildren();
};

}  // namespace Harrowick::Utilities
