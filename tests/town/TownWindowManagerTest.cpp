/*
 * Drives the town's window switcher through its real buttons, its static calls and the service
 * interface, over plain panels standing in for the windows. The fixture attaches windows to most
 * buttons and leaves buffs and stats without one, which the disabled-button case relies on. Button
 * presses act at once, while mouse and keyboard closing is noticed only as frames run, so those
 * cases advance time. Input and the UI ticker hold static state and are reset around each test.
 */
#include "town/TownWindowManager.h"

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/UITicker.h"
#include "support/TestWorld.h"
#include "world/services/ITownWindows.h"

using Dunmarrow::Services::ITownWindows;
using Dunmarrow::UI::TownWindowManager;
using engine::GameObject;

namespace {

// The switcher with its real button row over plain windows; the forge has an information panel.
class TownWindowManagerTest : public testing_support::TestWorld {
 protected:
  // The order matters: the base resets the runtime before anything is created, and input is reset
  // before the mouse is declared present. The closing frame lets the new components start before a
  // test touches them.
  void SetUp() override {
    TestWorld::SetUp();
    Dunmarrow::UI::UITicker::ResetStatics();
    engine::Input::Reset();
    engine::Input::SetMousePresent(true);
    canvas_ = engine::ui::UiFactory::CreateCanvas("Canvas")->gameObject();
    m_ = TownWindowManager::Create(canvas_);
    m_->SetWindow(m_->inventory, Window("Inventory Window"));
    m_->SetWindow(m_->skills, Window("Skills Window"));
    m_->SetWindow(m_->quests, Window("Quest Log"));
    m_->SetWindow(m_->cauldron, Window("Cauldron Window"), true);
    m_->SetWindow(m_->forge, Window("Forge Window"), true);
    m_->SetWindow(m_->options, Window("Options Window"));
    m_->autoPin = Window("Auto Pin");
    m_->stopOnVastium = Window("Stop On Vastium");
    m_->lockStats = Window("Lock Stats");
    auto* infoButton = engine::ui::UiFactory::CreateButton(canvas_, "Info");
    // The caption is the button's own label, so the switcher rewrites the text the player sees on
    // it.
    caption_ = infoButton->gameObject()->GetComponentInChildren<engine::ui::Text>();
    m_->SetForgeInfo(Window("Forge Info"), infoButton, caption_);
    Frames(1);
  }
  // Input and mouse presence are put back first, then the world goes, and the ticker's statics are
  // cleared last, once the world's components are done with it.
  void TearDown() override {
    engine::Input::Reset();
    engine::Input::SetMousePresent(false);
    TestWorld::TearDown();
    Dunmarrow::UI::UITicker::ResetStatics();
  }
  GameObject* Window(const char* name) {
    return engine::ui::UiFactory::CreatePanel(canvas_, engine::Color::White(), name)->gameObject();
  }
  // Frames as the window loop runs them: this frame's presses are forgotten after it.
  void Play(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.2 seconds gives 12 frames and 1.0 / 60 gives one.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      Frames(1);
      engine::Input::BeginFrame();
    }
  }
  // A reference without a window counts as closed, so this works for buttons that never got one.
  static bool Open(const TownWindowManager::WindowReference& r) { return r.window && r.window->activeSelf(); }
  // Goes through the button, so a disabled one does nothing, just as for the player.
  static void Click(const TownWindowManager::WindowReference& r) { r.button->Press(); }
  bool CloseShown() const { return m_->closeButton->gameObject()->activeSelf(); }

  GameObject* canvas_ = nullptr;
  TownWindowManager* m_ = nullptr;
  engine::ui::Text* caption_ = nullptr;
};

TEST_F(TownWindowManagerTest, OneWindowAtATimeAndItsButtonClosesIt) {
  EXPECT_FALSE(CloseShown());
  Click(m_->skills);
  EXPECT_TRUE(Open(m_->skills));
  EXPECT_TRUE(CloseShown());
  EXPECT_TRUE(m_->windowsOpenIndicator->activeSelf());
  Click(m_->quests);
  EXPECT_FALSE(Open(m_->skills));
  EXPECT_TRUE(Open(m_->quests));
  EXPECT_TRUE(m_->autoPin->activeSelf());  // the auto-pin option sits beside the quest log
  // Pressing the button of the open window closes it, and what came with it goes too: the auto-pin
  // option, the close button and the indicator.
  Click(m_->quests);
  EXPECT_FALSE(Open(m_->quests));
  EXPECT_FALSE(m_->autoPin->activeSelf());
  EXPECT_FALSE(CloseShown());
  EXPECT_FALSE(m_->windowsOpenIndicator->activeSelf());

  // The cauldron brings the inventory along; the run start closes everything.
  Click(m_->cauldron);
  EXPECT_TRUE(Open(m_->cauldron));
  EXPECT_TRUE(Open(m_->inventory));
  // The call goes through the service interface, which shows that the switcher under test is the
  // one registered there.
  ITownWindows::Get().CloseAllWindows();
  EXPECT_FALSE(Open(m_->cauldron));
  EXPECT_FALSE(Open(m_->inventory));
}

TEST_F(TownWindowManagerTest, ButtonsOfMissingWindowsStayDisabled) {
  EXPECT_TRUE(m_->skills.button->interactable());
  EXPECT_FALSE(m_->buffs.button->interactable());
  EXPECT_FALSE(m_->stats.button->interactable());
  m_->buffs.button->Press();  // disabled: nothing opens
  EXPECT_FALSE(m_->AnyWindowOpen());
  // Closing everything must not enable the buttons that have no window.
  m_->CloseAllWindows();
  EXPECT_FALSE(m_->buffs.button->interactable());
  // Attaching a window later enables its button at once, with no frame in between.
  m_->SetWindow(m_->buffs, Window("Buff Window"));
  EXPECT_TRUE(m_->buffs.button->interactable());
  Click(m_->buffs);
  EXPECT_TRUE(Open(m_->buffs));
  Click(m_->buffs);
  EXPECT_FALSE(Open(m_->buffs));
}

TEST_F(TownWindowManagerTest, TheForgeSwapsItsInfoPanelWithTheInventory) {
  Click(m_->forge);
  EXPECT_TRUE(Open(m_->forge));
  EXPECT_FALSE(Open(m_->inventory));  // the forge opens with its information panel instead
  EXPECT_TRUE(m_->forgeInfo->activeSelf());
  EXPECT_TRUE(m_->stopOnVastium->activeSelf());
  EXPECT_TRUE(m_->lockStats->activeSelf());
  // The caption names what the next press will bring: "Inventory" while the information panel
  // shows, "Info" while the inventory does.
  EXPECT_EQ(caption_->text(), "Inventory");
  m_->forgeInfoButton->Press();
  EXPECT_TRUE(Open(m_->inventory));
  EXPECT_FALSE(m_->forgeInfo->activeSelf());
  EXPECT_EQ(caption_->text(), "Info");
  m_->forgeInfoButton->Press();
  EXPECT_EQ(caption_->text(), "Inventory");
  // The information panel is showing again at this point, so closing the forge has to hide it and
  // put the caption back to "Info".
  Click(m_->forge);  // closed by its own button
  EXPECT_FALSE(m_->forgeInfo->activeSelf());
  EXPECT_FALSE(m_->stopOnVastium->activeSelf());
  EXPECT_EQ(caption_->text(), "Info");
}

TEST_F(TownWindowManagerTest, DropdownsAloneDoNotCountAsOpenWindows) {
  m_->townsfolkButton->Press();
  EXPECT_TRUE(m_->townsfolkDropdown->activeSelf());
  // The dropdowns exclude each other, and opening a window closes whichever is down. Neither
  // brings up the close button by itself.
  m_->calebButton->Press();
  EXPECT_FALSE(m_->townsfolkDropdown->activeSelf());
  EXPECT_TRUE(m_->calebDropdown->activeSelf());
  EXPECT_FALSE(CloseShown());
  Click(m_->skills);
  EXPECT_FALSE(m_->calebDropdown->activeSelf());
  EXPECT_TRUE(CloseShown());
  m_->closeButton->Press();
  EXPECT_FALSE(m_->AnyWindowOpen());
}

TEST_F(TownWindowManagerTest, RightButtonAndEscapeCloseOncePerPress) {
  Click(m_->skills);
  engine::Input::PressMouse(1);
  Play(0.5);  // held across many polls
  EXPECT_FALSE(Open(m_->skills));
  // The window is opened again while the right button is still down from the first press. Thirty
  // more frames must not close it, as only a new press counts.
  Click(m_->skills);
  Play(0.5);
  EXPECT_TRUE(Open(m_->skills)) << "a held button closes only once";
  engine::Input::ReleaseMouse(1);
  Play(1.0 / 60);
  // The press lasts a single frame and may fall between two polls. It must be remembered until the
  // next one, which the 0.2 seconds that follow leave time for.
  engine::Input::PressMouse(1);
  Play(1.0 / 60);
  engine::Input::ReleaseMouse(1);  // press and release between two polls
  Play(0.2);
  EXPECT_FALSE(Open(m_->skills));

  Click(m_->options);
  engine::Input::PressKey(engine::KeyCodes::Escape);
  Play(0.2);
  engine::Input::ReleaseKey(engine::KeyCodes::Escape);
  EXPECT_FALSE(Open(m_->options));

  // Without a mouse the right button is not read; Escape still works.
  engine::Input::SetMousePresent(false);
  Click(m_->skills);
  engine::Input::PressMouse(1);
  Play(0.2);
  EXPECT_TRUE(Open(m_->skills));
}

TEST_F(TownWindowManagerTest, MachineMarkersShowOnlyWhileTheirWindowIsClosed) {
  ITownWindows::Get().ShowMachineAttention(ITownWindows::Machine::Forge);
  EXPECT_TRUE(m_->forgeAttentionObject->activeSelf());
  Click(m_->forge);  // opening the forge clears its marker
  EXPECT_FALSE(m_->forgeAttentionObject->activeSelf());
  // With the forge open, asking for its marker has no effect.
  TownWindowManager::ShowForgeAttention();
  EXPECT_FALSE(m_->forgeAttentionObject->activeSelf());
  EXPECT_TRUE(TownWindowManager::IsForgeOpen());

  // Opening the cauldron closes the forge. A cauldron stopping in plain view needs no marker;
  // after everything is closed the same call raises one.
  Click(m_->cauldron);
  m_->OnCauldronStoppedGlobal();
  EXPECT_FALSE(m_->cauldronAttentionObject->activeSelf());
  m_->CloseAllWindows();
  m_->OnCauldronStoppedGlobal();
  EXPECT_TRUE(m_->cauldronAttentionObject->activeSelf());
  Click(m_->cauldron);
  EXPECT_FALSE(m_->cauldronAttentionObject->activeSelf());
}

TEST_F(TownWindowManagerTest, ANewSaveOpensTheQuestLogAndInventoryOnce) {
  auto* root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
  // A false Tutorial flag is what marks the save as new to the switcher.
  root->saveData.SavedPreferences->Tutorial = false;
  int saves = 0;
  auto token = Harrowick::EventHandler::OnSaveData.Subscribe([&] { ++saves; });
  Harrowick::EventHandler::LoadData();
  // The save is asked for after the load event, once every owner has rebuilt from the new save.
  EXPECT_EQ(saves, 0);
  Frames(2);
  EXPECT_EQ(saves, 1);
  // The handler captures the local counter by reference, so it must be removed before the test
  // returns.
  Harrowick::EventHandler::OnSaveData.Unsubscribe(token);
  EXPECT_TRUE(Open(m_->quests));
  EXPECT_TRUE(Open(m_->inventory));
  EXPECT_TRUE(m_->autoPin->activeSelf());
  // Both buttons are locked while the opening pair is shown; closing all windows unlocks them.
  EXPECT_FALSE(m_->quests.button->interactable());
  EXPECT_FALSE(m_->inventory.button->interactable());
  // The flag is now set in the save data, which is why the second load opens nothing.
  EXPECT_TRUE(root->saveData.SavedPreferences->Tutorial);

  // The windows are closed first, so that any window found open later must come from the second
  // load.
  m_->CloseAllWindows();
  EXPECT_TRUE(m_->quests.button->interactable());
  Harrowick::EventHandler::LoadData();  // the same save again: nothing opens
  EXPECT_FALSE(m_->AnyWindowOpen());
}

TEST_F(TownWindowManagerTest, WithoutASwitcherTheStaticsAreSafe) {
  engine::Destroy(m_->gameObject());
  // The frame completes the destruction, after which the instance pointer must be null.
  Frames(1);
  EXPECT_EQ(TownWindowManager::Instance(), nullptr);
  // The destroyed switcher is never handed out; the neutral one stands in.
  EXPECT_EQ(dynamic_cast<engine::Component*>(&ITownWindows::Get()), nullptr);
  EXPECT_FALSE(TownWindowManager::IsForgeOpen());
  // With no switcher there is no marker to show or window to close, so these calls must simply do
  // nothing, and the query answers false.
  TownWindowManager::ShowCauldronAttention();
  ITownWindows::Get().CloseAllWindows();
  EXPECT_FALSE(ITownWindows::Get().IsMachineWindowOpen(ITownWindows::Machine::Cauldron));
}

}  // namespace
