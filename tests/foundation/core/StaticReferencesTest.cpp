/*
 * Exercises the static accessors of StaticReferences, which front two stores: settings kept in
 * Prefs and values held in the current save. The settings tests need no boot and go back and forth
 * between the accessors and the raw Prefs keys. The save tests call BootReady first and compare
 * the accessors with the saveData of the object it returns. Where a setter raises an event, a
 * subscribed counter shows which calls count as a change.
 */
#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

using Harrowick::SaveData::GameData;
using Harrowick::SaveData::StaticReferences;
using engine::Prefs;

class StaticReferencesTest : public save_test::SaveWorld {};

TEST_F(StaticReferencesTest, AFreshDeviceHasTheDefaults) {
  EXPECT_EQ(StaticReferences::MasterVolume(), 1.0f);
  EXPECT_EQ(StaticReferences::MusicVolume(), 0.25f);
  EXPECT_EQ(StaticReferences::SfxVolume(), 0.7f);
  EXPECT_EQ(StaticReferences::TargetFps(), 60);
  EXPECT_FALSE(StaticReferences::VSyncEnabled());
  EXPECT_EQ(StaticReferences::SafeAreaRatio(), 0.0f);
  EXPECT_TRUE(StaticReferences::MuteWhenUnfocused());
  EXPECT_EQ(StaticReferences::DropFloatingTextDuration(), 1.0f);
  EXPECT_EQ(StaticReferences::PlayerDamageTextDuration(), 0.5f);
  EXPECT_EQ(StaticReferences::EnemyDamageTextDuration(), 0.5f);
  EXPECT_TRUE(StaticReferences::PlayerFloatingDamage());
  EXPECT_TRUE(StaticReferences::EnemyFloatingDamage());
  EXPECT_TRUE(StaticReferences::ItemDropFloatingText());
  EXPECT_TRUE(StaticReferences::AutoPinActiveQuests());
  EXPECT_TRUE(StaticReferences::StopAutocraftOnVastium());
  EXPECT_FALSE(StaticReferences::LockAutocraftStatSet());
}

TEST_F(StaticReferencesTest, WritesAreClamped) {
  // Every accessor is wrapped as a float function so that one loop can drive them all; the frame
  // rate is cast to int and back. The rows show the limits, such as 5 raised to 30 and 5000 cut to
  // 1000, while 0.4 for sfx and 1.5 for the enemy text lie inside their ranges and must come back
  // unchanged.
  struct Case {
    const char* name;
    std::function<void(float)> set;
    std::function<float()> get;
    float in, out;
  } cases[] = {
      {"fps low", [](float v) { StaticReferences::SetTargetFps(int(v)); }, [] { return float(StaticReferences::TargetFps()); }, 5, 30},
      {"fps high", [](float v) { StaticReferences::SetTargetFps(int(v)); }, [] { return float(StaticReferences::TargetFps()); }, 5000, 1000},
      {"master", StaticReferences::SetMasterVolume, StaticReferences::MasterVolume, 1.7f, 1},
      {"music", StaticReferences::SetMusicVolume, StaticReferences::MusicVolume, -1, 0},
      {"sfx", StaticReferences::SetSfxVolume, StaticReferences::SfxVolume, 0.4f, 0.4f},
      {"drop text low", StaticReferences::SetDropFloatingTextDuration, StaticReferences::DropFloatingTextDuration, -3, 0},
      {"drop text high", StaticReferences::SetDropFloatingTextDuration, StaticReferences::DropFloatingTextDuration, 25, 10},
      {"player text", StaticReferences::SetPlayerDamageTextDuration, StaticReferences::PlayerDamageTextDuration, 3, 2},
      {"enemy text", StaticReferences::SetEnemyDamageTextDuration, StaticReferences::EnemyDamageTextDuration, 1.5f, 1.5f},
      {"safe area", StaticReferences::SetSafeAreaRatio, StaticReferences::SafeAreaRatio, 1.5f, 1},
  };
  for (auto& c : cases) {
    c.set(c.in);
    EXPECT_EQ(c.get(), c.out) << c.name;
  }
}

TEST_F(StaticReferencesTest, OnlyTheSafeAreaIsClampedOnReading) {
  // Writing the keys directly goes around the clamping setters, so the results show what the
  // getters do alone: a stored 2 is read as 1 for the safe area, but a stored 3 comes back as 3
  // for the master volume.
  Prefs::SetFloat("SafeAreaRatio", 2);
  Prefs::SetFloat("MasterVolume", 3);
  EXPECT_EQ(StaticReferences::SafeAreaRatio(), 1.0f);
  EXPECT_EQ(StaticReferences::MasterVolume(), 3.0f);
}

TEST_F(StaticReferencesTest, BooleansAreTrueOnlyForOne) {
  // The getter compares with 1 instead of testing for non-zero, so 2 reads as false. This setting
  // defaults to true and VSync to false, so both results also prove that the stored value was read
  // and not the default.
  Prefs::SetInt("PlayerFloatingDamage", 2);
  Prefs::SetInt("VSyncEnabled", 1);
  EXPECT_FALSE(StaticReferences::PlayerFloatingDamage());
  EXPECT_TRUE(StaticReferences::VSyncEnabled());
  StaticReferences::SetLockAutocraftStatSet(true);
  // The fallback of -1 tells a missing key apart from a stored 0 or 1.
  EXPECT_EQ(Prefs::GetInt("LockAutocraftStatSet", -1), 1);
  StaticReferences::SetMuteWhenUnfocused(false);
  EXPECT_EQ(Prefs::GetInt("MuteWhenUnfocused", -1), 0);
}

TEST_F(StaticReferencesTest, FlushingSettingsReachTheFile) {
  StaticReferences::SetTargetFps(144);
  StaticReferences::SetMasterVolume(0.5f);  // waits for the store's own flush
  // Reload goes back to what the file holds. SetTargetFps has flushed its 144 by then, but the
  // volume of 0.5 was still waiting and is lost, so its default of 1 returns. The volume has to be
  // set second: a flush that follows it could carry it into the file.
  Prefs::Reload();
  EXPECT_EQ(StaticReferences::TargetFps(), 144);
  EXPECT_EQ(StaticReferences::MasterVolume(), 1.0f);
}

TEST_F(StaticReferencesTest, SaveAccessorsAddressTheLiveSave) {
  auto* o = BootReady();
  int level = 0, autoBuff = 0;
  auto a = StaticReferences::ShowLevelTextChanged.Subscribe([&] { ++level; });
  auto b = StaticReferences::AutoBuffChanged.Subscribe([&] { ++autoBuff; });
  // A new save already has ShowLevelText on, so setting true changes nothing and raises no event;
  // only the switch to false does.
  StaticReferences::SetShowLevelText(true);
  EXPECT_EQ(level, 0);
  StaticReferences::SetShowLevelText(false);
  EXPECT_EQ(level, 1);
  EXPECT_FALSE(o->saveData.SavedPreferences->ShowLevelText);

  // None of these three calls may notify: 7 and -1 lie outside the five slots, and slot 2 is
  // already off. Reading an index out of range likewise gives false instead of failing.
  StaticReferences::SetAutoBuffSlot(7, true);
  StaticReferences::SetAutoBuffSlot(-1, true);
  StaticReferences::SetAutoBuffSlot(2, false);
  EXPECT_EQ(autoBuff, 0);
  StaticReferences::SetAutoBuffSlot(2, true);
  EXPECT_EQ(autoBuff, 1);
  EXPECT_TRUE(StaticReferences::GetAutoBuffSlot(2));
  EXPECT_FALSE(StaticReferences::GetAutoBuffSlot(-1));
  EXPECT_FALSE(StaticReferences::GetAutoBuffSlot(5));
  // Raises the event by itself, with no slot changed, which takes the counter from 1 to 2.
  StaticReferences::NotifyAutoBuffChanged();
  EXPECT_EQ(autoBuff, 2);
  // The events are static and outlive the test, while the handlers capture local counters by
  // reference. Left subscribed, they would write to dead stack memory the next time an event
  // fires.
  StaticReferences::ShowLevelTextChanged.Unsubscribe(a);
  StaticReferences::AutoBuffChanged.Unsubscribe(b);

  // Values out of range are pulled to the nearest limit and not rejected: 5 becomes craft mode 2,
  // -1 becomes 0, and 9 unlocked slots become 5.
  StaticReferences::SetIngotCraftMode(5);
  StaticReferences::SetChunkCraftMode(-1);
  StaticReferences::SetUnlockedAutoBuffSlots(9);
  EXPECT_EQ(StaticReferences::IngotCraftMode(), 2);
  EXPECT_EQ(StaticReferences::ChunkCraftMode(), 0);
  EXPECT_EQ(StaticReferences::UnlockedAutoBuffSlots(), 5);

  // DisciplePercent reads as the saved rate plus the collections bonus, and a negative bonus
  // counts as 0. With 0.3 saved and a bonus of 0.25 the getter gives the sum, yet
  // SetDisciplePercent(0.5) stores exactly 0.5, so writing back a value that was read would add
  // the bonus to the save for good.
  o->saveData.DisciplePercent = 0.3f;
  StaticReferences::SetDisciplePercentCollectionsBonus(-0.2f);
  EXPECT_EQ(StaticReferences::DisciplePercentCollectionsBonus(), 0.0f);
  EXPECT_EQ(StaticReferences::DisciplePercent(), 0.3f);
  StaticReferences::SetDisciplePercentCollectionsBonus(0.25f);
  EXPECT_EQ(StaticReferences::DisciplePercent(), 0.3f + 0.25f);
  StaticReferences::SetDisciplePercent(0.5f);
  EXPECT_EQ(o->saveData.DisciplePercent, 0.5f);
  StaticReferences::SetDisciplePercentCollectionsBonus(0);
}

TEST_F(StaticReferencesTest, CompletionCountsCompletedQuestsAndEarnedResources) {
  auto* o = BootReady();
  // The percentage is 100 * (completed + earned) / (quest assets + resource assets). The first row
  // gives 100 * (4 + 6) / 40 = 25. With no assets the result is 0 instead of a division by zero,
  // and the last row, 100 * 4 / 2 = 200, shows that there is no cap at 100.
  struct Case {
    int questAssets, resourceAssets, completed, earned;
    float expected;
  } cases[] = {{10, 30, 4, 6, 25}, {10, 30, 4, 11, 37.5f}, {0, 0, 3, 3, 0}, {1, 1, 2, 2, 200}};
  for (auto& c : cases) {
    Content().quests = c.questAssets;
    Content().resourceCount = c.resourceAssets;
    o->saveData.Quests->clear();
    o->saveData.Resources->clear();
    // Two unfinished quests, one unearned resource and a null resource entry are added to each
    // row, and none of them may count.
    for (int i = 0; i < c.completed + 2; ++i) {
      GameData::QuestRecord q;
      q.Completed = i < c.completed;
      (*o->saveData.Quests)["q" + std::to_string(i)] = q;
    }
    for (int i = 0; i < c.earned + 1; ++i) (*o->saveData.Resources)["r" + std::to_string(i)] = GameData::ResourceEntry{0, i < c.earned, 0, 0};
    (*o->saveData.Resources)["null"] = std::nullopt;
    StaticReferences::UpdateCompletionPercentage();
    EXPECT_FLOAT_EQ(o->saveData.CompletionPercentage, c.expected);
  }
  // Absent maps count as nothing done, so the value drops to 0 from the 200 left by the last row.
  o->saveData.Quests.reset();
  o->saveData.Resources.reset();
  StaticReferences::UpdateCompletionPercentage();
  EXPECT_EQ(o->saveData.CompletionPercentage, 0.0f);
}

TEST_F(StaticReferencesTest, CompletionWithoutARootDoesNothing) {
  // This test never boots, so the root pointer must still be null here. Updating the percentage is
  // then a quiet no-op, whereas Data() throws because it has no save to hand out.
  ASSERT_EQ(Harrowick::Oracle::oracle, nullptr);
  StaticReferences::UpdateCompletionPercentage();
  EXPECT_THROW(StaticReferences::Data(), std::logic_error);
}

}  // namespace
