/*
 * Exercises the UI layout engine by building small trees of rectangles, running frames, and
 * comparing the resulting positions and sizes with numbers worked out by hand. The fixture
 * supplies a canvas and a centred 400 x 300 rectangle, and tests usually attach a layout group to
 * that rectangle and add children with known preferred sizes. Changes to groups and children take
 * effect only when a frame runs, so Frames must come between a change and the check that depends
 * on it. Screen size and the rebuild counter are static state, so the fixture resets the first and
 * tests compare the second by difference.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ILayoutWatch.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A watcher that switches other layout groups off and on during the frame's check, as a
// component reacting to a layout change may.
class Switcher : public Component, public ILayoutWatch {
 public:
  // Non-owning lists of what to switch at the next check. A test fills them between frames, and
  // they are used once.
  std::vector<Component*> off, on;
  // Being watched follows the enabled state, so a disabled Switcher gets no further checks until
  // it is enabled again.
  void OnEnable() override { CanvasUpdateRegistry::AddWatch(this); }
  void OnDisable() override { CanvasUpdateRegistry::RemoveWatch(this); }
  // Entries in off are handled before those in on, so a component in both ends up enabled.
  // Clearing both lists afterwards makes each request a single switch rather than one repeated
  // every frame.
  void CheckLayoutChanges() override {
    for (Component* c : off) c->setEnabled(false);
    for (Component* c : on) c->setEnabled(true);
    off.clear();
    on.clear();
  }
  // Nothing to remember: the check acts on the two lists and compares no earlier state.
  void SnapshotLayoutState() override {}
};

class UiLayoutTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Set before the canvas is created, so that the expected world positions, such as 760 for the
    // root's left edge, rest on a known screen size.
    Screen::SetSize(1920, 1080);
    canvas = UiFactory::CreateCanvas();
    root = RectTransform::Create("Root", canvas->gameObject());
    root->AnchorAt({0.5f, 0.5f}, {400, 300});
  }
  void TearDown() override {
    // The size set in SetUp is static and would otherwise carry over into tests that run later in
    // the same process.
    Screen::ClearOverrides();
    TestWorld::TearDown();
  }
  // The default of -1 leaves a flexible size unset, so such a child claims no share of surplus
  // space through its own element. No minimum is set here; tests that need one set it on the
  // LayoutElement.
  RectTransform* Child(RectTransform* parent, float prefW, float prefH, float flexW = -1, float flexH = -1,
                       const char* name = "Child") {
    RectTransform* r = RectTransform::Create(name, parent);
    auto* le = r->gameObject()->AddComponent<LayoutElement>();
    le->setPreferredWidth(prefW);
    le->setPreferredHeight(prefH);
    le->setFlexibleWidth(flexW);
    le->setFlexibleHeight(flexH);
    return r;
  }
  // Child rectangle measured from the parent's top-left corner, y down.
  static Rect FromTopLeft(RectTransform* child) {
    Rect p = child->parentRect()->worldRect(), c = child->worldRect();
    // World y points up, so the distance down is the parent's top edge minus the child's top edge.
    // With a parent at y 390 and height 300, and a child at y 635 and height 50, that is 690 - 685
    // = 5.
    return {c.x - p.x, (p.y + p.h) - (c.y + c.h), c.w, c.h};
  }
  static void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
  }
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;
};

}  // namespace

TEST_F(UiLayoutTest, RectTransformAnchorsPivotAndOffsets) {
  RectTransform* r = RectTransform::Create("R", root);
  // The insets are left, right, top, bottom: width 400 - 10 - 20 = 370 and height 300 - 30 - 40 =
  // 230.
  r->StretchToParent(10, 20, 30, 40);
  Rect wr = r->worldRect();
  Rect pr = root->worldRect();
  EXPECT_FLOAT_EQ(pr.x, 760);  // centred 400 x 300 on a 1920 x 1080 canvas
  EXPECT_FLOAT_EQ(pr.y, 390);
  ExpectRect(wr, pr.x + 10, pr.y + 40, 370, 230);
  EXPECT_EQ(r->offsetMin(), (Vec2{10, 40}));
  // The upper offset is measured from the parent's top-right corner, so the right inset of 20 and
  // the top inset of 30 come out negative.
  EXPECT_EQ(r->offsetMax(), (Vec2{-20, -30}));

  // Each call fixes one axis only: this one leaves x 10 and width 370 alone, and the Right call
  // below keeps the y and height set here.
  r->SetInsetAndSizeFromParentEdge(RectEdge::Top, 5, 50);
  ExpectRect(FromTopLeft(r), 10, 5, 370, 50);
  r->SetInsetAndSizeFromParentEdge(RectEdge::Right, 7, 60);
  ExpectRect(FromTopLeft(r), 400 - 7 - 60, 5, 60, 50);

  // A point on the child maps back and forth.
  Vec2 local;
  ASSERT_TRUE(r->ScreenPointToLocalPoint({wr.x, wr.y}, local));
  EXPECT_TRUE(r->ContainsScreenPoint({r->worldRect().x + 1, r->worldRect().y + 1}));
  EXPECT_FALSE(r->ContainsScreenPoint({0, 0}));
}

TEST_F(UiLayoutTest, CanvasScalerFollowsTheScreen) {
  // At 1920 x 540 the width ratio is 1 and the height ratio 0.5. A match of 0 takes the first and
  // 1 the second, while 0.5 gives the geometric mean, sqrt(1 * 0.5) = 0.7071, not the average
  // 0.75.
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1920, 1080, 0.5f, 1.0f}, {3840, 2160, 0.5f, 2.0f}, {960, 540, 0.0f, 0.5f},
      {1920, 540, 1.0f, 0.5f},  {1920, 540, 0.0f, 1.0f},  {1920, 540, 0.5f, 0.70710678f},
  };
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;
    canvas->SyncToScreen();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    // The canvas's world rectangle is in screen pixels, so it must equal the screen size whatever
    // the scale factor.
    Rect wr = canvas->rectTransform()->worldRect();
    EXPECT_NEAR(wr.w, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(wr.h, static_cast<float>(c.h), 1e-2f);
  }
}

TEST_F(UiLayoutTest, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
  auto* v = root->gameObject()->AddComponent<VerticalLayoutGroup>();
  // Padding is left, right, top, bottom, which leaves 400 - 10 - 20 = 370 for the children's
  // width.
  v->setPadding({10, 20, 5, 15});
  v->setSpacing(4);
  v->setChildForceExpandHeight(false);
  RectTransform* a = Child(root, 50, 30);
  RectTransform* b = Child(root, 80, 40);
  Frames(1);
  ExpectRect(FromTopLeft(a), 10, 5, 370, 30);  // width stretched (force expand width)
  // The second row starts at 5 + 30 + 4 = 39: top padding, first row, spacing.
  ExpectRect(FromTopLeft(b), 10, 39, 370, 40);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(root), 5 + 30 + 4 + 40 + 15);
  // Across the stacking axis the widest child counts, not the sum, so the 50 of the first child
  // does not appear.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(root), 10 + 80 + 20);
}

TEST_F(UiLayoutTest, HorizontalGroupSharesSurplusByFlexibleSize) {
  auto* h = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // With forced expansion off, only the flexible weights decide who gets the surplus, and the
  // third child, which has none, stays at 40.
  h->setChildForceExpandWidth(false);
  h->setChildForceExpandHeight(false);
  RectTransform* a = Child(root, 100, 20, 1);
  RectTransform* b = Child(root, 100, 20, 3);
  RectTransform* c = Child(root, 40, 20);
  Frames(1);
  // 400 - 240 = 160 surplus, split 1 : 3.
  ExpectRect(FromTopLeft(a), 0, 0, 140, 20);
  // The first child gets 100 + 160 / 4 = 140, so this one starts at 140 and gets 100 + 160 * 3 / 4
  // = 220.
  ExpectRect(FromTopLeft(b), 140, 0, 220, 20);
  ExpectRect(FromTopLeft(c), 360, 0, 40, 20);
}

TEST_F(UiLayoutTest, HorizontalGroupShrinksFromPreferredTowardMinimum) {
  auto* h = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->setChildForceExpandWidth(false);
  RectTransform* a = Child(root, 300, 20);
  RectTransform* b = Child(root, 300, 20);
  a->GetComponent<LayoutElement>()->setMinWidth(100);
  b->GetComponent<LayoutElement>()->setMinWidth(100);
  Frames(1);
  // Min total 200, preferred 600, available 400: halfway between min and preferred.
  EXPECT_FLOAT_EQ(FromTopLeft(a).w, 200);
  // Each child gets 100 + (300 - 100) * (400 - 200) / (600 - 200) = 200, so the second begins
  // where the first ends.
  EXPECT_FLOAT_EQ(FromTopLeft(b).x, 200);
}

TEST_F(UiLayoutTest, ChildAlignmentPlacesContentThatDoesNotFill) {
  struct Case {
    TextAnchor anchor;
    float x, y;
  } cases[] = {{TextAnchor::UpperLeft, 0, 0},      {TextAnchor::MiddleCenter, 150, 125},
               {TextAnchor::LowerRight, 300, 250}, {TextAnchor::UpperCenter, 150, 0}};
  auto* h = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->setChildForceExpandWidth(false);
  h->setChildForceExpandHeight(false);
  RectTransform* a = Child(root, 100, 50);
  for (const Case& c : cases) {
    // The 100 x 50 child leaves 300 x 250 free, and the anchor decides how much goes before it:
    // none, half (150, 125) or all. Changing the anchor alone must bring a new layout on the next
    // frame.
    h->setChildAlignment(c.anchor);
    Frames(1);
    Rect r = FromTopLeft(a);
    EXPECT_NEAR(r.x, c.x, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.y, c.y, 1e-3f) << static_cast<int>(c.anchor);
  }
}

TEST_F(UiLayoutTest, InactiveAndIgnoringChildrenAreLeftOut) {
  auto* v = root->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setChildForceExpandHeight(false);
  RectTransform* a = Child(root, 10, 10);
  RectTransform* hidden = Child(root, 10, 10);
  RectTransform* free = Child(root, 10, 10);
  RectTransform* b = Child(root, 10, 10);
  hidden->gameObject()->SetActive(false);
  free->GetComponent<LayoutElement>()->setIgnoreLayout(true);
  free->AnchorAt({0.5f, 0.5f}, {33, 33});
  Frames(1);
  EXPECT_FLOAT_EQ(FromTopLeft(a).y, 0);
  EXPECT_FLOAT_EQ(FromTopLeft(b).y, 10);
  EXPECT_FLOAT_EQ(free->size().x, 33);  // untouched
  // Switching the hidden one on is noticed without anyone marking the layout.
  hidden->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(FromTopLeft(hidden).y, 10);
  // The reactivated child stands before this one in sibling order, so it takes the slot at 10 and
  // pushes this one down.
  EXPECT_FLOAT_EQ(FromTopLeft(b).y, 20);
}

TEST_F(UiLayoutTest, GridWithFixedColumnCount) {
  auto* g = root->gameObject()->AddComponent<GridLayoutGroup>();
  g->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  g->setConstraintCount(3);
  g->setCellSize({50, 40});
  g->setSpacing({5, 6});
  g->setPadding({2, 0, 3, 0});
  std::vector<RectTransform*> cells;
  // The cells carry no LayoutElement, because the grid's cell size alone sets their size.
  for (int i = 0; i < 7; ++i) cells.push_back(RectTransform::Create("Cell", root));
  Frames(1);
  for (int i = 0; i < 7; ++i) {
    int col = i % 3, row = i / 3;
    // The steps are 50 + 5 = 55 across and 40 + 6 = 46 down. Cell 5 is in column 2, row 1, at x 2
    // + 110 = 112 and y 3 + 46 = 49.
    ExpectRect(FromTopLeft(cells[i]), 2 + 55.0f * col, 3 + 46.0f * row, 50, 40);
  }
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(root), 2 + 3 * 55 - 5);
  // Seven cells in three columns need three rows. Spacing lies only between rows, so one gap of 6
  // is taken off.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(root), 3 + 3 * 46 - 6);
}

TEST_F(UiLayoutTest, ContentSizeFitterTakesThePreferredSize) {
  RectTransform* content = RectTransform::Create("Content", root);
  // Anchored across the parent's top edge, the content takes its width from the parent. With the
  // pivot also at the top, a change of height moves only the bottom edge.
  content->setAnchors({0, 1}, {1, 1});
  content->setPivot({0.5f, 1});
  content->setSizeDelta({0, 0});
  auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setChildForceExpandHeight(false);
  v->setSpacing(2);
  content->gameObject()->AddComponent<ContentSizeFitter>()->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 5; ++i) Child(content, 10, 20);
  Frames(1);
  EXPECT_FLOAT_EQ(content->size().y, 5 * 20 + 4 * 2);
  // Only the vertical axis is fitted, so the width stays the parent's 400 rather than the
  // children's preferred 10.
  EXPECT_FLOAT_EQ(content->size().x, 400);
}

TEST_F(UiLayoutTest, HeightsAreCalculatedAfterWidthsAreSet) {
  // A wrapped text's height depends on the width its group gives it in the width pass.
  auto* v = root->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setChildForceExpandHeight(false);
  root->gameObject()->AddComponent<ContentSizeFitter>()->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Text* t = UiFactory::CreateText(root->gameObject(), "word word word word word word word word word word", 20);
  t->rectTransform()->setSizeDelta({5000, 10});  // the group replaces this width
  Frames(1);
  float narrow = t->rectTransform()->size().y;
  // The height of 300 given here does not last: the fitter replaces it with the text's height, as
  // the last check shows.
  root->setSizeDelta({2000, 300});
  Frames(1);
  float wide = t->rectTransform()->size().y;
  EXPECT_FLOAT_EQ(t->rectTransform()->size().x, 2000);
  EXPECT_GT(narrow, wide * 1.5f);  // several lines at 400, one line at 2000
  EXPECT_FLOAT_EQ(root->size().y, wide);
}

TEST_F(UiLayoutTest, AFrameRebuildsOnlyWhatChanged) {
  auto* v = root->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setChildForceExpandHeight(false);
  RectTransform* a = Child(root, 10, 10);
  // Lets the first layout settle, so that the count read next does not include building the tree.
  Frames(2);
  uint64_t before = CanvasUpdateRegistry::rebuildCount();
  Frames(5);
  EXPECT_EQ(CanvasUpdateRegistry::rebuildCount(), before);  // nothing changed, nothing rebuilt
  a->GetComponent<LayoutElement>()->setPreferredHeight(25);
  Child(root, 10, 10);
  Frames(1);
  EXPECT_EQ(CanvasUpdateRegistry::rebuildCount(), before + 1);  // two changes, one rebuild
  Frames(3);
  EXPECT_EQ(CanvasUpdateRegistry::rebuildCount(), before + 1);
  EXPECT_FLOAT_EQ(FromTopLeft(a).h, 25);
}

TEST_F(UiLayoutTest, ChangesOnlyTheWatchSeesRelayoutAfterQuietFrames) {
  auto* v = root->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setChildForceExpandHeight(false);
  v->setChildForceExpandWidth(true);
  v->setChildControlWidth(true);
  RectTransform* a = Child(root, 10, 10, -1, -1, "A");
  RectTransform* b = Child(root, 10, 30, -1, -1, "B");
  Frames(3);
  EXPECT_FLOAT_EQ(FromTopLeft(b).y, 10);
  // Reordered after frames that rebuilt nothing: the next frame lays out the new order.
  uint64_t before = CanvasUpdateRegistry::rebuildCount();
  // Reordering changes no layout property, so it is the per-frame check that has to notice it.
  b->gameObject()->SetAsFirstSibling();
  Frames(1);
  EXPECT_EQ(CanvasUpdateRegistry::rebuildCount(), before + 1);
  EXPECT_FLOAT_EQ(FromTopLeft(b).y, 0);
  EXPECT_FLOAT_EQ(FromTopLeft(a).y, 30);
  Frames(3);
  EXPECT_EQ(CanvasUpdateRegistry::rebuildCount(), before + 1);
  // A new size of the group's own rectangle, after more quiet frames.
  root->setSizeDelta({250, 300});
  Frames(1);
  EXPECT_FLOAT_EQ(FromTopLeft(a).w, 250);
  Frames(2);
  // The resize adds exactly one rebuild, and the quiet frames after it add none, so a layout does
  // not trigger itself again.
  EXPECT_EQ(CanvasUpdateRegistry::rebuildCount(), before + 2);
}

TEST_F(UiLayoutTest, GroupsSwitchedDuringTheFramePassLayOutOnceBackOn) {
  // Added before the column's group exists, so that the watcher is checked ahead of it.
  auto* switcher = canvas->gameObject()->AddComponent<Switcher>();
  RectTransform* column = RectTransform::Create("Column", root);
  column->AnchorAt({0.5f, 0.5f}, {200, 300});
  auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setChildForceExpandHeight(false);
  RectTransform* a = Child(column, 10, 10, -1, -1, "A");
  RectTransform* b = Child(column, 10, 30, -1, -1, "B");
  Frames(2);
  EXPECT_FLOAT_EQ(FromTopLeft(b).y, 10);

  // Switched off by a watcher checked before it, it is left out of this frame's pass ...
  switcher->off = {v};
  // The order changes while the group is about to be switched off, so the new order is still
  // waiting to be laid out when the group comes back.
  b->gameObject()->SetAsFirstSibling();
  Frames(2);
  EXPECT_FALSE(v->enabled());
  // ... and switched on again during a later pass, it lays out the new order.
  switcher->on = {v};
  Frames(2);
  EXPECT_FLOAT_EQ(FromTopLeft(b).y, 0);
  EXPECT_FLOAT_EQ(FromTopLeft(a).y, 30);
  // Switching the watcher itself off during its own check is safe too.
  switcher->off = {switcher};
  Frames(2);
  EXPECT_FALSE(switcher->enabled());
  a->GetComponent<LayoutElement>()->setPreferredHeight(20);
  Frames(1);
  EXPECT_FLOAT_EQ(FromTopLeft(a).h, 20);
}

TEST_F(UiLayoutTest, NestedGroupsAreOneLayoutRoot) {
  auto* v = root->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setChildForceExpandHeight(false);
  // The row has no LayoutElement, so the height it reports can come only from its own group.
  RectTransform* row = RectTransform::Create("Row", root);
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->setChildForceExpandWidth(false);
  h->setChildForceExpandHeight(false);  // else the row reports itself flexible and takes all
  RectTransform* cell = Child(row, 30, 70);
  Frames(1);
  // The row reports its child's height to the column above it.
  EXPECT_FLOAT_EQ(FromTopLeft(row).h, 70);
  cell->GetComponent<LayoutElement>()->setPreferredHeight(90);
  Frames(1);
  EXPECT_FLOAT_EQ(FromTopLeft(row).h, 90);
  // The row is as wide as the root, yet the cell keeps its preferred 30 because the row does not
  // force its children to expand.
  EXPECT_FLOAT_EQ(FromTopLeft(cell).w, 30);
}
