/*
 * Presses real UI buttons to check two small town components: one flips a window's visibility, the
 * other makes a row of buttons act as a radio group. Each component is wired inside an activation
 * batch, so its references are in place before it becomes active. The presses then drive it
 * through the button's own handlers, and the results are read from the active and interactable
 * states.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "support/TestWorld.h"
#include "town/ButtonToggleGroup.h"
#include "town/WindowToggle.h"

using namespace Dunmarrow::UI;
using engine::GameObject;

namespace {

class TownTogglesTest : public testing_support::TestWorld {
 protected:
  GameObject* Object(const char* name) { return engine::GameObject::Create(name); }
  engine::ui::Button* Button(const char* name) {
    return engine::ui::UiFactory::CreateButton(canvas_, name);
  }
  void SetUp() override {
    TestWorld::SetUp();
    canvas_ = engine::ui::UiFactory::CreateCanvas("Canvas")->gameObject();
  }
  GameObject* canvas_ = nullptr;
};

TEST_F(TownTogglesTest, AWindowToggleFlipsItsWindow) {
  engine::ui::Button* b = Button("Toggle");
  // A new object starts active, so the first press hides the window and the second shows it.
  GameObject* window = Object("Window");
  {
    engine::ActivationBatch batch;
    b->gameObject()->AddComponent<WindowToggle>()->window = window;
  }
  b->Press();
  EXPECT_FALSE(window->activeSelf());
  b->Press();
  EXPECT_TRUE(window->activeSelf());
}

TEST_F(TownTogglesTest, ARadioGroupDisablesTheChosenButtonOnly) {
  ButtonToggleGroup* g = nullptr;
  engine::ui::Button* a = Button("Full Screen");
  engine::ui::Button* c = Button("Window");
  GameObject* onA = Object("A on");
  GameObject* offA = Object("A off");
  GameObject* onC = Object("C on");  // C has no disabled text: skipped
  {
    engine::ActivationBatch batch;
    g = Object("Group")->AddComponent<ButtonToggleGroup>();
    // The three lists are matched by index: entry 0 belongs to the first button, entry 1 to the
    // second.
    g->buttons = {a, c};
    g->enabledTexts = {onA, onC};
    g->disabledTexts = {offA};
  }
  EXPECT_TRUE(a->interactable());
  EXPECT_TRUE(c->interactable());
  a->Press();
  EXPECT_FALSE(a->interactable());
  EXPECT_TRUE(c->interactable());
  // Choosing a button swaps its texts as well: the enabled one hides and the disabled one shows.
  // Choosing the other button reverses this.
  EXPECT_FALSE(onA->activeSelf());
  EXPECT_TRUE(offA->activeSelf());
  c->Press();
  EXPECT_TRUE(a->interactable());
  EXPECT_FALSE(c->interactable());
  EXPECT_TRUE(onA->activeSelf());
  EXPECT_FALSE(offA->activeSelf());
  EXPECT_FALSE(onC->activeSelf());
  engine::Destroy(g->gameObject());
  // The frame lets the destruction complete before the old button is pressed again.
  Frames(1);
  a->Press();  // the handlers went with the group
  EXPECT_TRUE(a->interactable());
}

}  // namespace
