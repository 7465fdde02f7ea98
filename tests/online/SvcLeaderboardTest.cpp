/*
 * Drives the sign-in, the score client and the automatic reporter against a FakeBackend that
 * counts sign-ins, records submitted scores and fails on request. Client calls wait on the sign-in
 * shared through SvcInitializer, then talk to the installed backend. Answers come back through the
 * main-thread queue, so a test must drain it or run frames before it reads a result. The reporter
 * sits on top: it takes the best distance from the stat tracker, turns it into a score and submits
 * it only when it beats the last confirmed one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FakeBackend.h"
#include "engine/core/MainThreadQueue.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/EventHandler.h"
#include "online/svc/LeaderboardClient.h"
#include "online/svc/LeaderboardMetadata.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/SvcLeaderboardsReporter.h"
#include "support/TestWorld.h"
#include "world/stats/GameplayStatTracker.h"

using namespace Harrowick::SVC;
using online_test::FakeBackend;
using Dunmarrow::Online::BackendErrorCode;
using Dunmarrow::Online::OnlineBackend;

namespace {

class SvcTest : public testing_support::TestWorld {
 protected:
  // The fake must be installed before any call is made, and the initializer's static sign-in is
  // reset so that signInCalls starts from a clean attempt in each test.
  void SetUp() override {
    TestWorld::SetUp();
    backend = std::make_shared<FakeBackend>();
    OnlineBackend::Install(backend);
    SvcInitializer::ResetForTests();
  }
  void TearDown() override {
    SvcInitializer::ResetForTests();
    OnlineBackend::Install(nullptr);
    TestWorld::TearDown();
  }
  // Finishing one step can queue the next, such as a submit that waits for the sign-in, so a
  // single pass might stop halfway along the chain.
  void Drain() {
    for (int i = 0; i < 5; ++i) engine::MainThreadQueue::Drain();
  }
  static FakeBackend::Error Offline() { return {BackendErrorCode::Offline, "the server could not be reached"}; }
  std::shared_ptr<FakeBackend> backend;
};

TEST_F(SvcTest, CallersShareOneSignInAndAFailedOrLapsedOneIsRedone) {
  auto a = SvcInitializer::EnsureInitializedAsync();
  // The second call arrives before the queue is drained, while the first is still unanswered, and
  // must join it rather than start its own sign-in.
  auto b = SvcInitializer::EnsureInitializedAsync();
  Drain();
  EXPECT_TRUE(a.Succeeded());
  EXPECT_TRUE(b.Succeeded());
  EXPECT_EQ(backend->signInCalls, 1);
  SvcInitializer::EnsureInitializedAsync();
  EXPECT_EQ(backend->signInCalls, 1);  // a completed sign-in is not repeated

  // The backend refused the session and reads signed out: the next caller signs in again.
  backend->signedIn = false;
  SvcInitializer::EnsureInitializedAsync();
  EXPECT_EQ(backend->signInCalls, 2);

  // A failed start-up fails its waiters, and the next call starts a new attempt.
  SvcInitializer::ResetForTests();
  // Resetting the initializer doesn't sign the backend out. Without this line the next call would
  // find a live session and never reach the failing sign-in.
  backend->signedIn = false;
  backend->failSignIn = Offline();
  auto failed = SvcInitializer::EnsureInitializedAsync();
  Drain();
  ASSERT_TRUE(failed.Faulted());
  EXPECT_EQ(failed.Error().code, BackendErrorCode::Offline);
  backend->failSignIn.reset();
  auto again = SvcInitializer::EnsureInitializedAsync();
  Drain();
  EXPECT_TRUE(again.Succeeded());
  // The four calls are the shared one, the one after the lapse, the failed attempt and its retry.
  EXPECT_EQ(backend->signInCalls, 4);

  // Already signed in: no sign-in call.
  SvcInitializer::ResetForTests();
  SvcInitializer::EnsureInitializedAsync();
  EXPECT_EQ(backend->signInCalls, 4);
}

// With no save to say which version created it, both entries carry the running build's version.
// The order of the pairs is checked too.
TEST_F(SvcTest, MetadataFallsBackToTheBuildVersion) {
  const auto m = LeaderboardMetadata::Build();  // no save at all
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].first, "GameVersionCreated");
  EXPECT_EQ(m[1].first, "LastGameVersion");
  EXPECT_EQ(m[0].second, Harrowick::AppInfo::Version());
  EXPECT_EQ(m[1].second, Harrowick::AppInfo::Version());
}

TEST_F(SvcTest, ClientSubmitsAndReadsAndAbsorbsWhatItMust) {
  auto s = LeaderboardClient::SubmitAsync(1234);
  Drain();
  ASSERT_TRUE(s.Succeeded());
  ASSERT_EQ(backend->adds.size(), 1u);  // no save: not seasonal
  EXPECT_EQ(backend->adds[0].board, "Distance_Reached");
  EXPECT_EQ(backend->adds[0].score, 1234);
  // A board named by the caller receives the score alone: the count goes from 1 to 2, with no
  // extra entry on the default board.
  LeaderboardClient::SubmitAsync(10, "Distance_Reached_Seasonal");
  Drain();
  ASSERT_EQ(backend->adds.size(), 2u);
  EXPECT_EQ(backend->adds[1].board, "Distance_Reached_Seasonal");

  // A failed submit reaches the caller as a fault, so the caller can tell that the score was not
  // stored and try again.
  backend->failAdd = Offline();
  auto f = LeaderboardClient::SubmitAsync(5);
  Drain();
  EXPECT_TRUE(f.Faulted());

  // The same read error is treated in two ways. The player's own score and the total succeed with
  // no value, while the top list faults.
  backend->failRead = Offline();
  auto mine = LeaderboardClient::GetMyScoreAsync();
  auto total = LeaderboardClient::GetTotalCountAsync();
  auto top = LeaderboardClient::GetTopAsync();
  Drain();
  ASSERT_TRUE(mine.Succeeded());
  EXPECT_FALSE(mine.Value().has_value());
  ASSERT_TRUE(total.Succeeded());
  EXPECT_FALSE(total.Value().has_value());
  EXPECT_TRUE(top.Faulted());

  // Offline start-up: the total is none, the top read fails.
  SvcInitializer::ResetForTests();
  backend->signedIn = false;
  backend->failSignIn = Offline();
  // Reads would work again from here, so the failures below can only come from the sign-in.
  backend->failRead.reset();
  auto total2 = LeaderboardClient::GetTotalCountAsync();
  auto around = LeaderboardClient::GetAroundPlayerAsync();
  Drain();
  ASSERT_TRUE(total2.Succeeded());
  EXPECT_FALSE(total2.Value().has_value());
  EXPECT_TRUE(around.Faulted());
}

// Scores are floored and kept within 0 to 2147483647, so 123.9 gives 123, -5 gives 0 and 1e30
// gives the upper limit. Infinity and NaN have no sensible score and give -1.
TEST(SvcReporterRules, ScoreIsClampedFlooredAndNeverNonFinite) {
  struct Case {
    double best;
    int score;
  } cases[] = {{0, 0}, {123.9, 123}, {124.0, 124}, {-5, 0}, {1e30, 2147483647},
               {std::numeric_limits<double>::infinity(), -1}, {std::nan(""), -1}};
  for (auto c : cases) EXPECT_EQ(SvcLeaderboardsReporter::ScoreFor(c.best), c.score) << c.best;
  // The second argument is the last confirmed score, with -1 for none yet. A zero is refused even
  // then, and otherwise the new score must be strictly higher: 124 passes over 123, while an equal
  // 123 does not.
  EXPECT_FALSE(SvcLeaderboardsReporter::ShouldSubmit(0, -1));
  EXPECT_FALSE(SvcLeaderboardsReporter::ShouldSubmit(123, 123));
  EXPECT_TRUE(SvcLeaderboardsReporter::ShouldSubmit(124, 123));
  EXPECT_TRUE(SvcLeaderboardsReporter::ShouldSubmit(1, -1));
  EXPECT_FALSE(SvcLeaderboardsReporter::ShouldSubmit(200, 500));
}

TEST_F(SvcTest, ReporterUploadsGrowthOnlyAdoptsTheBoardsScoreAndKeepsOneUploadInFlight) {
  auto* tracker = rt().CreateObject("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  auto* reporter = rt().CreateObject("SvcLeaderboardsReporter")->AddComponent<SvcLeaderboardsReporter>();
  reporter->RequestUploadNow();
  Frames(8);
  EXPECT_TRUE(backend->adds.empty());  // not ready yet: no load and under 2 s
  // The load event opens the reporter's gate, so from here on only the score decides whether
  // anything is sent.
  Harrowick::EventHandler::LoadData();
  tracker->HighestDistance = 0;
  reporter->RequestUploadNow();
  Frames(8);
  EXPECT_TRUE(backend->adds.empty());  // a zero best is never sent
  EXPECT_EQ(backend->signInCalls, 0);  // nor does it sign in for nothing

  tracker->HighestDistance = 200.7f;
  ASSERT_EQ(Dunmarrow::Stats::GameplayStatTracker::Instance(), tracker);
  // 200.7 is floored to 200 and sent because nothing is confirmed yet. The board answers 500, and
  // that becomes the confirmed value, so a later best of exactly 500 is not an improvement and
  // adds no upload.
  backend->answerScore = 500;  // the board already holds more
  reporter->RequestUploadNow();
  Frames(8);
  ASSERT_EQ(backend->adds.size(), 1u);
  EXPECT_EQ(backend->adds[0].score, 200);
  EXPECT_EQ(reporter->LastDistanceReached(), 500);
  EXPECT_EQ(reporter->LastDistanceReachedSeasonal(), -1);  // no save: not seasonal
  tracker->HighestDistance = 500;
  reporter->RequestUploadNow();
  Frames(8);
  EXPECT_EQ(backend->adds.size(), 1u);
  // Without the fixed answer a successful upload confirms the score that was sent, as the 501
  // below shows.
  backend->answerScore.reset();

  // A slow board: the next tick does not send a second upload beside the first.
  backend->hold = true;
  tracker->HighestDistance = 501;
  reporter->RequestUploadNow();
  Frames(8);
  // 501 is still unconfirmed and would qualify again, so only the upload in flight holds this
  // request back.
  reporter->RequestUploadNow();
  Frames(8);
  EXPECT_EQ(backend->adds.size(), 2u);
  EXPECT_TRUE(reporter->UploadInFlight());
  // Releasing the held answer clears the in-flight flag and confirms 501 within two frames.
  backend->Release();
  Frames(2);
  EXPECT_FALSE(reporter->UploadInFlight());
  EXPECT_EQ(reporter->LastDistanceReached(), 501);

  // A failure keeps the confirmed value and the next attempt tries again.
  backend->hold = false;
  // A failed upload must neither raise the confirmed value nor leave the reporter marked as busy.
  // Since 600 still beats 501, the same distance goes out on the next request.
  backend->failAdd = Offline();
  tracker->HighestDistance = 600;
  reporter->RequestUploadNow();
  Frames(8);
  EXPECT_EQ(reporter->LastDistanceReached(), 501);
  backend->failAdd.reset();
  reporter->RequestUploadNow();
  Frames(8);
  EXPECT_EQ(reporter->LastDistanceReached(), 600);

  // Non-finite best: nothing is sent.
  const size_t before = backend->adds.size();
  // Infinity gives the score -1, which can't beat the confirmed 600.
  tracker->HighestDistance = std::numeric_limits<float>::infinity();
  reporter->RequestUploadNow();
  Frames(8);
  EXPECT_EQ(backend->adds.size(), before);

  // A second reporter removes itself.
  auto* second = rt().CreateObject("SvcLeaderboardsReporter")->AddComponent<SvcLeaderboardsReporter>();
  (void)second;
  Frames(1);
  EXPECT_EQ(SvcLeaderboardsReporter::Current(), reporter);
}

}  // namespace
