// The run's hero as the game builds him: he heals over time.
#include "GameFixture.h"
#include "engine/ui/UiQuery.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"

using namespace app_test;
using engine::ui::UiQuery;

TEST_F(GameFixture, TheHeroRegeneratesAfterAHitInARun) {
  Boot();
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Dunmarrow::Hero::HeroController* hero = gm()->RunHero();
  ASSERT_TRUE(hero && hero->Health());
  Dunmarrow::Hero::HeroHealth* health = hero->Health();
  const float regen = Dunmarrow::Hero::HeroStatSystem::GetSnapshot().healthRegenPerSecond;
  ASSERT_GT(regen, 0);

  health->TakeDamage(health->MaxHealth() * 0.5f, 0, false);
  ASSERT_LT(health->CurrentHealth(), health->MaxHealth());
  // Two seconds of healing; a hit taken meanwhile shows as a frame that lost health.
  float healed = 0;
  int healingFrames = 0;
  for (int i = 0; i < 120; ++i) {
    const float before = health->CurrentHealth();
    Frames(1);
    const float gain = health->CurrentHealth() - before;
    if (gain > 0) {
      healed += gain;
      ++healingFrames;
    }
  }
  EXPECT_GT(healingFrames, 100);
  EXPECT_NEAR(healed, regen * static_cast<float>(healingFrames) / 60.0f, regen * 0.05f);
}
