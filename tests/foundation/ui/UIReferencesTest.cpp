/*
 * Checks the cell components that hold references to the parts of a slot and handle its selection
 * and pointer events. Each resource, cost and skill cell joins a list kept for its class, and
 * OnSelect goes through that list, so one cell per class stays selected across both canvases. The
 * tests build cells with MakeCell, then select them directly, by click or through a button, and
 * look at which selection images are enabled. References must be set inside an ActivationBatch,
 * before the cell wakes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/references/BuffSlotUIReferences.h"
#include "foundation/ui/references/CostResourceUIReferences.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "foundation/ui/references/SkillUIReferences.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::ui;
using namespace References::UI;

namespace {

class UIReferences : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The size is fixed before the canvases are made, so the pointer positions below mean the same
    // on every run.
    Screen::SetSize(1920, 1080);
    window = UiFactory::CreateCanvas("Window A");
    otherWindow = UiFactory::CreateCanvas("Window B");
    es = EventSystem::EnsureExists();
  }
  void TearDown() override {
    Screen::ClearOverrides();
    TestWorld::TearDown();
  }
  // A cell as a template builds it: references set before the cell wakes.
  template <typename Cell>
  Cell* MakeCell(Canvas* parent, bool withSelection = true) {
    // Holds back waking until the batch goes out of scope on return, when the selection image is
    // already set. Inside a caller's own batch, the cell waits for the outer one to end.
    ActivationBatch batch;
    Image* bg = UiFactory::CreateImage(parent->gameObject(), {80, 80}, Color::White(), "Cell");
    auto* cell = bg->gameObject()->template AddComponent<Cell>();
    if (withSelection) cell->selectionImage = UiFactory::CreateImage(bg->gameObject(), {80, 80}, Color::White(), "Selection");
    return cell;
  }
  // A cell without an image counts as not shown, so a null pointer is fine here.
  static bool Shown(Image* img) { return img && img->enabled(); }
  Canvas* window = nullptr;
  Canvas* otherWindow = nullptr;
  EventSystem* es = nullptr;
};

}  // namespace

// Selecting B must hide the images of A and of C, although C is on another canvas. The cost cell
// was never selected, yet its image stays on: images start enabled, and only a selection within
// the same class turns them off.
TEST_F(UIReferences, OneSelectedCellPerClassAcrossWindows) {
  auto* a = MakeCell<ResourceUIReferences>(window);
  auto* b = MakeCell<ResourceUIReferences>(window);
  auto* c = MakeCell<ResourceUIReferences>(otherWindow);
  auto* cost = MakeCell<CostResourceUIReferences>(window);
  ASSERT_EQ(ResourceUIReferences::instances().size(), 3u);
  EXPECT_EQ(ResourceUIReferences::instances()[0].get(), a);  // creation order
  b->OnSelect();
  EXPECT_FALSE(Shown(a->selectionImage.get()));
  EXPECT_TRUE(Shown(b->selectionImage.get()));
  EXPECT_FALSE(Shown(c->selectionImage.get()));
  EXPECT_TRUE(Shown(cost->selectionImage.get()));  // another class keeps its own selection
  c->OnSelect();
  EXPECT_FALSE(Shown(b->selectionImage.get()));
  EXPECT_TRUE(Shown(c->selectionImage.get()));
}

TEST_F(UIReferences, ACellWithoutSelectionImageStillClearsTheOthers) {
  auto* a = MakeCell<ResourceUIReferences>(window);
  auto* bare = MakeCell<ResourceUIReferences>(window, false);
  a->OnSelect();
  // The bare cell has nothing to show, but selecting it must still take the selection from A.
  bare->OnSelect();
  EXPECT_FALSE(Shown(a->selectionImage.get()));
}

TEST_F(UIReferences, DestroyedCellsLeaveTheList) {
  auto* a = MakeCell<ResourceUIReferences>(window);
  auto* b = MakeCell<ResourceUIReferences>(window);
  auto* c = MakeCell<ResourceUIReferences>(window);
  Image* bImage = b->selectionImage.get();
  // Destroy takes effect with the next frame. After that the list closes the gap and keeps its
  // order, so C moves from index 2 to 1.
  rt().Destroy(b->gameObject());
  Frames(1);
  ASSERT_EQ(ResourceUIReferences::instances().size(), 2u);
  EXPECT_EQ(ResourceUIReferences::instances()[1].get(), c);
  a->OnSelect();
  EXPECT_TRUE(Shown(a->selectionImage.get()));
  EXPECT_FALSE(Shown(c->selectionImage.get()));
  (void)bImage;
}

// Every click is passed on to subscribers with its button, but only a left click changes the
// selection.
TEST_F(UIReferences, CostCellsSelectOnLeftClicksOnly) {
  auto* a = MakeCell<CostResourceUIReferences>(window);
  auto* b = MakeCell<CostResourceUIReferences>(window);
  // Cells are 80 wide and start in the same place, so B is moved 200 aside for the click to hit it
  // and not A.
  b->GetComponent<RectTransform>()->setAnchoredPosition({200, 0});
  std::vector<PointerButton> clicks;
  b->PointerClick.Subscribe([&](CostResourceUIReferences* cell, PointerButton button) {
    EXPECT_EQ(cell, b);
    clicks.push_back(button);
  });
  a->OnSelect();
  Rect r = b->GetComponent<RectTransform>()->worldRect();
  Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  es->SimulateClick(centre, PointerButton::Right);
  EXPECT_EQ(clicks, (std::vector<PointerButton>{PointerButton::Right}));
  EXPECT_TRUE(Shown(a->selectionImage.get()));
  EXPECT_FALSE(Shown(b->selectionImage.get()));
  es->SimulateClick(centre, PointerButton::Left);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_FALSE(Shown(a->selectionImage.get()));
  EXPECT_TRUE(Shown(b->selectionImage.get()));
}

TEST_F(UIReferences, SkillCellsSelectThroughTheirButtonOnly) {
  SkillUIReferences* skill;
  SkillUIReferences* other = MakeCell<SkillUIReferences>(window);
  {
    // This outer batch stays open after MakeCell returns, so the cell wakes with its select button
    // already assigned and can listen to it.
    ActivationBatch batch;
    skill = MakeCell<SkillUIReferences>(window);
    Button* select = UiFactory::CreateButton(skill->gameObject(), "Select", {40, 20});
    select->rectTransform()->setAnchoredPosition({0, -30});
    skill->selectButton = select;
  }
  skill->GetComponent<RectTransform>()->setAnchoredPosition({300, 0});
  other->OnSelect();
  int clicks = 0, enters = 0, exits = 0;
  skill->PointerClick.Subscribe([&](SkillUIReferences*, PointerButton) { ++clicks; });
  skill->PointerEnter.Subscribe([&](SkillUIReferences*) { ++enters; });
  skill->PointerExit.Subscribe([&](SkillUIReferences*) { ++exits; });
  // A click on the cell itself only tells the subscribers.
  EventSystem::Click(skill->gameObject());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Shown(other->selectionImage.get()));
  // Its select button selects it.
  EventSystem::Click(skill->selectButton->gameObject());
  EXPECT_TRUE(Shown(skill->selectionImage.get()));
  EXPECT_FALSE(Shown(other->selectionImage.get()));
  Rect r = skill->GetComponent<RectTransform>()->worldRect();
  // A point just inside the upper left corner, clear of the select button, which sits below the
  // centre.
  es->SimulatePointerMove({r.x + 5, r.y + r.h - 5});
  es->SimulatePointerMove({5, 5});
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  // Destroyed, the cell lets go of its button.
  Button* select = skill->selectButton.get();
  // The button is moved out of the cell first, or it would be destroyed along with it and its
  // listeners could not be counted.
  select->gameObject()->SetParent(window->gameObject());
  rt().Destroy(skill->gameObject());
  Frames(1);
  EXPECT_EQ(select->onClick.Count(), 0u);
}

TEST_F(UIReferences, BuffSlotsDrawAThinRingAndPassPointerEventsOn) {
  BuffSlotUIReferences* slot;
  {
    // The ring image has to be assigned before the slot wakes, because that is when the stroke
    // width is set to 1.
    ActivationBatch batch;
    Image* bg = UiFactory::CreateImage(window->gameObject(), {64, 64});
    slot = bg->gameObject()->AddComponent<BuffSlotUIReferences>();
    slot->radialFillImage = UiFactory::CreateShape(bg->gameObject(), {64, 64});
  }
  EXPECT_FLOAT_EQ(slot->radialFillImage->strokeWidth, 1);
  int enters = 0, exits = 0;
  // Adds one only when the event carries this slot, so the counts also check the sender.
  slot->PointerEnter.Subscribe([&](BuffSlotUIReferences* s) { enters += s == slot; });
  slot->PointerExit.Subscribe([&](BuffSlotUIReferences* s) { exits += s == slot; });
  Rect r = slot->GetComponent<RectTransform>()->worldRect();
  es->SimulatePointerMove({r.x + 2, r.y + 2});
  es->SimulatePointerMove({1, 1});
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
}
