/*
 * Spawns floating messages in a test world and follows them from the pool, through rising and
 * fading, back to the pool. A released message is switched off but not destroyed, so the tests can
 * keep reading it through the same pointer. The pool keeps static state, which the fixture clears
 * around each test, and the content types are registered first because some variants look up icon
 * sheets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/fx/FloatingText.h"
#include "world/fx/WorldText.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/StatIconLookup.h"

namespace {

using Dunmarrow::FloatingText;
using Harrowick::SaveData::StaticReferences;
using Harrowick::Utilities::Pooling::PoolManager;

class FloatingTextTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    PoolManager::ResetStatics();
  }
  // The world goes first and the pool's statics after it, so nothing pooled in this test is handed
  // out in the next.
  void TearDown() override {
    TestWorld::TearDown();
    PoolManager::ResetStatics();
  }
  // Puts the arguments the tests vary most in front and fixes the text and the colour.
  FloatingText* Spawn(float duration, float size = 8, engine::Vec2 at = {0, 0}, engine::GameObject* parent = nullptr) {
    return FloatingText::Spawn("12", at, engine::Color::White(), size, parent, duration);
  }
};

TEST_F(FloatingTextTest, AMessageOfDurationZeroIsReleasedAtItsFirstUpdate) {
  FloatingText* t = Spawn(0);
  ASSERT_NE(t, nullptr);
  // Even a message without any lifetime is visible after the spawn; it takes the first update to
  // release it.
  EXPECT_TRUE(t->gameObject()->activeInHierarchy());
  Frames(1);
  EXPECT_FALSE(t->gameObject()->activeSelf());
}

// One row of the duration table. The name becomes the suffix of the test's name.
struct DurationCase {
  const char* name;
  float duration;
  float preference;  // < 0: leave the default
  float expectedLifetime;
};

class FloatingTextDurationTest : public FloatingTextTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(FloatingTextDurationTest, NegativeOrNonNumericDurationsUseTheDropTextPreference) {
  const DurationCase& c = GetParam();
  // Stored before the spawn, since the lifetime is settled there.
  if (c.preference >= 0) StaticReferences::SetDropFloatingTextDuration(c.preference);
  FloatingText* t = Spawn(c.duration);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->lifetime, c.expectedLifetime);
  // Speed is the distance divided by the lifetime, so the message covers its whole path before it
  // goes. The small floor keeps a lifetime of zero from dividing by zero.
  EXPECT_FLOAT_EQ(t->speed, t->moveDistance / std::max(c.expectedLifetime, 0.0001f));
}

// Zero is a real duration and wins over a preference of 3, while -1 asks for the preference. NaN
// needs separate care, as it does not compare as less than zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatingTextDurationTest,
    ::testing::Values(DurationCase{"Given", 2.5f, -1, 2.5f}, DurationCase{"MinusOneDefault", -1, -1, 1.0f},
                      DurationCase{"MinusOnePreference", -1, 3, 3.0f},
                      DurationCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 2, 2.0f},
                      DurationCase{"Zero", 0, 3, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingTextTest, ItRisesAndFadesToHalfThenGoesBackToThePool) {
  FloatingText* t = Spawn(1.0f, 8, {3, 4});
  const engine::Vec2 start = t->gameObject()->position();
  // A spawn may land up to 0.25 away from the requested point, so the rise below is measured from
  // the actual start. The extra 1e-5 allows for rounding.
  EXPECT_LE(engine::Vec2::Distance(start, {3, 4}), 0.25f + 1e-5f);
  Seconds(0.5);
  // Alpha runs from 1 to 0.5 over the lifetime, which makes 0.75 at half time. The message has
  // climbed 0.5 by then.
  EXPECT_NEAR(t->Text()->color.a, 0.75f, 0.01f);
  EXPECT_NEAR(t->gameObject()->position().y - start.y, 0.5f, 0.02f);
  // Checks both sides of the one-second lifetime: still active at 0.95 s, released by 1.05 s.
  Seconds(0.45);
  EXPECT_TRUE(t->gameObject()->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(t->Timer(), 0.0f);  // reset when switched off
  // The next message reuses the pooled object.
  FloatingText* again = Spawn(1.0f);
  EXPECT_EQ(again, t);
  // The fade had left this object near half transparency, so reuse has to restore the full alpha.
  EXPECT_FLOAT_EQ(again->Text()->color.a, 1.0f);
}

TEST_F(FloatingTextTest, TheFirstSpawnDecidesTheTemplatesFontSizeEverySpawnSetsItsOwn) {
  FloatingText* first = Spawn(1.0f, 8);
  FloatingText* second = Spawn(1.0f, 14);
  EXPECT_FLOAT_EQ(first->Text()->fontSize, 8.0f);
  EXPECT_FLOAT_EQ(second->Text()->fontSize, 14.0f);
  const engine::Prefab* prefab = rt().GetPrefab(FloatingText::PrefabName);
  ASSERT_NE(prefab, nullptr);
  // Instantiated from the prefab directly, past Spawn(), so it shows the template's own values.
  // The size is still 8 although the latest message used 14.
  engine::GameObject* fresh = rt().Instantiate(*prefab);
  ASSERT_NE(fresh->GetComponent<Dunmarrow::WorldText>(), nullptr);
  EXPECT_FLOAT_EQ(fresh->GetComponent<Dunmarrow::WorldText>()->fontSize, 8.0f);
  EXPECT_TRUE(fresh->GetComponent<Dunmarrow::WorldText>()->smallCaps);
  EXPECT_EQ(fresh->GetComponent<Dunmarrow::WorldText>()->sortingLayerName(), "Canvas");
  EXPECT_EQ(fresh->GetComponent<Dunmarrow::WorldText>()->sortingOrder(), 10);
  EXPECT_EQ(fresh->name(), "FloatingText");
}

TEST_F(FloatingTextTest, UnderAParentItKeepsItsWorldPosition) {
  engine::GameObject* parent = engine::GameObject::Create("Enemy");
  parent->setPosition({10, 2});
  // The point is in world space. Taken as an offset from the parent at (10, 2), it would end up
  // near (21, 5).
  FloatingText* t = Spawn(1.0f, 8, {11, 3}, parent);
  EXPECT_EQ(t->gameObject()->parent(), parent);
  EXPECT_LE(engine::Vec2::Distance(t->gameObject()->position(), {11, 3}), 0.25f + 1e-5f);
  // The parent of the earlier message must not carry over to one spawned without any.
  FloatingText* top = Spawn(1.0f);
  EXPECT_EQ(top->gameObject()->parent(), nullptr);
}

TEST_F(FloatingTextTest, TheSpawnVariantsUseTheirIconSheets) {
  // Both variants take plain text; what sets them apart here is the icon sheet attached, one for
  // stats and one for resources.
  FloatingText* damage = FloatingText::SpawnDamageText("5", {0, 0}, engine::Color::White(), 6, nullptr, 0.5f);
  EXPECT_EQ(damage->Text()->spriteAsset, Dunmarrow::Upgrades::StatIconLookup::GetSpriteAsset());
  FloatingText* drops = FloatingText::SpawnResourceText("5", {0, 0}, FloatingText::DefaultColor, 8, nullptr, 0.5f);
  EXPECT_EQ(drops->Text()->spriteAsset, Dunmarrow::Upgrades::ResourceIconLookup::SpriteAsset());
  EXPECT_EQ(drops->Text()->color, FloatingText::DefaultColor);
  EXPECT_EQ(drops->Text()->text, "5");
}

TEST(FloatingTextColour, DefaultColourIsTheParchmentTone) {
  // The expected channels are the byte values 234, 212 and 170 divided by 255, so red is about
  // 0.918.
  EXPECT_FLOAT_EQ(FloatingText::DefaultColor.r, 234.0f / 255.0f);
  EXPECT_FLOAT_EQ(FloatingText::DefaultColor.g, 212.0f / 255.0f);
  EXPECT_FLOAT_EQ(FloatingText::DefaultColor.b, 170.0f / 255.0f);
  EXPECT_FLOAT_EQ(FloatingText::DefaultColor.a, 1.0f);
}

}  // namespace
