/*
 * Tests the backend that keeps leaderboards, names and player data in the data folder without a
 * server. Calls return a Task, which Get finishes by draining the main-thread queue, while refused
 * arguments come back as tasks that have already failed. A second backend on the same folder
 * stands for a restart of the game. The last tests put damaged files in that folder first and
 * check that they are set aside and replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "online/backend/DeviceCredential.h"
#include "online/backend/EmbeddedBackend.h"
#include "online/AwaitTask.h"
#include "support/TestWorld.h"

using namespace Dunmarrow::Online;
using online_test::Await;
using online_test::Get;

namespace {

const Wire::ScoreMetadata kMeta{{"GameVersionCreated", "1.2.0"}, {"LastGameVersion", "1.3.0"}};

class EmbeddedBackendTest : public testing_support::TestWorld {
 protected:
  // Get waits for each step and throws if it fails, so initialization is finished before sign-in
  // starts and the caller receives a usable backend. Each call makes a new backend on the same
  // folder.
  std::unique_ptr<EmbeddedBackend> SignedIn() {
    auto b = std::make_unique<EmbeddedBackend>(dataDir());
    Get(b->Initialize());
    Get(b->SignInAnonymously());
    return b;
  }
};

TEST_F(EmbeddedBackendTest, KeepsTheBestScoreAndAnswersItOnEveryRead) {
  auto b = SignedIn();
  EXPECT_EQ(Get(b->AddPlayerScore("Distance_Reached", 120, kMeta)).score, 120);
  // A lower score leaves the best in place and the answer says so.
  auto lower = Get(b->AddPlayerScore("Distance_Reached", 80, kMeta));
  EXPECT_EQ(lower.score, 120);
  // Ranks count from 0, so the only player on the board has rank 0.
  EXPECT_EQ(lower.rank, 0);
  EXPECT_EQ(lower.playerId, b->PlayerId());
  EXPECT_EQ(*lower.metadata, R"({"GameVersionCreated":"1.2.0","LastGameVersion":"1.3.0"})");
  EXPECT_EQ(Get(b->AddPlayerScore("Distance_Reached", 300, kMeta)).score, 300);

  // One player sent 120, 80 and 300, yet the board holds one entry: scores are kept per player and
  // not per upload.
  auto page = Get(b->GetScores("Distance_Reached", 50));
  ASSERT_EQ(page.entries.size(), 1u);
  EXPECT_EQ(page.total, 1);
  EXPECT_EQ(page.entries[0].score, 300);
  auto range = Get(b->GetPlayerRange("Distance_Reached", 50));
  ASSERT_EQ(range.entries.size(), 1u);
  EXPECT_EQ(range.total, 1);
  EXPECT_EQ(Get(b->GetPlayerScore("Distance_Reached"))->score, 300);
  EXPECT_EQ(Get(b->GetTotal("Distance_Reached")), 1);

  // Another board is untouched.
  EXPECT_FALSE(Get(b->GetPlayerScore("Distance_Reached_Seasonal")).has_value());
  // A board without scores answers with no entry, a total of 0 and an empty page, not with an
  // error.
  EXPECT_EQ(Get(b->GetTotal("Distance_Reached_Seasonal")), 0);
  EXPECT_TRUE(Get(b->GetScores("Distance_Reached_Seasonal", 1)).entries.empty());
}

TEST_F(EmbeddedBackendTest, BoardsNameAndKeysSurviveARestartUnderTheSamePlayer) {
  std::string id;
  {
    // The inner scope destroys this backend before the next one opens the same folder, so the
    // second starts without the first one's memory.
    auto b = SignedIn();
    id = b->PlayerId();
    Get(b->AddPlayerScore("Distance_Reached", 42, kMeta));
    const std::string name = Get(b->UpdatePlayerName("Bob"));
    EXPECT_EQ(name.substr(0, 4), "Bob#");
    // The chosen name gets a # and four digits: 3 + 1 + 4 = 8 characters for Bob.
    ASSERT_EQ(name.size(), 8u);
    for (char c : name.substr(4)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
    Get(b->SavePlayerData({{"display_name", "Bob"}}));
  }
  auto b = SignedIn();
  EXPECT_EQ(b->PlayerId(), id);
  EXPECT_EQ(b->PlayerName().substr(0, 4), "Bob#");
  EXPECT_EQ(Get(b->GetPlayerScore("Distance_Reached"))->score, 42);
  // A key without a stored value is left out of the answer instead of coming back empty.
  auto data = Get(b->LoadPlayerData({"display_name", "missing"}));
  EXPECT_EQ(data, (std::map<std::string, std::string>{{"display_name", "Bob"}}));
  // The device credential is in the data folder, outside the saves.
  auto cred = DeviceCredential::FilePath(dataDir());
  EXPECT_TRUE(std::filesystem::exists(cred));
  EXPECT_EQ(cred.string().find("Saves"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(cred).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

TEST_F(EmbeddedBackendTest, DisplayNamesFunctionAnswersOnlyPlayersWithAName) {
  auto b = SignedIn();
  const auto me = b->PlayerId();
  // This player is signed in but has saved no display_name, so the answer is an empty object.
  EXPECT_EQ(Get(b->CallFunction("GetDisplayNames", {{"playerIds", {me, "someone-else"}}})), nlohmann::json::object());
  Get(b->SavePlayerData({{"display_name", "Ann"}}));
  // The name comes from the saved player data. An id asked for twice gives one entry, and an
  // unknown id gives none.
  EXPECT_EQ(Get(b->CallFunction("GetDisplayNames", {{"playerIds", {me, "someone-else", me}}})),
            (nlohmann::json{{me, "Ann"}}));
  auto unknown = b->CallFunction("NoSuchFunction", nlohmann::json::object());
  ASSERT_TRUE(Await(unknown));
  EXPECT_EQ(unknown.Error().code, BackendErrorCode::NotFound);
}

TEST_F(EmbeddedBackendTest, RefusedArgumentsFailAtOnceAndStoreNothing) {
  auto b = SignedIn();
  // A valid 10 goes in first. The refused 50 with huge metadata would replace it if it were
  // stored, which the last check would notice.
  Get(b->AddPlayerScore("Distance_Reached", 10, kMeta));
  struct Case {
    const char* what;
    Task<Wire::LeaderboardEntry> task;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Nothing drains the queue between these calls and the Done() checks, so a finished task has to
  // have been refused within the call.
  std::vector<Case> cases{
      {"nan", b->AddPlayerScore("Distance_Reached", std::nan(""), kMeta)},
      {"inf", b->AddPlayerScore("Distance_Reached", inf, kMeta)},
      {"negative", b->AddPlayerScore("Distance_Reached", -1, kMeta)},
      {"too big", b->AddPlayerScore("Distance_Reached", 2e12, kMeta)},
      {"board with a slash", b->AddPlayerScore("../Distance", 50, kMeta)},
      {"huge metadata", b->AddPlayerScore("Distance_Reached", 50, {{"k", std::string(600, 'x')}})},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(c.task.Done()) << c.what;  // refused before any work is queued
    EXPECT_EQ(c.task.Error().code, BackendErrorCode::InvalidArgument) << c.what;
  }
  // One name is 51 characters long, one over the limit; the byte ff cannot occur in UTF-8; and c2
  // a0 is a no-break space, which is refused like an ordinary one.
  const std::vector<std::string> badNames{"", "two words", "tab\tname", std::string(51, 'a'), "bad\xffutf8", "nb\xc2\xa0sp"};
  for (const auto& name : badNames) {
    auto t = b->UpdatePlayerName(name);
    ASSERT_TRUE(t.Done()) << name;
    EXPECT_EQ(t.Error().code, BackendErrorCode::InvalidArgument) << name;
  }
  EXPECT_TRUE(Await(b->UpdatePlayerName(std::string(50, 'a'))));
  // The first letter takes two bytes in UTF-8, so the name is seven bytes long and substr(0, 7)
  // returns all of it.
  EXPECT_EQ(Get(b->UpdatePlayerName("Élodie")).substr(0, 7), "Élodie");
  for (int limit : {0, -3, 101}) EXPECT_TRUE(b->GetScores("Distance_Reached", limit).Faulted()) << limit;
  EXPECT_EQ(Get(b->GetPlayerScore("Distance_Reached"))->score, 10);
}

TEST_F(EmbeddedBackendTest, CallsBeforeSignInFailAndADamagedFileIsKeptAside) {
  {
    EmbeddedBackend b(dataDir());
    auto t = b.GetScores("Distance_Reached", 5);
    ASSERT_TRUE(Await(t));
    EXPECT_EQ(t.Error().code, BackendErrorCode::NotSignedIn);
  }
  std::filesystem::create_directories(dataDir() / "Online");
  // Written before the backend is created, so that loading has to deal with it.
  ASSERT_TRUE(engine::AtomicFile::Write(dataDir() / "Online" / EmbeddedBackend::kFileName, "{not json"));
  engine::LogCapture log;
  auto b = SignedIn();
  // Drains once more before reading the log, in case the warning is still waiting in the queue.
  engine::MainThreadQueue::Drain();
  EXPECT_TRUE(log.Contains("was damaged", engine::LogLevel::Warning));
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "Online" / "embedded_boards.json.damaged"));
  EXPECT_EQ(Get(b->AddPlayerScore("Distance_Reached", 7, kMeta)).score, 7);
}

TEST_F(EmbeddedBackendTest, ADamagedCredentialIsKeptAsideAndReplaced) {
  std::filesystem::create_directories(dataDir() / "Online");
  ASSERT_TRUE(engine::AtomicFile::Write(DeviceCredential::FilePath(dataDir()), "short"));
  std::string error, note;
  auto c = DeviceCredential::LoadOrCreate(dataDir(), &error, &note);
  ASSERT_TRUE(c.has_value()) << error;
  EXPECT_TRUE(Wire::IsValidCredential(*c));
  EXPECT_NE(note.find("damaged"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "Online" / "device_credential.damaged"));
  // The second call has to return the same credential, so the replacement must have been written
  // to disk and not just handed back.
  EXPECT_EQ(DeviceCredential::LoadOrCreate(dataDir(), &error), c);
}

}  // namespace
