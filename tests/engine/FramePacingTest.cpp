// The window loop's pace: a target the game changes while running, vsync, and a session override.
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/FramePacing.h"

using engine::FramePacing;

namespace {

// One row of settings and the rate expected from them; an empty paced means the loop itself does
// not wait.
struct PaceCase {
  const char* name;
  int target;
  int vsync;
  // 0 stands for no override.
  int overrideFps;
  std::optional<int> paced;
};

class FramePacingTest : public ::testing::Test {
 protected:
  // The settings are static and shared, so they are reset on both sides of a test.
  void SetUp() override { FramePacing::Reset(); }
  void TearDown() override { FramePacing::Reset(); }
};

}  // namespace

TEST_F(FramePacingTest, StartsFollowingTheDisplay) {
  EXPECT_EQ(FramePacing::targetFrameRate(), FramePacing::FollowVSync);
  EXPECT_EQ(FramePacing::vSyncCount(), 0);
  EXPECT_FALSE(FramePacing::PacedRate().has_value());
}

// A positive override wins over everything. Without one, vsync leaves the loop unpaced, and
// otherwise a positive target is used: 45 gives 45, but 45 with vsync on gives nothing.
TEST_F(FramePacingTest, TheLoopPacesToTheTargetUnlessVSyncOrTheCommandLineDecides) {
  const PaceCase cases[] = {
      {"target", 45, 0, 0, 45},
      {"follow vsync", -1, 0, 0, std::nullopt},
      {"zero is follow", 0, 0, 0, std::nullopt},
      {"vsync paces", 45, 1, 0, std::nullopt},
      {"override wins", 45, 0, 120, 120},
      {"override under vsync", -1, 1, 30, 30},
  };
  for (const auto& c : cases) {
    // Both settings are written for each row because the previous row's values would otherwise
    // carry over.
    FramePacing::SetTargetFrameRate(c.target);
    FramePacing::SetVSyncCount(c.vsync);
    EXPECT_EQ(FramePacing::PacedRate(c.overrideFps), c.paced) << c.name;
  }
}

TEST_F(FramePacingTest, ChangingTheTargetWhileRunningMovesTheNextFrame) {
  const auto start = FramePacing::Clock::now();
  FramePacing::SetTargetFrameRate(50);
  auto next = FramePacing::NextFrameAt(start);
  ASSERT_TRUE(next.has_value());
  EXPECT_NEAR(std::chrono::duration<double>(*next - start).count(), 0.02, 1e-6);
  FramePacing::SetTargetFrameRate(100);
  // The same start with the new target: 1 / 100 = 0.01 s instead of 1 / 50 = 0.02 s.
  EXPECT_NEAR(std::chrono::duration<double>(*FramePacing::NextFrameAt(start) - start).count(), 0.01, 1e-6);
  FramePacing::SetTargetFrameRate(-7);
  // A negative rate is stored as FollowVSync, not as -7.
  EXPECT_EQ(FramePacing::targetFrameRate(), FramePacing::FollowVSync);
  EXPECT_FALSE(FramePacing::NextFrameAt(start).has_value());
}
