#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "world/services/IBuffManager.h"
#include "world/ui/MapUI.h"
#include "WorldUiFixture.h"

using Dunmarrow::UI::MapUI;

namespace {

// Only the reap-distance terms matter to the distance line.
class DistanceBuffs : public Dunmarrow::Services::IBuffManager {
 public:
  float multiplier = 1, flat = 0;
  float MaxDistanceMultiplier() const override { return multiplier; }
  float MaxDistanceFlatBonus() const override { return flat; }
};

class MapUITest : public world_ui_test::WorldUiFixture {
 protected:
  void SetUp() override {
    WorldUiFixture::SetUp();
    ui_ = MapUI::Create(canvas());
  }
  void TearDown() override {
    // The service pointer is static and buffs_ dies with the fixture, so it is withdrawn here,
    // including for tests that never registered it.
    Dunmarrow::Services::IBuffManager::ClearInstance(&buffs_);
    WorldUiFixture::TearDown();
  }
  // May be called in the middle of a test, to let a buff appear during a run.
  void UseBuffs(float multiplier, float flat) {
    buffs_.multiplier = multiplier;
    buffs_.flat = flat;
    Dunmarrow::Services::IBuffManager::SetInstance(&buffs_);
  }
  std::string Line() const { return ui_->distanceText->text(); }
  float Bar() const { return ui_->distanceSlider->value(); }

  MapUI* ui_ = nullptr;
  DistanceBuffs buffs_;
};

struct LineCase {
  float base, multiplier, flat, distance;
  const char* line;
};

class MapUILineTest : public MapUITest, public testing::WithParamInterface<LineCase> {};

// The reap distance is base * multiplier + flat, in that order: 5000 * 1.2 + 1000 = 7,000, where
// adding the bonus first would give 7,200. The base follows in brackets when buffs have changed
// the total.
TEST_P(MapUILineTest, ShowsDistanceAgainstReapDistance) {
  const LineCase& c = GetParam();
  MakeTracker()->SetMaxRunDistance(c.base);
  UseBuffs(c.multiplier, c.flat);
  ui_->UpdateDistance(c.distance);
  EXPECT_EQ(Line(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MapUILineTest,
    testing::Values(LineCase{50, 1, 0, 0, "0 / 50"},                         // the start of a first run
                    LineCase{50, 1.1f, 0, 0, "0 / 55 (50)"},                 // +10 % reap distance
                    LineCase{50, 1, 0, 49.99f, "49 / 50"},                   // whole numbers, floored
                    LineCase{12345, 1, 0, 1234.7f, "1,234 / 12,345"},        // thousands separators
                    LineCase{5000, 1.2f, 1000, 2500, "2,500 / 7,000 (5,000)"},
                    LineCase{1500000, 1, 0, 1000000, "1,000,000 / 1,500,000"}));

// With a base of 50, 25 gives 0.5, 80 would give 1.6 and is cut to 1, and -10 is raised to 0.
TEST_F(MapUITest, BarIsTheShareOfTheReapDistanceClampedToOne) {
  MakeTracker()->SetMaxRunDistance(50);
  ui_->UpdateDistance(25);
  EXPECT_FLOAT_EQ(Bar(), 0.5f);
  ui_->UpdateDistance(80);  // beyond the reap distance
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  ui_->UpdateDistance(-10);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
}

// A reap distance of zero must not be divided by; the text still shows the distance.
TEST_F(MapUITest, NoReapDistanceLeavesTheBarEmpty) {
  MakeTracker()->SetMaxRunDistance(0);
  ui_->UpdateDistance(10);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
  EXPECT_EQ(Line(), "10 / 0");
}

TEST_F(MapUITest, DistanceThatIsNotANumberLeavesTheBarEmpty) {
  MakeTracker()->SetMaxRunDistance(50);
  // Comparisons with NaN are false, so a plain clamp can let it through to the slider.
  ui_->UpdateDistance(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
}

TEST_F(MapUITest, WithoutStatisticsOrSaveTheBaseIsOne) {
  // Neither tracker nor save exists here, so the fallback base of 1 applies: 0.5 floors to 0 in
  // the text but fills half the bar.
  ui_->UpdateDistance(0.5f);
  EXPECT_EQ(Line(), "0 / 1");
  EXPECT_FLOAT_EQ(Bar(), 0.5f);
}

TEST_F(MapUITest, UnchangedNumbersDoNotRewriteTheText) {
  MakeTracker()->SetMaxRunDistance(50);
  ui_->UpdateDistance(10.2f);
  // A foreign text shows whether the label is written: 10.2 and 10.9 both floor to 10, so the
  // marker has to survive the second update.
  ui_->distanceText->setText("marker");
  ui_->UpdateDistance(10.9f);  // still 10 / 50
  EXPECT_EQ(Line(), "marker");
  ui_->UpdateDistance(11.0f);
  EXPECT_EQ(Line(), "11 / 50");
  // A buff appearing changes only the base flag and the reap distance.
  UseBuffs(1.5f, 0);
  // The distance is still 11, but 50 * 1.5 = 75 changes the line. A check for changes that looked
  // at the distance alone would miss this.
  ui_->UpdateDistance(11.0f);
  EXPECT_EQ(Line(), "11 / 75 (50)");
}

TEST_F(MapUITest, ReapDistanceRaisedMidRunShowsAtOnce) {
  auto* tracker = MakeTracker();
  tracker->SetMaxRunDistance(50);
  ui_->UpdateDistance(40);
  // The tracker is read again on each update, so 50 + 10 shows as 60 without rebuilding the
  // display.
  tracker->IncreaseMaxRunDistance(10);
  ui_->UpdateDistance(40);
  EXPECT_EQ(Line(), "40 / 60");
}

TEST_F(MapUITest, IsTheSceneDistanceDisplay) {
  EXPECT_EQ(Dunmarrow::Services::IMapUI::FindInScene(), ui_);
}

}  // namespace
