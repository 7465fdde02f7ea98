/*
 * Exercises a hit point pool from creation to death: hits, healing, re-initialising, the bar image
 * and the floating numbers. A bare subclass with fixed settings comes first, so that the shared
 * rules show without a hero. Its fixture records health changes and deaths through subscriptions,
 * and most tests compare those records with the pool's value. The later fixtures build on the same
 * set-up but make a real hero, whose maximum, defence and regeneration come from fake upgrades
 * that must exist before the hero is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/Sprite.h"
#include "engine/ui/Image.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroRegen.h"
#include "world/fx/FloatingText.h"
#include "world/fx/WorldText.h"
#include "actors/HeroTestFakes.h"
#include "support/TestWorld.h"
#include "world/stats/GameplayStatTracker.h"

using namespace hero_test;
using Dunmarrow::HealthBase;
using Dunmarrow::Hero::HeroHealth;
using Dunmarrow::Hero::HeroStatSystem;

namespace {

// The plain base form with fixed text settings.
class PlainHealth : public HealthBase {
 public:
  // Scales the whole hit before it is taken off. At 0 a hit runs its full course but costs
  // nothing.
  float calcFactor = 1;
  // Holds the amount left after CalculateDamage, not the raw hit, with one entry for each hit that
  // got as far as AfterDamage.
  std::vector<float> afterDamage;
  std::vector<std::pair<float, float>> shown;

 protected:
  float CalculateDamage(float full) override { return full * calcFactor; }
  void AfterDamage(float total) override { afterDamage.push_back(total); }
  engine::Color GetFloatingTextColor() const override { return engine::Color::White(); }
  float GetFloatingTextSize() const override { return 6; }
  float GetFloatingTextDuration() const override { return 0.5f; }
};

class Health : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The stat system is static and keeps its bound hero and cached values between tests, so it is
    // cleared at both ends of each one.
    HeroStatSystem::ResetForTests();
    auto* go = engine::GameObject::Create("Pool");
    h = go->AddComponent<PlainHealth>();
    // Subscribed after the component is added, so whatever creation raises is not in the record
    // and a test counts only from its own first call.
    h->OnHealthChanged.Subscribe([this](float c, float m) { changes.push_back({c, m}); });
    h->OnDeath.Subscribe([this] { ++deaths; });
  }
  void TearDown() override {
    HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
  }
  PlainHealth* h = nullptr;
  std::vector<std::pair<float, float>> changes;
  int deaths = 0;
};

// Nothing calls Init here. A new pool already holds 10 of 10, and the tests below do their sums
// from that.
TEST_F(Health, CreationStartsFull) {
  EXPECT_FLOAT_EQ(h->CurrentHealth(), 10);
  EXPECT_FLOAT_EQ(h->MaxHealth(), 10);
}

TEST_F(Health, OverkillLeavesExactlyZeroAndDiesOnce) {
  // The two amounts add up to 15 against a pool of 10. The result must be exactly 0, not -5, and
  // both the value and the event carry it.
  h->TakeDamage(7, 8, false);
  EXPECT_EQ(h->CurrentHealth(), 0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], (std::pair<float, float>{0, 10}));
  EXPECT_EQ(deaths, 1);
  // A dead pool ignores further hits and kills: no second death, no event, and AfterDamage is not
  // reached either.
  h->TakeDamage(5, 0, false);
  h->KillImmediately();
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(h->afterDamage.size(), 1u);
}

// A hit reduced to nothing is still a hit. It raises one change event with the health unmoved and
// passes 0 to AfterDamage, so listeners must not take an event as proof of a loss.
TEST_F(Health, ZeroHitStillRunsAfterDamage) {
  h->calcFactor = 0;
  h->TakeDamage(5, 0, false);
  EXPECT_FLOAT_EQ(h->CurrentHealth(), 10);
  ASSERT_EQ(h->afterDamage.size(), 1u);
  EXPECT_EQ(h->afterDamage[0], 0);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(deaths, 0);
}

TEST_F(Health, HealCapsAndIgnoresFullPoolsAndBadAmounts) {
  h->TakeDamage(4, 0, false);
  // Drops the event of the hit, leaving only those of the heals. The pool is at 6 here, and
  // healing by 100 stops at 10 with a single event.
  changes.clear();
  h->Heal(100);
  EXPECT_FLOAT_EQ(h->CurrentHealth(), 10);
  EXPECT_EQ(changes.size(), 1u);
  h->Heal(1);  // already full: no event
  h->Heal(-1);
  h->Heal(0);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(Health, DeadPoolIsNotRaisedByHealOnlyByInit) {
  h->KillImmediately();
  EXPECT_EQ(deaths, 1);
  changes.clear();
  h->Heal(5);
  EXPECT_EQ(h->CurrentHealth(), 0);
  EXPECT_TRUE(changes.empty());
  // Init sets both maximum and current health and also makes the pool mortal again, which is why
  // the next lethal hit counts as a second death.
  h->Init(12);
  EXPECT_FLOAT_EQ(h->CurrentHealth(), 12);
  EXPECT_FLOAT_EQ(h->MaxHealth(), 12);
  h->TakeDamage(20, 0, false);
  EXPECT_EQ(deaths, 2);
}

// NaN spreads through arithmetic and compares false with everything, so such a hit must leave the
// pool at its old value.
TEST_F(Health, NanHitChangesNothing) {
  h->TakeDamage(NAN, 0, false);
  EXPECT_FLOAT_EQ(h->CurrentHealth(), 10);
}

TEST_F(Health, BarFillHasAFloorAndSpritesFollowTheRatio) {
  auto* barGo = engine::GameObject::Create("Bar");
  auto* bar = barGo->AddComponent<engine::ui::Image>();
  engine::Sprite a, b, c, start;
  bar->setSprite(&start);
  h->barSprites = {{&a, 0.5f}, {&b, 0.2f}, {&c, 0.2f}};
  // Attaching the bar draws it at once. At ratio 1 the largest threshold that fits is 0.5, which
  // selects the first sprite.
  h->SetHealthBar(bar);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
  EXPECT_EQ(bar->sprite(), &a);

  h->Init(10);
  h->TakeDamage(7, 0, false);  // ratio 0.3: the largest threshold not above it, first of equals
  EXPECT_EQ(bar->sprite(), &b);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.3f);

  h->Init(10);
  // Must come after Init, because the refill redraws the bar at ratio 1 and would replace this
  // marker picture.
  bar->setSprite(&start);
  h->TakeDamage(9, 0, false);  // ratio 0.1: no option fits, the current picture stays
  EXPECT_EQ(bar->sprite(), &start);

  // An empty pool still shows a sliver: the fill stops at 0.05 although the ratio is 0.
  h->KillImmediately();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.05f);
}

// With a maximum of 0 the ratio would be 0 divided by 0, which is NaN. The bar has to show its
// floor of 0.05 instead.
TEST_F(Health, ZeroMaximumIsTolerated) {
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<engine::ui::Image>();
  h->SetHealthBar(bar);
  h->Init(0);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.05f);
}

struct TextCase {
  const char* what;
  // The total is printed as given and the bonus behind it. The two are not summed, and a bonus of
  // 0 leaves its part out.
  float total, bonus;
  bool crit;
};
class FloatingDamage : public Health, public ::testing::WithParamInterface<TextCase> {};
TEST_P(FloatingDamage, Text) {
  using Harrowick::Utilities::CalcUtils;
  const auto& c = GetParam();
  h->Init(1000);
  h->calcFactor = 0;  // only to set the critical flag
  // FloatingDamageText has no critical argument and goes by the flag of the latest hit, so this
  // call has to come before it.
  h->TakeDamage(1, 0, c.crit);
  std::string expected = CalcUtils::FormatNumber(c.total);
  if (c.bonus != 0) expected += "<size=70%><color=#60C560>+" + CalcUtils::FormatNumber(c.bonus) + "</color></size>";
  // The sprite tag goes in front of the finished text. A critical 12 with bonus 6 reads as tag,
  // 12, then the small coloured +6.
  if (c.crit) expected = "<sprite=199> " + expected;
  EXPECT_EQ(h->FloatingDamageText(c.total, c.bonus), expected) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Cases, FloatingDamage,
                         ::testing::Values(TextCase{"plain", 12, 0, false}, TextCase{"bonus", 12, 6, false},
                                           TextCase{"critical with bonus", 12, 6, true},
                                           TextCase{"critical alone", 3, 0, true}));

// ---- The hero's hit points ----

class HeroHitPoints : public Health {
 protected:
  void SetUp() override {
    Health::SetUp();
    // Pooled objects are reached through statics, so the pools are emptied on both sides of a test
    // to keep one test's numbers out of the next.
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    stats_.name = "Hero Stats";
  }
  void TearDown() override {
    Health::TearDown();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
  }
  std::vector<Dunmarrow::FloatingText*> Texts() { return rt().FindObjectsOfType<Dunmarrow::FloatingText>(); }
  Dunmarrow::Hero::HeroStats stats_;
};

TEST_F(HeroHitPoints, DefenceAppliesAndDamageTakenIsCounted) {
  FakeUpgrades up;
  up.Add("Defense", 25, 0);
  up.Add("Health", 40, 0);
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  auto* hero = MakeHero(&stats_);
  HeroHealth* hh = hero->Health();
  ASSERT_NE(hh, nullptr);
  EXPECT_EQ(HeroHealth::Instance(), hh);
  EXPECT_FLOAT_EQ(hh->CurrentHealth(), 40);
  // The first and third amounts make up the 10 raw points, and the 99 between them adds nothing.
  // The tracker counts the 5 that were really lost, after defence.
  hh->TakeDamageFromEnemy(6, 99, 4, false);  // 10 raw, halved by 25 defence
  EXPECT_FLOAT_EQ(hh->CurrentHealth(), 35);
  EXPECT_DOUBLE_EQ(tracker->DamageTaken, 5);
}

TEST_F(HeroHitPoints, HitShowsARedNumberAboveTheHeroLargerWhenCritical) {
  FakeUpgrades up;
  up.Add("Health", 40, 0);
  HeroHealth* hh = MakeHero(&stats_, {2, 0})->Health();
  hh->TakeDamage(0, 0, false);  // nothing after defence: no number
  EXPECT_TRUE(Texts().empty());
  hh->TakeDamage(4, 0, true);
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  Dunmarrow::WorldText* t = texts[0]->Text();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text.find("<sprite=199> "), std::string::npos) << t->text;
  EXPECT_FLOAT_EQ(t->fontSize, 9);  // 6 x 1.5
  engine::Color red;
  engine::Color::TryParseHtml("#C56260", red);
  EXPECT_EQ(t->color, red);
  // The number appears one unit above the hero at (2, 0). The margin leaves room for a small
  // offset from that point.
  EXPECT_LT(engine::Vec2::Distance(texts[0]->gameObject()->position(), {2, 1}), 0.26f);
}

TEST_F(HeroHitPoints, NumbersFollowThePreference) {
  FakeUpgrades up;
  up.Add("Health", 40, 0);
  // The preference hides only the number. The hit itself still lands and takes 40 down to 36.
  Harrowick::SaveData::StaticReferences::SetPlayerFloatingDamage(false);
  HeroHealth* hh = MakeHero(&stats_)->Health();
  hh->TakeDamage(4, 0, false);
  EXPECT_TRUE(Texts().empty());
  EXPECT_FLOAT_EQ(hh->CurrentHealth(), 36);
}

// Even a critical hit far above the pool is dropped whole: no loss, no change event and no death.
TEST_F(HeroHitPoints, ImmortalChangesNothing) {
  FakeUpgrades up;
  up.Add("Health", 40, 0);
  auto* hero = MakeHero(&stats_);
  HeroHealth* hh = hero->Health();
  int events = 0, died = 0;
  hh->OnHealthChanged.Subscribe([&](float, float) { ++events; });
  hh->OnDeath.Subscribe([&] { ++died; });
  hh->Immortal = true;
  hh->TakeDamage(1000, 0, true);
  EXPECT_FLOAT_EQ(hh->CurrentHealth(), 40);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(died, 0);
}

TEST_F(HeroHitPoints, SilentSetClampsAndNeverKills) {
  FakeUpgrades up;
  up.Add("Health", 40, 0);
  HeroHealth* hh = MakeHero(&stats_)->Health();
  int died = 0;
  hh->OnDeath.Subscribe([&] { ++died; });
  // The silent setter clamps to the range from 0 to the maximum. It can put the hero at 0 without
  // raising OnDeath, and can lift it from there again, unlike Heal on a killed pool.
  hh->SetCurrentHealthSilently(-5);
  EXPECT_EQ(hh->CurrentHealth(), 0);
  hh->SetCurrentHealthSilently(500);
  EXPECT_FLOAT_EQ(hh->CurrentHealth(), 40);
  EXPECT_EQ(died, 0);
}

struct RegenCase {
  const char* what;
  float regen;
  // Zero or less means that the hero is killed before the clock runs.
  float startHealth;
  float seconds;
  float expected;
};
class Regeneration : public HeroHitPoints, public ::testing::WithParamInterface<RegenCase> {};
TEST_P(Regeneration, Table) {
  const auto& c = GetParam();
  FakeUpgrades up;
  up.Add("Health", 20, 0);
  up.Add("Regeneration", c.regen, 0);
  auto* hero = MakeHero(&stats_);
  hero->gameObject()->AddComponent<Dunmarrow::Hero::HeroRegen>();
  HeroHealth* hh = hero->Health();
  // The silent setter raises no death, so a dead hero has to be made by a real kill.
  if (c.startHealth <= 0)
    hh->KillImmediately();
  else
    hh->SetCurrentHealthSilently(c.startHealth);
  Seconds(c.seconds);
  // Healing builds up frame by frame, hence the margin. The check below has none: 18 plus 2
  // seconds at 5 would be 28, and the pool may not pass 20 even slightly.
  EXPECT_NEAR(hh->CurrentHealth(), c.expected, 0.05f) << c.what;
  EXPECT_LE(hh->CurrentHealth(), hh->MaxHealth());
}
INSTANTIATE_TEST_SUITE_P(Cases, Regeneration,
                         ::testing::Values(RegenCase{"heals by rate", 2, 10, 1, 12},
                                           RegenCase{"stops at the maximum exactly", 5, 18, 2, 20},
                                           RegenCase{"zero rate", 0, 10, 1, 10},
                                           RegenCase{"negative rate", -3, 10, 1, 10},
                                           RegenCase{"a dead hero stays dead", 5, 0, 2, 0}));

TEST_F(HeroHitPoints, NoRegenerationWithoutUpgradeController) {
  auto* hero = MakeHero(&stats_);
  hero->gameObject()->AddComponent<Dunmarrow::Hero::HeroRegen>();
  HeroHealth* hh = hero->Health();
  // Gives the pool room to heal. Without it a full or empty pool could explain why nothing
  // changed, instead of the absent upgrade controller.
  hh->Init(20);
  hh->SetCurrentHealthSilently(10);
  Seconds(1);
  EXPECT_FLOAT_EQ(hh->CurrentHealth(), 10);
}

}  // namespace
