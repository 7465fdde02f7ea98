// The run HUD's hero texts, the tier-up notice, the joke box and the taskbar flasher.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/content/ContentDatabase.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "actors/hero/HeroStatsSnapshot.h"
#include "support/TestWorld.h"
#include "town/DadJokeManager.h"
#include "town/JokeList.h"
#include "town/ResourceTierUpPopupUI.h"
#include "town/RunCalebUIManager.h"
#include "town/TaskbarFlasher.h"
#include "town/TownContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/resources/StatIconLookup.h"

using namespace Dunmarrow;
using UI::RunCalebUIManager;

namespace {

using Key = Upgrades::StatIconLookup::StatKey;
// Expected texts take their icon tags from the same lookup table, so these tests pin layout and
// numbers and stay valid if a tag changes.
std::string Icon(Key stat) { return Upgrades::StatIconLookup::GetIconTag(stat); }

// The HUD texts are static functions of a stats snapshot, so this case needs no world or canvas.
// One snapshot feeds all three columns.
TEST(RunCalebTexts, DefenceShareSpeedScaleAndHealthLine) {
  Hero::HeroStatsSnapshot s;
  s.defense = 25;
  s.healthRegenPerSecond = 1.25f;
  s.attacksPerSecond = 0.8f;
  s.critChancePercent = 12.5f;
  s.movementSpeed = 7.5f;
  // Health drops its fraction rather than rounding: 37.9 of 120.2 reads 37 / 120. Regeneration
  // keeps its two decimals.
  EXPECT_EQ(RunCalebUIManager::LeftText(s, true, 37.9f, 120.2f),
            Icon(Key::Defense) + " 50%\n" + Icon(Key::Regen) + " 1.25 /s\n" + Icon(Key::Health) + " 37 / 120");
  // With the flag false the health line goes, but the line break after the regeneration line
  // stays.
  EXPECT_EQ(RunCalebUIManager::LeftText(s, false, 0, 0), Icon(Key::Defense) + " 50%\n" + Icon(Key::Regen) + " 1.25 /s\n");
  EXPECT_EQ(RunCalebUIManager::MiddleText(s, 12.345f),
            Icon(Key::Damage) + " 12.35\n" + Icon(Key::AttackRate) + " 0.8 /s\n" + Icon(Key::CritChance) + " 12.5%");
  // Speed is shown relative to 3 units per second: 7.5 / 3 = 2.5, so 250%.
  EXPECT_EQ(RunCalebUIManager::RightText(s), Icon(Key::MoveSpeed) + " 250%");
  // The shown speed is held between 3 and 12: 2 still reads 100% and 30 still reads 400%. The
  // streamed speed names the failing case.
  for (auto [speed, shown] : {std::pair{2.0f, " 100%"}, {3.0f, " 100%"}, {12.0f, " 400%"}, {30.0f, " 400%"}}) {
    s.movementSpeed = speed;
    EXPECT_EQ(RunCalebUIManager::RightText(s), Icon(Key::MoveSpeed) + shown) << speed;
  }
}

class TownHudTest : public testing_support::TestWorld {
 protected:
  // The base set-up resets the runtime, so the canvas must be created after it. Input is reset
  // here because the base fixture leaves it alone.
  void SetUp() override {
    TestWorld::SetUp();
    engine::Input::Reset();
    canvas_ = engine::ui::UiFactory::CreateCanvas("Canvas")->gameObject();
  }
  void TearDown() override {
    engine::Input::Reset();
    TestWorld::TearDown();
  }
  // Runs whole frames, rounded to the nearest, so 1.0 / 60 gives exactly one. BeginFrame comes
  // after the tick, so a press made before the call is still visible to the first frame.
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      Frames(1);
      engine::Input::BeginFrame();
    }
  }
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(TownHudTest, ATierRiseShowsForFiveSecondsAndANewOneStartsAgain) {
  auto* inventory = engine::GameObject::Create("ResourceManager")->AddComponent<Upgrades::ResourceManager>();
  auto* popup = UI::ResourceTierUpPopupUI::Create(canvas_, inventory);
  auto* flasher = engine::GameObject::Create("Flasher")->AddComponent<TaskbarFlasher>();
  Frames(1);
  engine::GameObject* notice = popup->popupObject.get();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->activeSelf());
  Upgrades::Resource ore;
  ore.name = "Copper Ore";

  inventory->OnResourceTierUpgraded.Raise(&ore, 1);  // tier 1 is no rise
  EXPECT_FALSE(notice->activeSelf());
  // A null resource is ignored, even with a tier that would otherwise count as a rise.
  inventory->OnResourceTierUpgraded.Raise(nullptr, 3);
  EXPECT_FALSE(notice->activeSelf());

  inventory->OnResourceTierUpgraded.Raise(&ore, 2);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(popup->tierText->text(), "Tier 1<sprite=194>2");
  EXPECT_EQ(flasher->flashes(), 1);
  EXPECT_FALSE(popup->resourceIconImage->enabled());  // the resource has no icon
  // Backgrounds are indexed from tier 1, so tier 2 uses entry 1.
  EXPECT_EQ(popup->tierBackgroundImage->sprite(), popup->tierBackgroundSprites[1]);
  // 180 frames are 3 of the 5 seconds, leaving 2/5 of the bar. The tolerance of 0.02 allows about
  // six frames of drift.
  Frames(180);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_NEAR(popup->countdownBar->fillAmount(), 2.0f / 5.0f, 0.02f);

  inventory->OnResourceTierUpgraded.Raise(&ore, 9);  // the last background serves higher tiers
  EXPECT_EQ(popup->tierText->text(), "Tier 8<sprite=194>9");
  EXPECT_EQ(popup->tierBackgroundImage->sprite(), popup->tierBackgroundSprites.back());
  // 240 frames are 4 seconds. Without a restart the notice would have ended, 7 seconds after the
  // first rise; 70 more frames then pass the new five-second limit.
  Frames(240);
  EXPECT_TRUE(notice->activeSelf());  // the full time again
  Frames(70);
  EXPECT_FALSE(notice->activeSelf());
}

TEST_F(TownHudTest, TheJokeBoxTellsEveryJokeOncePerPassAndHidesOnRightClick) {
  auto* button = engine::ui::UiFactory::CreateButton(canvas_, "Hear a Joke");
  auto* jokes = DadJokeManager::Create(canvas_, button);
  jokes->dadJokes = {"a", "b", "c", "d", "e"};
  Frames(1);
  EXPECT_FALSE(jokes->textBox->activeSelf());
  for (int pass = 0; pass < 3; ++pass) {
    // Five presses giving five different texts means no joke repeated within the pass. A fresh set
    // each time allows repeats between passes.
    std::set<std::string> told;
    for (int i = 0; i < 5; ++i) {
      button->Press();
      told.insert(jokes->jokeText->text());
    }
    EXPECT_EQ(told.size(), 5u) << "pass " << pass;
  }
  EXPECT_TRUE(jokes->textBox->activeSelf());
  engine::Input::PressMouse(1);
  Play(1.0 / 60);
  engine::Input::ReleaseMouse(1);
  EXPECT_FALSE(jokes->textBox->activeSelf());
  button->Press();
  EXPECT_TRUE(jokes->textBox->activeSelf());

  // Without jokes the box still opens, empty.
  jokes->dadJokes.clear();
  jokes->jokeText->setText("");
  // The box is hidden by hand first, so only the press can account for it being open.
  jokes->textBox->SetActive(false);
  button->Press();
  EXPECT_TRUE(jokes->textBox->activeSelf());
}

TEST_F(TownHudTest, TheGameHasThirtyJokesOfItsOwn) {
  engine::ContentDatabase::SetRoot({});
  Town::TownContent::RegisterContentTypes();
  const auto* list = engine::ContentDatabase::FindByName<Town::JokeList>("Jokes");
  ASSERT_NE(list, nullptr);
  EXPECT_GE(list->jokes.size(), 30u);
  std::set<std::string> unique(list->jokes.begin(), list->jokes.end());
  // The set drops duplicates, so equal sizes mean that no joke is listed twice.
  EXPECT_EQ(unique.size(), list->jokes.size());
}

TEST_F(TownHudTest, TheFlasherIsSafeInAnyOrderWithoutAWindow) {
  auto* flasher = engine::GameObject::Create("Flasher")->AddComponent<TaskbarFlasher>();
  flasher->StopFlashing();
  flasher->FlashAfterDelay(5);
  flasher->FlashNow();
  flasher->StopFlashing();  // also cancels the delayed one
  // Six seconds outlast the cancelled five-second delay; had it survived, the count would be 2.
  // The count is a running total that stopping does not clear.
  Seconds(6);
  EXPECT_EQ(flasher->flashes(), 1);
  flasher->FlashAfterDelay(0.5f);
  Seconds(1);
  EXPECT_EQ(flasher->flashes(), 2);
}

}  // namespace
