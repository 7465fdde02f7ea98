/*
 * Gives plain cells to each of the layout groups and compares the resulting rectangles and
 * reported sizes with values worked out by hand. The fixture fixes the screen size and supplies a
 * centred box, a test adds the layout component and its cells to that box, and a frame then runs
 * the layout. FromTopLeft turns the result into distances from the box's upper left corner, the
 * way the expected numbers are written.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/CompactGridLayout.h"
#include "foundation/ui/DynamicGridLayoutGroupThresholds.h"
#include "foundation/ui/GridItemSpan.h"
#include "foundation/ui/MultiCellGridLayoutGroup.h"
#include "foundation/ui/ResponsiveGrid3ColumnLayoutGroup.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::ui;
using Harrowick::Utilities::DynamicGridLayoutGroupThresholds;
using Harrowick::Utilities::ResponsiveGrid3ColumnLayoutGroup;

namespace {

class LayoutGroups : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Screen::SetSize(1920, 1080);
    canvas = UiFactory::CreateCanvas();
    box = RectTransform::Create("Box", canvas->gameObject());
    box->AnchorAt({0.5f, 0.5f}, {1000, 800});
  }
  void TearDown() override {
    // The screen size is global, so the override would otherwise reach the tests that follow.
    Screen::ClearOverrides();
    TestWorld::TearDown();
  }
  std::vector<RectTransform*> Cells(int n) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i) out.push_back(RectTransform::Create("Cell" + std::to_string(i), box));
    return out;
  }
  // World coordinates grow upwards, so the distance from the top is the parent's upper edge minus
  // the child's. With the parent from 100 to 900 and the child from 770 to 800, y becomes 100.
  static Rect FromTopLeft(RectTransform* child) {
    Rect p = child->parentRect()->worldRect(), c = child->worldRect();
    return {c.x - p.x, (p.y + p.h) - (c.y + c.h), c.w, c.h};
  }
  Canvas* canvas = nullptr;
  RectTransform* box = nullptr;
};

}  // namespace

TEST_F(LayoutGroups, CompactGridSizesAndRows) {
  struct Case {
    int children, maxColumns;
    float width, height;
    int lastColumn, lastRow;
  } cases[] = {
      // 3 children, cap 7: three cells and two spacings in one row.
      {3, 7, 3 * 40 + 2 * 4 + 10, 30 + 6, 2, 0},
      // 8 children: 7 columns, 2 rows.
      {8, 7, 7 * 40 + 6 * 4 + 10, 2 * 30 + 2 + 6, 0, 1},
      // No children: one cell wide; the height is the padding less one spacing.
      {0, 7, 40 + 10, 6 - 2, 0, 0},
      {5, 2, 2 * 40 + 4 + 10, 3 * 30 + 2 * 2 + 6, 0, 2},
  };
  auto* grid = box->gameObject()->AddComponent<CompactGridLayout>();
  grid->SetCellSize({40, 30});
  grid->SetSpacing({4, 2});
  // The order is left, right, top, bottom: 3 + 7 gives the 10 in the widths, 4 + 2 the 6 in the
  // heights. The first cell therefore starts at 3, 4, and further ones follow every 44 across and
  // 32 down.
  grid->setPadding({3, 7, 4, 2});
  for (const Case& c : cases) {
    // Walks over a copy, since destroying a child changes the list being read. The children go
    // immediately, so the next layout counts only the new cells.
    for (GameObject* ch : std::vector<GameObject*>(box->gameObject()->children())) rt().DestroyImmediate(ch);
    auto cells = Cells(c.children);
    grid->SetMaxColumns(c.maxColumns);
    Frames(1);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(box), c.width) << c.children;
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(box), c.width) << c.children;
    EXPECT_FLOAT_EQ(grid->preferredHeight(), c.height) << c.children;
    EXPECT_FLOAT_EQ(grid->flexibleWidth(), -1);
    // The row without children has no last cell to look at.
    if (!cells.empty()) {
      Rect last = FromTopLeft(cells.back());
      EXPECT_FLOAT_EQ(last.x, 3 + 44.0f * c.lastColumn) << c.children;
      EXPECT_FLOAT_EQ(last.y, 4 + 32.0f * c.lastRow) << c.children;
      EXPECT_FLOAT_EQ(last.w, 40);
      EXPECT_FLOAT_EQ(last.h, 30);
    }
  }
  // Zero and negative limits are raised to 1, so dividing the children by the columns stays
  // possible.
  grid->SetMaxColumns(0);
  EXPECT_EQ(grid->MaxColumns(), 1);
  grid->SetMaxColumns(-5);
  EXPECT_EQ(grid->MaxColumns(), 1);
}

TEST_F(LayoutGroups, MultiCellGridFirstFit) {
  auto* grid = box->gameObject()->AddComponent<MultiCellGridLayoutGroup>();
  auto cells = Cells(3);
  // The grid has five columns. The second child needs three and finds two left, so it opens row 1.
  // The third is then tried from the top again and fills columns 3 and 4 of both rows, instead of
  // following the second.
  int spans[3][2] = {{3, 1}, {3, 1}, {2, 2}};
  for (int i = 0; i < 3; ++i) {
    auto* s = cells[i]->gameObject()->AddComponent<GridItemSpan>();
    s->ColumnSpan = spans[i][0];
    s->RowSpan = spans[i][1];
  }
  Frames(1);
  // Cells 100 x 100, spacing 5.
  EXPECT_EQ(FromTopLeft(cells[0]).x, 0);
  EXPECT_EQ(FromTopLeft(cells[0]).y, 0);
  // Three cells and the two gaps between them: 3 * 100 + 2 * 5.
  EXPECT_FLOAT_EQ(FromTopLeft(cells[0]).w, 310);
  EXPECT_EQ(FromTopLeft(cells[1]).x, 0);  // does not fit beside the first: next row
  EXPECT_FLOAT_EQ(FromTopLeft(cells[1]).y, 105);
  EXPECT_FLOAT_EQ(FromTopLeft(cells[2]).x, 315);  // row 0, column 3
  EXPECT_FLOAT_EQ(FromTopLeft(cells[2]).y, 0);
  EXPECT_FLOAT_EQ(FromTopLeft(cells[2]).h, 205);
  EXPECT_EQ(grid->usedRows(), 2);
  // The width is that of all five columns, while the height counts only the rows in use.
  EXPECT_FLOAT_EQ(grid->preferredWidth(), 105 * 5 - 5);
  EXPECT_FLOAT_EQ(grid->preferredHeight(), 105 * 2 - 5);
}

TEST_F(LayoutGroups, MultiCellGridClampsSpansAndWarnsWhenFull) {
  box->gameObject()->AddComponent<MultiCellGridLayoutGroup>();
  auto cells = Cells(4);
  cells[0]->gameObject()->AddComponent<GridItemSpan>()->ColumnSpan = 9;  // as 5
  cells[1]->gameObject()->AddComponent<GridItemSpan>()->ColumnSpan = 0;  // as 1
  auto* tall = cells[2]->gameObject()->AddComponent<GridItemSpan>();
  // A row span is not cut down like the column spans. The child is left out with a warning and
  // takes no room, so the fourth cell lands directly beside the second.
  tall->RowSpan = 101;
  // Starts with another anchor and size, so the position checked below can only come from the
  // grid.
  cells[3]->AnchorAt({0, 0}, {7, 7});
  LogCapture log;
  Frames(1);
  EXPECT_FLOAT_EQ(FromTopLeft(cells[0]).w, 520);
  EXPECT_FLOAT_EQ(FromTopLeft(cells[1]).w, 100);
  EXPECT_FLOAT_EQ(FromTopLeft(cells[1]).y, 105);
  EXPECT_TRUE(log.Contains("MultiCellGridLayoutGroup: No space left for Cell2 (1\u00d7101).", LogLevel::Warning));
  // The next child is still placed.
  EXPECT_FLOAT_EQ(FromTopLeft(cells[3]).x, 105);
  EXPECT_FLOAT_EQ(FromTopLeft(cells[3]).y, 105);
}

TEST_F(LayoutGroups, DynamicGridPicksColumnsFromTheWidth) {
  struct Case {
    float inner;
    int maxColumns;
    int columns;
    float cardWidth;
  } cases[] = {
      {1000, 6, 4, 242.5f},  // 1000 and 495 too wide, 326.67 too, 242.5 fits
      {150, 6, 1, 150},      // below the minimum: one column
      {1000, 3, 3, 300},     // capped at 3 columns: 326.67 capped at the maximum width
      {250, 6, 1, 250},
      {620, 0, 2, 300},      // no fixed cap: floor(620 / 210) = 2
  };
  // Columns are added until a card is at most 300 wide. With gaps of 10, four columns in 1000 give
  // (1000 - 30) / 4 = 242.5. When the cap stops this early, the card is cut to 300 and some width
  // stays free.
  auto* grid = box->gameObject()->AddComponent<DynamicGridLayoutGroupThresholds>();
  grid->setPadding({10, 20, 0, 0});
  for (const Case& c : cases) {
    grid->maxColumns = c.maxColumns;
    // The side paddings of 10 and 20 come off again, which leaves exactly the inner width of the
    // row.
    box->setSizeDelta({c.inner + 30, 800});
    grid->CalculateLayoutInputHorizontal();
    EXPECT_EQ(grid->columns, c.columns) << c.inner;
    EXPECT_NEAR(grid->cardWidth, c.cardWidth, 1e-3f) << c.inner;
    EXPECT_FLOAT_EQ(grid->preferredWidth(), c.inner);
    EXPECT_FLOAT_EQ(grid->minWidth(), 0);
  }
}

TEST_F(LayoutGroups, DynamicGridPlacesCardsWithTheirHeight) {
  auto* grid = box->gameObject()->AddComponent<DynamicGridLayoutGroupThresholds>();
  grid->aspectRatio = 0;  // replaced by 1
  box->setSizeDelta({1000, 800});
  auto cells = Cells(6);
  Frames(1);
  EXPECT_FLOAT_EQ(grid->aspectRatio, 1);
  // Six cards in four columns. The last one is second in row 1, so x and y are both one card and
  // one gap, 242.5 + 10.
  EXPECT_EQ(grid->rows, 2);
  // Already on the first layout the cards have their height (not 0).
  Rect last = FromTopLeft(cells[5]);
  EXPECT_NEAR(last.x, 252.5f, 1e-3f);
  EXPECT_NEAR(last.y, 252.5f, 1e-3f);
  EXPECT_NEAR(last.w, 242.5f, 1e-3f);
  EXPECT_NEAR(last.h, 242.5f, 1e-3f);
  EXPECT_NEAR(grid->preferredHeight(), 242.5f * 2 + 10, 1e-3f);
  // A narrower container lays out again by itself.
  box->setSizeDelta({500, 800});
  Frames(1);
  // One column of 500 is too wide and two of 245 fit, which makes three rows and puts the last
  // card two steps of 255 down.
  EXPECT_EQ(grid->columns, 2);
  EXPECT_NEAR(FromTopLeft(cells[5]).y, 2 * (245 + 10), 1e-3f);
  EXPECT_FLOAT_EQ(grid->CardHeight(100), 100);
  // The height is the width divided by the ratio, so 2 halves it.
  grid->aspectRatio = 2;
  EXPECT_FLOAT_EQ(grid->CardHeight(100), 50);
}

TEST_F(LayoutGroups, ResponsiveGridKeepsThreeColumns) {
  // The group is set up while inactive, so the wrong count of 4 is in place before it first wakes.
  box->gameObject()->SetActive(false);
  auto* grid = box->gameObject()->AddComponent<ResponsiveGrid3ColumnLayoutGroup>();
  grid->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->setConstraintCount(4);  // as content might
  grid->setSpacing({10, 10});
  grid->setCellSize({50, 80});
  box->setSizeDelta({640, 800});
  grid->setPadding({5, 5, 0, 0});
  auto cells = Cells(4);
  box->gameObject()->SetActive(true);
  // Checked before any frame: activation alone must put the count back to 3 and work out the
  // width. Of 640, 10 go to padding and 20 to the two gaps, leaving 610 / 3, while the height of
  // 80 is untouched.
  EXPECT_EQ(grid->constraintCount(), 3);
  EXPECT_EQ(grid->constraint(), GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_FLOAT_EQ(grid->cellSize().x, (630 - 20) / 3.0f);
  EXPECT_FLOAT_EQ(grid->cellSize().y, 80);
  Frames(1);
  EXPECT_NEAR(FromTopLeft(cells[3]).y, 90, 1e-3f);  // the fourth cell starts row two
  EXPECT_NEAR(FromTopLeft(cells[2]).x, 5 + 2 * (610 / 3.0f + 10), 1e-3f);
  // The width follows the container.
  box->setSizeDelta({310, 800});
  Frames(1);
  EXPECT_NEAR(grid->cellSize().x, (300 - 20) / 3.0f, 1e-3f);
  // Too narrow for the spacing: zero, never negative.
  box->setSizeDelta({12, 800});
  Frames(1);
  // Padding and gaps need 30 of the 12 available, so the plain sum would give -6 for each cell.
  EXPECT_FLOAT_EQ(grid->cellSize().x, 0);
}
