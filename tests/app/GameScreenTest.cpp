// What the game does with the screen: the stored frame-rate and vsync choices reach the engine at
// start-up and whenever they change.
#include "GameFixture.h"
#include "engine/platform/FramePacing.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/StaticReferences.h"

using namespace app_test;
using engine::FramePacing;
using Harrowick::SaveData::StaticReferences;

TEST_F(GameFixture, TheStoredFrameRateAndVSyncPaceTheGameFromStartUp) {
  engine::Prefs::SetInt("TargetFps", 45);
  engine::Prefs::SetInt("VSyncEnabled", 1);
  Boot();
  EXPECT_EQ(FramePacing::targetFrameRate(), 45);
  EXPECT_EQ(FramePacing::vSyncCount(), 1);
  // The display paces while vsync is on; off, the stored target does.
  EXPECT_FALSE(FramePacing::PacedRate().has_value());
  StaticReferences::SetVSyncEnabled(false);
  EXPECT_EQ(FramePacing::PacedRate(), 45);
}

TEST_F(GameFixture, ChangingTheFrameRatePreferenceChangesTheEnginesTargetAtOnce) {
  Boot();
  EXPECT_EQ(FramePacing::targetFrameRate(), 60);  // a new device's default
  EXPECT_EQ(FramePacing::vSyncCount(), 0);
  StaticReferences::SetTargetFps(144);
  EXPECT_EQ(FramePacing::targetFrameRate(), 144);
  StaticReferences::SetTargetFps(5);  // clamped like the stored value
  EXPECT_EQ(FramePacing::targetFrameRate(), 30);
  EXPECT_EQ(engine::Prefs::GetInt("TargetFps", 0), 30);
}
