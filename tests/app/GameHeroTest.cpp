// The run's hero as the game builds him: he heals over time.
#include "GameFixture.h"
#include "engine/ui/UiQuery.h"
#include "hero/HeroController.h"
#include "hero/HeroHealth.h"
#include "hero/HeroStatSystem.h"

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
  const float hurt = health->CurrentHealth();
  ASSERT_LT(hurt, health->MaxHealth());
  Seconds(2);
  // Two seconds of healing, unless a fight cost him more meanwhile.
  EXPECT_GT(health->CurrentHealth(), hurt);
  EXPECT_NEAR(health->CurrentHealth(), std::min(health->MaxHealth(), hurt + 2 * regen), 2 * regen);
}
