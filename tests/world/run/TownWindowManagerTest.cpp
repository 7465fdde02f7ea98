/*
 * Drives a town window manager through two panels and their buttons, with a canvas and manager
 * built anew for each test. The fixture registers a page and a button under the same index, so a
 * button press is the path under test: it opens its own page and closes the other, or closes its
 * own if that was the open one.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "support/TestWorld.h"
#include "world/town/TownWindowManager.h"

using Dunmarrow::UI::TownWindowManager;

namespace {

class TownWindowManagerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    auto* canvas = engine::ui::UiFactory::CreateCanvas("Canvas");
    windows_ = engine::GameObject::Create("Windows")->AddComponent<TownWindowManager>();
    for (int i = 0; i < 2; ++i) {
      pages_[i] = engine::ui::RectTransform::Of(engine::ui::UiFactory::CreatePanel(canvas->gameObject()))->gameObject();
      buttons_[i] = engine::ui::UiFactory::CreateButton(canvas->gameObject(), i ? "Forge" : "Inventory");
      windows_->AddWindow(pages_[i], buttons_[i]);
    }
  }
  TownWindowManager* windows_ = nullptr;
  engine::GameObject* pages_[2] = {};
  engine::ui::Button* buttons_[2] = {};
};

TEST_F(TownWindowManagerTest, OneWindowAtATimeAndAllCloseForARun) {
  EXPECT_FALSE(pages_[0]->activeSelf());
  EXPECT_FALSE(pages_[1]->activeSelf());
  buttons_[0]->Press();
  EXPECT_TRUE(pages_[0]->activeSelf());
  buttons_[1]->Press();
  EXPECT_FALSE(pages_[0]->activeSelf());
  EXPECT_TRUE(pages_[1]->activeSelf());
  EXPECT_EQ(windows_->OpenWindowObject(), pages_[1]);
  buttons_[1]->Press();  // pressing the open window's button closes it
  EXPECT_EQ(windows_->OpenWindowObject(), nullptr);

  buttons_[0]->Press();
  // Page 0 is open and button 1 is locked on purpose, so the single CloseAllWindows call has two
  // things to undo: it must hide the open page and also unlock a button whose page was already
  // closed.
  buttons_[1]->setInteractable(false);
  windows_->CloseAllWindows();
  EXPECT_FALSE(pages_[0]->activeSelf());
  EXPECT_TRUE(buttons_[1]->interactable());  // the window buttons are usable again
  EXPECT_EQ(TownWindowManager::Instance(), windows_);
}

}  // namespace
