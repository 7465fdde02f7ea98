// The run's HUD in the booted game: the hero's stats fill the panel, its button opens the
// skills window over the run and a right click closes it; a tier rise shows its notice.
#include <cmath>
#include <sstream>

#include "GameFixture.h"
#include "actors/hero/HeroHealth.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/ui/references/RunCalebUIReferences.h"
#include "town/ResourceTierUpPopupUI.h"
#include "town/RunCalebUIManager.h"
#include "world/resources/ResourceManager.h"

using namespace app_test;
using engine::ui::UiQuery;

TEST_F(GameFixture, TheRunHudShowsCalebsStatsAndOpensTheSkillsWindow) {
  Boot();
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Seconds(0.5);
  auto* hud = Dunmarrow::UI::RunCalebUIManager::Instance();
  ASSERT_NE(hud, nullptr);
  References::UI::RunCalebUIReferences* refs = hud->uiReferences.get();
  ASSERT_NE(refs, nullptr);
  ASSERT_TRUE(refs->leftText && refs->middleText && refs->rightText);
  const std::string left = refs->leftText->text();
  EXPECT_NE(left.find("%\n"), std::string::npos) << left;
  EXPECT_NE(left.find(" /s\n"), std::string::npos) << left;
  EXPECT_NE(left.find(" / "), std::string::npos) << left;  // hit points
  EXPECT_NE(refs->middleText->text().find(" /s\n"), std::string::npos);
  EXPECT_NE(refs->rightText->text().find("%"), std::string::npos);

  // The hit points line shows every whole point the hero loses or regains, as soon as it does,
  // through hits, regeneration, small heals and a recalculation of the stats.
  Dunmarrow::Hero::HeroHealth* health = hud->heroHealth.get();
  ASSERT_NE(health, nullptr);
  auto healthLineShowsTheHealth = [&] {
    std::istringstream in(refs->leftText->text());
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(in, line);
    const std::string want = std::to_string(static_cast<long long>(std::floor(health->CurrentHealth()))) + " / " +
                             std::to_string(static_cast<long long>(std::floor(health->MaxHealth())));
    return line.size() >= want.size() && line.compare(line.size() - want.size(), want.size(), want) == 0;
  };
  ASSERT_TRUE(healthLineShowsTheHealth()) << refs->leftText->text();
  health->TakeDamage(health->MaxHealth() * 0.4f, 0, false);
  EXPECT_TRUE(healthLineShowsTheHealth()) << refs->leftText->text();
  for (float heal : {0.2f, 0.3f, 0.45f, 0.9f, 0.05f, 1.5f}) {
    health->Heal(heal);
    EXPECT_TRUE(healthLineShowsTheHealth()) << "after healing " << heal << ": " << refs->leftText->text();
  }
  hud->HandleMainHeroDiceChanged();
  health->Heal(0.6f);
  EXPECT_TRUE(healthLineShowsTheHealth()) << refs->leftText->text();
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    ASSERT_TRUE(healthLineShowsTheHealth()) << "frame " << frame << ": " << refs->leftText->text();
  }

  engine::GameObject* skills = hud->skillsWindow.get();
  ASSERT_NE(skills, nullptr);
  EXPECT_FALSE(skills->activeSelf());
  refs->skillsButton->Press();
  EXPECT_TRUE(skills->activeSelf());
  engine::Input::PressMouse(1);
  Frames(1);
  engine::Input::ReleaseMouse(1);
  engine::Input::BeginFrame();
  Frames(1);
  EXPECT_FALSE(skills->activeSelf());

  // A tier rise during the run.
  auto popups = engine::Runtime::Current().FindObjectsOfType<Dunmarrow::UI::ResourceTierUpPopupUI>(true);
  ASSERT_EQ(popups.size(), 1u);
  auto* inventory = Dunmarrow::Upgrades::ResourceManager::Instance();
  ASSERT_NE(inventory, nullptr);
  Dunmarrow::Upgrades::Resource* berries = Dunmarrow::Upgrades::ResourceManager::Find("Berries");
  ASSERT_NE(berries, nullptr);
  inventory->OnResourceTierUpgraded.Raise(berries, 2);
  EXPECT_TRUE(popups[0]->popupObject->activeSelf());
  EXPECT_EQ(popups[0]->tierText->text(), "Tier 1<sprite=194>2");
}
