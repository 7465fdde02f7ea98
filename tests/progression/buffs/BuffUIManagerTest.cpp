/*
 * Drives the buff window and the in-run buff slots through their public calls, clicks and key
 * presses, and checks what the widgets then show. The fixture writes the recipes, loads them, and
 * builds manager, hero and UI in that order. A test then changes the save, the tracker, the hero
 * or the buff manager directly, triggers a refresh or an event, and reads texts, fills and button
 * states. Game time moves where a test ticks the manager or runs frames, so most tests must call
 * RefreshSlots themselves before reading a run slot.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/ui/references/BuffRecipeUIReferences.h"
#include "foundation/ui/references/BuffSlotUIReferences.h"
#include "actors/hero/HeroHealth.h"
#include "progression/buffs/BuffTestSupport.h"
#include "progression/buffs/BuffUIManager.h"
#include "world/ui/BuffSlotTemplate.h"

using namespace buff_test;
using Dunmarrow::Buffs::BuffUIManager;
using References::UI::BuffRecipeUIReferences;
using References::UI::BuffSlotUIReferences;

namespace {

// The tests read the UI manager's widgets directly through the small accessors below. Run(i) and
// Assign(i) are two separate rows of slots for the same buff indexes: the first during a run, the
// second in the town window.
class BuffWindow : public BuffWorld {
 protected:
  void SetUp() override {
    BuffWorld::SetUp();
    engine::Input::Reset();
    MakeRoot();
    tracker = MakeTracker();
    WriteRecipe("Fury", {{"title", "Battle Fury"}, {"baseDuration", 30}, {"baseCooldown", 60},
                         {"baseEffects", {Effect("DamagePercent", 20)}}});
    WriteRecipe("Far", {{"durationType", "DistancePercent"}, {"baseDuration", 0.5}, {"baseCooldown", 100},
                        {"baseEffects", {Effect("ResourceMultiplier", 50)}}});
    WriteRecipe("Gated", {{"requiredQuest", "Witch1"}});
    // One rescan after the last write: a further one would retire the recipes that fury and far
    // point to. Gated is written without being loaded here, as it matters just as content the
    // window has to leave out.
    Rescan();
    fury = Load("Fury");
    far = Load("Far");
    buffs = MakeManager();
    hero = engine::GameObject::Create("Hero")->AddComponent<Dunmarrow::Hero::HeroHealth>();
    // The hero must be alive from the start, since at zero health the run slots show "Dead"
    // instead of their buff state.
    hero->SetCurrentHealth(10);
    auto* canvas = engine::ui::UiFactory::CreateCanvas("UI");
    std::vector<engine::Ref<BuffSlotUIReferences>> runSlots;
    for (int i = 0; i < 5; ++i)
      runSlots.emplace_back(Dunmarrow::UI::BuffSlotTemplate::Create(canvas->gameObject(), 80, "Run " + std::to_string(i)));
    // The run slots are made here and handed in, while the assign slots are read back from the UI
    // manager after Create. The single canvas serves as both parents.
    ui = BuffUIManager::Create(canvas->gameObject(), canvas->gameObject(), runSlots);
    Frames(3);
  }
  void TearDown() override {
    engine::Input::Reset();
    BuffWorld::TearDown();
  }
  // The town window open, as the switcher shows it.
  void Open() { ui->buffPurchaseWindow->SetActive(true); }
  // Ticks as the game does, in short frames.
  void Tick(float seconds) {
    // Cuts the time into steps of at most 0.05 s: 0.12 s becomes 0.05, 0.05 and 0.02. The bound of
    // 1e-6 instead of 0 stops the loop on the rounding rest that repeated float subtraction
    // leaves.
    while (seconds > 1e-6f) {
      const float dt = std::min(seconds, 0.05f);
      buffs->Tick(dt);
      seconds -= dt;
    }
  }
  // The text without its rich-text tags.
  static std::string Plain(std::string s) {
    // The flag is raised before the character is copied and lowered after it, so both angle
    // brackets are dropped along with what is between them. Trailing spaces go too: "<b>7</b> "
    // gives "7".
    std::string out;
    bool inTag = false;
    for (char c : s) {
      if (c == '<') inTag = true;
      if (!inTag) out += c;
      if (c == '>') inTag = false;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  BuffSlotUIReferences* Run(int i) { return ui->runSlotButtons[static_cast<size_t>(i)].get(); }
  BuffSlotUIReferences* Assign(int i) { return ui->assignSlotButtons[static_cast<size_t>(i)].get(); }
  static std::string TextOf(BuffSlotUIReferences* s) { return s->durationText->text(); }
  static float Alpha(BuffSlotUIReferences* s) { return s->iconImage->color().a; }
  std::vector<BuffRecipeUIReferences*> Rows() {
    return ui->recipeParent->GetComponentsInChildren<BuffRecipeUIReferences>(true);
  }
  // Plays one key stroke straight into HandleHotkeys, without running a frame of the UI. The
  // release and the second BeginFrame end the stroke, so that the next call starts from a key that
  // is up.
  void PressKey(int key) {
    engine::Input::BeginFrame();
    engine::Input::PressKey(key);
    ui->HandleHotkeys();
    engine::Input::ReleaseKey(key);
    engine::Input::BeginFrame();
  }

  GameplayStatTracker* tracker = nullptr;
  BuffManager* buffs = nullptr;
  Dunmarrow::Hero::HeroHealth* hero = nullptr;
  BuffUIManager* ui = nullptr;
  BuffRecipe *fury = nullptr, *far = nullptr;
};

TEST_F(BuffWindow, ListsUnlockedRecipesWithTheirTexts) {
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);  // the gated one waits for its quest
  // Far has no title in its content and shows its asset name instead. It stands before "Battle
  // Fury", so the rows are not in alphabetical order of the shown titles.
  EXPECT_EQ(rows[0]->nameText->text(), "Far");
  EXPECT_EQ(rows[0]->descriptionText->text(), "Resource Gains +50%\nDistance: 50%");
  EXPECT_EQ(rows[1]->nameText->text(), "Battle Fury");
}

TEST_F(BuffWindow, PickingThenClickingASlotAssignsItAndDuringARunNothingCanBePicked) {
  // Slots count from 0, so two unlocked slots are indexes 0 and 1, and index 2 is the first locked
  // one.
  Save().UnlockedBuffSlots = 2;
  Open();
  ui->PurchaseBuff(fury);
  EXPECT_TRUE(ui->isAssigning);
  EXPECT_TRUE(Assign(1)->activateButton->IsInteractable());
  EXPECT_FALSE(Assign(2)->activateButton->IsInteractable());  // locked
  engine::ui::EventSystem::Click(Assign(1)->activateButton->gameObject());
  EXPECT_EQ(buffs->GetAssigned(1), fury);
  EXPECT_FALSE(ui->isAssigning);
  EXPECT_EQ(TextOf(Assign(1)), "");
  EXPECT_EQ(TextOf(Assign(2)), "Locked");

  Harrowick::EventHandler::RunStarted();
  for (auto* row : Rows()) EXPECT_FALSE(row->purchaseButton->interactable());
  EXPECT_TRUE(ui->runStateInfoText->gameObject()->activeSelf());
  EXPECT_EQ(ui->runStateInfoText->text(), "Cannot assign buffs during a run.");
  // Called directly, past the disabled row button, to show that PurchaseBuff itself refuses to
  // start a pick during a run.
  ui->PurchaseBuff(far);
  EXPECT_FALSE(ui->isAssigning);
  Harrowick::EventHandler::RunEnded();
  for (auto* row : Rows()) EXPECT_TRUE(row->purchaseButton->interactable());
  EXPECT_FALSE(ui->runStateInfoText->gameObject()->activeSelf());
}

TEST_F(BuffWindow, ALockedSlotTogglesAutoCastInsteadAndForgetsThePick) {
  // The two unlock counts differ on purpose: slot 1 is closed for buffs but open for auto-cast, so
  // a click there with a pick pending cannot assign and toggles the switch instead. Slot 3 lies
  // past both counts.
  Save().UnlockedBuffSlots = 1;
  Save().UnlockedAutoBuffSlots = 2;
  ui->PurchaseBuff(far);
  ui->OnAssignSlot(1);
  EXPECT_EQ(buffs->GetAssigned(1), nullptr);
  EXPECT_TRUE((*Save().AutoBuffSlots)[1]);
  EXPECT_FALSE(ui->isAssigning);
  // Nothing picked: the click switches auto-cast; past the unlocked switches nothing changes.
  ui->OnAssignSlot(0);
  EXPECT_TRUE(buffs->IsSlotAutoCasting(0));
  EXPECT_TRUE(Assign(0)->autoCastImage->enabled());
  ui->OnAssignSlot(3);
  EXPECT_FALSE((*Save().AutoBuffSlots)[3]);
}

TEST_F(BuffWindow, RunSlotsShowTimeDistanceCooldownAndDeath) {
  Save().UnlockedBuffSlots = 2;
  buffs->AssignBuff(0, far);
  buffs->AssignBuff(1, fury);
  tracker->LongestRun = 800;  // the distance buff covers 0 to 400
  tracker->CurrentRunDistance = 100;
  ui->OnRunSlot(0);
  ui->RefreshSlots();
  // At 100 of 400 the text gives the share already run, 25%, while the radial fill gives the share
  // still left, 1 - 100/400 = 0.75.
  EXPECT_EQ(TextOf(Run(0)), "25%");
  EXPECT_FLOAT_EQ(Run(0)->radialFillImage->fillAmount(), 0.75f);

  ui->OnRunSlot(1);
  // 30 - 22.5 leaves 7.5 s, which is a quarter of the duration and below the 10 s where
  // centiseconds appear.
  buffs->Tick(22.5f);
  ui->RefreshSlots();
  EXPECT_EQ(Plain(TextOf(Run(1))), "7.50s") << "centiseconds under 10 s";
  EXPECT_FLOAT_EQ(Run(1)->radialFillImage->fillAmount(), 0.25f);
  EXPECT_FALSE(Run(1)->activateButton->interactable());
  Tick(7.5f + 15);  // ends, then rests 15 of its 60 s
  ui->RefreshSlots();
  EXPECT_FLOAT_EQ(Alpha(Run(1)), 0.4f);
  // The cooldown fill grows with the time rested, 15/60 = 0.25; the share still to wait would be
  // 0.75. The tolerance of 0.01 is 0.6 s of cooldown and absorbs the rounding of the short ticks.
  EXPECT_NEAR(Run(1)->cooldownRadialFillImage->fillAmount(), 0.25f, 0.01f);
  EXPECT_EQ(Plain(TextOf(Run(1))).find('.'), std::string::npos) << "no centiseconds at 45 s";

  // One past the reach of 400. The tracker's field and the manager's UpdateDistance get the same
  // number, so that the two agree when the slots are refreshed.
  tracker->CurrentRunDistance = 401;
  buffs->UpdateDistance(401);
  ui->RefreshSlots();
  EXPECT_EQ(TextOf(Run(0)), "Too Far");
  EXPECT_FLOAT_EQ(Alpha(Run(0)), 0.4f);
  EXPECT_EQ(TextOf(Run(2)), "Locked");

  // Death takes precedence over the other states: slot 0 was "Too Far" and slot 1 was cooling
  // down, and both now read "Dead".
  hero->SetCurrentHealth(0);
  ui->RefreshSlots();
  EXPECT_EQ(TextOf(Run(0)), "Dead");
  EXPECT_EQ(TextOf(Run(1)), "Dead");
  EXPECT_FALSE(Run(0)->activateButton->interactable());
}

TEST_F(BuffWindow, DigitKeysCastTheirSlotAlsoInTownButNotWhileTyping) {
  Save().UnlockedBuffSlots = 3;
  buffs->AssignBuff(2, fury);
  // Key 3 stands for slot index 2. No run has been started, so this is the cast in town.
  PressKey(engine::KeyCodes::Digit(3));
  EXPECT_GT(buffs->GetRemaining(fury), 0);
  // Both the running buff and its cooldown are cleared, so the time left that is checked next can
  // come from the keypad press alone.
  buffs->ClearActiveBuffs(false);
  buffs->ResetCooldowns();
  PressKey(engine::KeyCodes::Keypad(3));
  EXPECT_GT(buffs->GetRemaining(fury), 0);
  buffs->ClearActiveBuffs(false);
  buffs->ResetCooldowns();
  PressKey(engine::KeyCodes::Digit(2));  // an empty slot
  EXPECT_TRUE(buffs->ActiveBuffs().empty());

  auto* field = engine::ui::UiFactory::CreateInputField(ui->gameObject(), "Name");
  engine::ui::EventSystem::EnsureExists()->SetSelectedGameObject(field->gameObject());
  field->ActivateInputField();
  // Without real focus the last check would say nothing about typing. Slot 2 still holds Fury with
  // its cooldown reset, so the same key would cast it if the field did not take the input.
  ASSERT_TRUE(field->isFocused());
  PressKey(engine::KeyCodes::Digit(3));
  EXPECT_TRUE(buffs->ActiveBuffs().empty());
}

TEST_F(BuffWindow, RefreshesAtMostEveryTwentiethOfASecond) {
  // Asks for 0.01 s, which is below the floor of 0.05 s. The tolerance of 0.02 accepts 0.03 to
  // 0.07 and so still tells the floor from the requested value.
  ui->refreshInterval = 0.01f;
  Save().UnlockedBuffSlots = 2;
  Frames(1);
  const float next = ui->nextUiRefresh;
  EXPECT_NEAR(next - engine::Time::unscaledTime(), 0.05f, 0.02f);
}

}  // namespace
