// The achievement manager against a stand-in for the platform's services, and the local record
// the game keeps in place of the platform.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/core/MainThreadQueue.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "online/achievements/AchievementManager.h"
#include "online/platform/AchievementCatalog.h"
#include "online/platform/LocalGameServices.h"
#include "support/TestWorld.h"
#include "world/services/IAchievements.h"
#include "world/services/IRunLoop.h"
#include "world/stats/GameplayStatTracker.h"

using Dunmarrow::AchievementManager;
using Dunmarrow::Platform::GameServices;
using Dunmarrow::Platform::LocalGameServices;
using Dunmarrow::Stats::GameplayStatTracker;
using Status = GameServices::SignInStatus;

namespace {

// The platform as the manager sees it: sign-ins are answered by the test.
class FakeServices : public GameServices {
 public:
  bool signedIn = false;
  // Counts requests, answered or not, so a manager that asks on each frame shows up as a large
  // number.
  int signIns = 0;
  // Holds a count per id, not just a flag, so that a second report of the same achievement can be
  // seen.
  std::map<std::string, int> reports;

  bool IsSignedIn() const override { return signedIn; }
  void SignIn(bool) override { ++signIns; }
  void ReportProgress(const std::string& id, double percent) override {
    // A report made while signed out is lost, so the manager has to hold its unlocks back until
    // the sign-in succeeds.
    if (signedIn && percent >= 100) ++reports[id];
  }
  void ShowAchievementsUI() override {}
  // Derived from the reports, so clearing them also makes the service forget what was unlocked.
  bool IsUnlocked(const std::string& id) const override { return reports.count(id) > 0; }
  long long UnlockedAt(const std::string&) const override { return 0; }

  void Answer(bool ok) {
    // Set before the event is raised, because a listener may report at once and ReportProgress
    // drops reports while signed out.
    signedIn = ok;
    OnSignInStatus.Raise(ok ? Status::Success : Status::InternalError);
  }
  std::set<std::string> Reported() const {
    std::set<std::string> ids;
    for (const auto& [id, n] : reports) ids.insert(id);
    return ids;
  }
};

class RunLoop : public Dunmarrow::Services::IRunLoop {
 public:
  // Empty means that no Mildred quest is set.
  std::string mildred;
  const std::string& MildredQuestId() const override { return mildred; }
};

class Achievements : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    services = std::make_shared<FakeServices>();
    GameServices::Install(services);
    Dunmarrow::Services::IRunLoop::SetInstance(&loop);
  }
  void TearDown() override {
    // The world goes down first, while the services and the run loop are still installed, so
    // objects that are shut down with it can still reach them. The run loop is a member of the
    // fixture and must be cleared before the fixture is destroyed.
    TestWorld::TearDown();
    Dunmarrow::Services::IRunLoop::ClearInstance(&loop);
    GameServices::Install(nullptr);
  }
  // The persistent root without its start-up load: the test owns the save.
  Harrowick::Oracle* MakeRoot() {
    Harrowick::Oracle* root = nullptr;
    {
      engine::ActivationBatch batch;
      root = rt().CreateObject("Oracle")->AddComponent<Harrowick::Oracle>();
      // Disabled while the batch is still open, so that the component is already off when
      // activation happens at the end of the block.
      root->setEnabled(false);
    }
    // The global pointer is set by hand here, and the code under test finds the save through it.
    Harrowick::Oracle::oracle = root;
    return root;
  }
  void MakeManager() {
    // An existing tracker is reused. After a runtime reset the pointer refers to a destroyed
    // object, so it must be set to null before this is called again.
    if (!tracker) tracker = rt().CreateObject("GameplayStatTracker")->AddComponent<GameplayStatTracker>();
    manager = AchievementManager::Instance();
  }

  std::shared_ptr<FakeServices> services;
  RunLoop loop;
  GameplayStatTracker* tracker = nullptr;
  AchievementManager* manager = nullptr;
};

// The set of unlocked ids is compared whole, so a row fails on an unlock too many as well as on a
// missing one.
struct Row {
  const char* what;
  std::function<void(GameplayStatTracker&, Harrowick::SaveData::GameData&)> set;
  std::set<std::string> unlocked;
};

TEST_F(Achievements, EachMilestoneUnlocksAtItsThresholdAndNotBelow) {
  // Most rows sit on a threshold or just beside it. The running distance counts as well as the
  // best one: a best of 5 with a current run of 1000 unlocks both Reached100 and Reached1000.
  // Distance walked is in metres, so 1e6 is 1000 km. Buffs5 needs more than 9000 casts: 9000 gives
  // four unlocks and 9001 gives the fifth.
  const std::vector<Row> rows = {
      {"best 99.9 m", [](auto& t, auto&) { t.HighestDistance = 99.9f; }, {}},
      {"best 100 m", [](auto& t, auto&) { t.HighestDistance = 100; }, {"Reached100"}},
      {"this run 1000 m", [](auto& t, auto&) { t.HighestDistance = 5; t.CurrentRunDistance = 1000; },
       {"Reached100", "Reached1000"}},
      {"best 10000 m", [](auto& t, auto&) { t.HighestDistance = 10000; }, {"Reached100", "Reached1000", "Reached10000"}},
      {"walked 999 m", [](auto& t, auto&) { t.DistanceTravelled = 999; }, {}},
      {"walked 1 km", [](auto& t, auto&) { t.DistanceTravelled = 1000; }, {"Kilometers1"}},
      {"walked 1000 km", [](auto& t, auto&) { t.DistanceTravelled = 1e6; }, {"Kilometers1", "Kilometers100", "Kilometers1000"}},
      {"99 tasks", [](auto& t, auto&) { t.TasksCompleted = 99; }, {}},
      {"5000 tasks", [](auto& t, auto&) { t.TasksCompleted = 5000; }, {"Tasks100", "Tasks5k"}},
      {"25000 tasks", [](auto& t, auto&) { t.TasksCompleted = 25000; }, {"Tasks100", "Tasks5k", "Tasks25k"}},
      {"9 buffs", [](auto& t, auto&) { t.BuffsCast = 9; }, {}},
      {"9000 buffs", [](auto& t, auto&) { t.BuffsCast = 9000; }, {"Buffs1", "Buffs2", "Buffs3", "Buffs4"}},
      {"9001 buffs", [](auto& t, auto&) { t.BuffsCast = 9001; }, {"Buffs1", "Buffs2", "Buffs3", "Buffs4", "Buffs5"}},
      {"249 falls", [](auto& t, auto&) { t.Deaths = 249; }, {"Die10"}},
      {"1000 falls", [](auto& t, auto&) { t.Deaths = 1000; }, {"Die10", "Die250", "Die1000"}},
      {"Eva at -3", [](auto&, auto& d) { d.CauldronEvaLevel = -3; }, {}},
      {"Eva at 9", [](auto&, auto& d) { d.CauldronEvaLevel = 9; }, {}},
      {"Eva at 200", [](auto&, auto& d) { d.CauldronEvaLevel = 200; }, {"EvaLevel10", "EvaLevel50", "EvaLevel100", "EvaLevel200"}},
      {"Ivan at -1", [](auto&, auto& d) { d.CraftingMasteryLevel = -1; }, {}},
      {"Ivan at 499", [](auto&, auto& d) { d.CraftingMasteryLevel = 499; }, {"IvanLevel10", "IvanLevel50", "IvanLevel100"}},
      {"Ivan at 1000", [](auto&, auto& d) { d.CraftingMasteryLevel = 1000; },
       {"IvanLevel10", "IvanLevel50", "IvanLevel100", "IvanLevel500", "IvanLevel1000"}},
  };
  for (const Row& row : rows) {
    // Each row starts with a new runtime, root, tracker and manager, so that counters and
    // remembered unlocks don't leak from one row into the next. The services object outlives the
    // reset, which is why its reports are cleared separately.
    engine::Runtime::Reset();
    tracker = nullptr;
    services->reports.clear();
    services->signedIn = true;
    Harrowick::Oracle* root = MakeRoot();
    root->saveData.CauldronEvaLevel = 1;  // a new save's
    MakeManager();
    row.set(*tracker, root->saveData);
    // Called directly, so the row depends on neither an event nor a passing frame.
    manager->EvaluateMobileStatMilestones();
    EXPECT_EQ(services->Reported(), row.unlocked) << row.what;
  }
  for (const char* id : {"Reached100", "Kilometers1000", "Buffs5", "Die1000", "EvaLevel500", "IvanLevel1000", "MeetGill"})
    EXPECT_NE(Dunmarrow::Platform::AchievementCatalog::Find(id), nullptr) << id << " is on the achievements screen";
  // The total is fixed on purpose and has to be changed along with the catalog when an achievement
  // is added or removed.
  EXPECT_EQ(Dunmarrow::Platform::AchievementCatalog::All().size(), 33u);
}

TEST_F(Achievements, SignedOutTheyWaitForOneSignInAndAreReportedOnce) {
  MakeManager();
  tracker->HighestDistance = 150;
  for (int i = 0; i < 120; ++i) {  // two seconds of distance ticks
    tracker->OnDistanceAdded.Raise(0.1f);
    Frames(1);
  }
  EXPECT_EQ(services->signIns, 1) << "one sign-in at a time, not one a frame";
  // The condition was true on each of the 120 ticks, yet the id waits once, because the pending
  // unlocks are a set.
  EXPECT_EQ(manager->pendingMobileUnlocks, std::set<std::string>{"Reached100"});
  EXPECT_TRUE(services->reports.empty());

  // A failed sign-in is asked again only after a while.
  services->Answer(false);
  // Sixty frames are about one second, which is still inside the retry delay, so the failed
  // sign-in is not repeated.
  for (int i = 0; i < 60; ++i) {
    tracker->OnDistanceAdded.Raise(0.1f);
    Frames(1);
  }
  EXPECT_EQ(services->signIns, 1);
  // The delay is read from the manager, so the test keeps working when that setting changes. One
  // tick after the delay brings the second request.
  Seconds(manager->signInRetrySeconds);
  tracker->OnDistanceAdded.Raise(0.1f);
  EXPECT_EQ(services->signIns, 2);

  services->Answer(true);
  // Checked without running a frame: the waiting unlocks are reported while the sign-in event is
  // being raised.
  EXPECT_TRUE(manager->pendingMobileUnlocks.empty());
  EXPECT_EQ(services->reports["Reached100"], 1);
  tracker->TasksCompleted = 100;
  // Both events are raised on each frame although both thresholds stay passed, so a missing memory
  // of earlier reports would push the counts far above 1.
  for (int i = 0; i < 120; ++i) {
    tracker->OnDistanceAdded.Raise(0.1f);
    tracker->OnTaskCompletedEvent.Raise();
    Frames(1);
  }
  EXPECT_EQ(services->reports, (std::map<std::string, int>{{"Reached100", 1}, {"Tasks100", 1}}))
      << "an achievement already reported is not reported again";
  EXPECT_EQ(services->signIns, 2);
}

TEST_F(Achievements, TownspeopleAndHandInsUnlockTheirOwn) {
  services->signedIn = true;
  MakeManager();
  Dunmarrow::Services::IAchievements::Get().NotifyNpcMet("Witch1");
  EXPECT_TRUE(services->reports.empty()) << "the witch has no achievement";
  // The ids carry a trailing number that the achievement names don't have: Barkley1 leads to
  // MeetBarkley.
  Dunmarrow::Services::IAchievements::Get().NotifyNpcMet("Barkley1");
  Dunmarrow::Services::IAchievements::Get().NotifyNpcMet("OldTimer1");
  EXPECT_EQ(services->Reported(), (std::set<std::string>{"MeetBarkley", "MeetOldTimer"}));

  Harrowick::EventHandler::QuestHandin(std::string("Mildred"));
  EXPECT_FALSE(services->reports.count("Mildred")) << "no Mildred quest is set";
  // Set after the manager exists, so the id must be looked up at each hand-in and not stored when
  // the manager is created.
  loop.mildred = "Mildred";
  Harrowick::EventHandler::QuestHandin(std::string("Good Boy"));
  EXPECT_FALSE(services->reports.count("Mildred"));
  Harrowick::EventHandler::QuestHandin(std::string("Mildred"));
  // Gill is unlocked by handing in this quest and not by a meeting, so the achievement depends on
  // the exact quest id.
  Harrowick::EventHandler::QuestHandin(std::string("The names Gill"));
  EXPECT_EQ(services->Reported(), (std::set<std::string>{"MeetBarkley", "MeetOldTimer", "Mildred", "MeetGill"}));
}

TEST_F(Achievements, AfterALoadWhatTheSaveHoldsIsCaughtUpAFrameLater) {
  services->signedIn = true;
  Harrowick::Oracle* root = MakeRoot();
  auto& save = root->saveData;
  // The save is filled from several sides: finished townspeople tasks, completed quests, a counter
  // and a level. Witch1 has no achievement and must add nothing. The counter of 150 gives Tasks100
  // and the level of 12 gives EvaLevel10.
  save.CompletedNpcTasks->insert(std::string("Farmers1"));
  save.CompletedNpcTasks->insert(std::string("Witch1"));
  (*save.Quests)["The names Gill"] = Harrowick::SaveData::GameData::QuestRecord{};
  (*save.Quests)["The names Gill"]->Completed = true;
  (*save.Quests)["Mildred"] = Harrowick::SaveData::GameData::QuestRecord{};
  (*save.Quests)["Mildred"]->Completed = true;
  save.General->TasksCompleted = 150;
  save.CauldronEvaLevel = 12;
  loop.mildred = "Mildred";
  MakeManager();
  Frames(1);

  Harrowick::EventHandler::LoadData();
  EXPECT_TRUE(services->reports.empty()) << "the check waits a frame, until every owner has loaded";
  Frames(1);
  EXPECT_EQ(services->Reported(),
            (std::set<std::string>{"MeetFarmers", "MeetGill", "Mildred", "Tasks100", "EvaLevel10"}));

  // Switched off, loads catch nothing up; events still unlock.
  engine::Runtime::Reset();
  services->reports.clear();
  root = MakeRoot();
  root->saveData.CompletedNpcTasks->insert(std::string("Ivan1"));
  tracker = nullptr;
  MakeManager();
  // Has to be switched off before LoadData is raised, as the load is what starts the check.
  manager->evaluateOnLoad = false;
  Harrowick::EventHandler::LoadData();
  // One frame more than the check needs in the first half of the test, so an empty result means
  // that it didn't run, not that it was late.
  Frames(2);
  EXPECT_TRUE(services->reports.empty());
  Dunmarrow::Services::IAchievements::Get().NotifyNpcMet("Ivan1");
  EXPECT_EQ(services->Reported(), std::set<std::string>{"MeetIvan"});
}

// ---- The local record ----

class AchievementRecord : public testing_support::TestWorld {
 protected:
  void TearDown() override {
    GameServices::Install(nullptr);
    TestWorld::TearDown();
  }
  // Answers arrive through the main thread queue, which nothing else drains here. The loop drains
  // it, sleeps for a millisecond and gives up after ten seconds, so a lost answer fails the test
  // instead of hanging it. The steady clock keeps the limit independent of changes to the system
  // time.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine::MainThreadQueue::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Signs in and answers with the status and what OnProblem said.
  std::pair<Status, std::string> SignIn(LocalGameServices& s) {
    std::optional<Status> status;
    std::string problem;
    // Subscribed before SignIn is called so that no answer can be missed.
    s.OnSignInStatus.Subscribe([&](Status st) { status = st; }, this);
    s.OnProblem.Subscribe([&](const std::string& m) { problem = m; }, this);
    s.SignIn(false);
    // Just the status is awaited, so a problem message is returned if it was raised by the time
    // the status had been handled.
    EXPECT_TRUE(PumpUntil([&] { return status.has_value(); }));
    // The handlers write to local variables of this function, so they must be removed before it
    // returns; a later event would otherwise write to memory that is gone. Passing this as the
    // owner makes that removal possible.
    s.OnSignInStatus.UnsubscribeOwner(this);
    s.OnProblem.UnsubscribeOwner(this);
    return {status.value_or(Status::Canceled), problem};
  }
  static std::string Read(const std::filesystem::path& p) {
    // Binary mode here and in Write keeps the bytes unchanged on each platform, so the comparisons
    // are exact. A file that can't be opened reads as empty text.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void Write(const std::filesystem::path& p, const std::string& text) {
    // A test may place a file before the services have made their folder.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
};

TEST_F(AchievementRecord, UnlocksAreToldOnceAndSurviveARestart) {
  {
    LocalGameServices s(dataDir());
    s.ReportProgress("MeetIvan", 100);
    EXPECT_FALSE(s.IsUnlocked("MeetIvan")) << "nothing is kept while signed out";
    EXPECT_EQ(SignIn(s).first, Status::Success);
    std::vector<std::string> told;
    s.OnAchievementUnlocked.Subscribe([&](const std::string& id) { told.push_back(id); });
    s.ReportProgress("MeetIvan", 100);
    // The repeated report and the 50 percent report raise no event, so exactly one id is told.
    s.ReportProgress("MeetIvan", 100);
    s.ReportProgress("Reached100", 50);
    EXPECT_EQ(told, std::vector<std::string>{"MeetIvan"});
    EXPECT_TRUE(s.IsUnlocked("MeetIvan"));
    EXPECT_FALSE(s.IsUnlocked("Reached100"));
  }  // the game closes: the last write reaches the disk first
  // Made after the first instance is destroyed. Both use the same folder, and destruction is what
  // guarantees that the last write can be read here.
  LocalGameServices again(dataDir());
  EXPECT_FALSE(again.IsUnlocked("MeetIvan")) << "read at sign-in";
  EXPECT_EQ(SignIn(again).first, Status::Success);
  EXPECT_TRUE(again.IsUnlocked("MeetIvan"));
  EXPECT_GT(again.UnlockedAt("MeetIvan"), 0);
  int told = 0;
  again.OnAchievementUnlocked.Subscribe([&](const std::string&) { ++told; });
  again.ReportProgress("MeetIvan", 100);
  EXPECT_EQ(told, 0) << "unlocked in an earlier session";
}

TEST_F(AchievementRecord, ADamagedRecordIsKeptAsideWithAClearMessageAndNothingElseIsTouched) {
  LocalGameServices s(dataDir());
  // The text is cut off in the middle of an array: the file can be read but not parsed, which is
  // handled differently from a file that can't be read at all.
  const std::string garbage = "{\"unlocked\": [1, 2";
  Write(s.RecordPath(), garbage);
  // A file in the Online folder that has nothing to do with the record, placed there to show that
  // the recovery leaves other data alone.
  const auto neighbour = dataDir() / "Online" / "embedded_boards.json";
  Write(neighbour, "{\"boards\": {}}");
  const auto [status, problem] = SignIn(s);
  EXPECT_EQ(status, Status::Success) << "a fresh record is started";
  EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
  auto aside = s.RecordPath();
  // Appends to the file name itself; the / operator would have added a folder level instead.
  aside += ".damaged";
  EXPECT_NE(problem.find(aside.string()), std::string::npos) << problem;
  EXPECT_EQ(Read(aside), garbage) << "the damaged record is kept as it was";
  EXPECT_EQ(Read(neighbour), "{\"boards\": {}}");

  s.ReportProgress("MeetBarkley", 100);
  // Waits for the write to finish, since the next line reads the file straight from disk.
  s.Flush();
  EXPECT_NE(Read(s.RecordPath()).find("MeetBarkley"), std::string::npos);
  EXPECT_EQ(Read(aside), garbage);
}

TEST_F(AchievementRecord, AnUnreadableRecordKeepsThePlayerSignedOutAndAnUnwritableOneKeepsTheSession) {
  {
    LocalGameServices s(dataDir());
    // A folder at this path makes reading fail without relying on file permissions, which would
    // not stop a privileged user. Unlike a damaged record, this one is not set aside and no fresh
    // record is started: the sign-in fails instead.
    std::filesystem::create_directories(s.RecordPath());  // a folder where the file belongs
    const auto [status, problem] = SignIn(s);
    EXPECT_EQ(status, Status::InternalError);
    EXPECT_NE(problem.find("could not be read"), std::string::npos) << problem;
    EXPECT_FALSE(s.IsSignedIn());
    EXPECT_TRUE(std::filesystem::is_directory(s.RecordPath())) << "left as it is";
    std::filesystem::remove_all(s.RecordPath());
  }
  LocalGameServices s(dataDir());
  ASSERT_EQ(SignIn(s).first, Status::Success);
  auto tmp = s.RecordPath();
  tmp += ".tmp";
  // Placed after the sign-in, so reading succeeds and just the writes fail. It works because a
  // save goes through a temporary file next to the record.
  std::filesystem::create_directories(tmp);  // the write's temporary file cannot be made
  std::vector<std::string> problems;
  s.OnProblem.Subscribe([&](const std::string& m) { problems.push_back(m); });
  s.ReportProgress("MeetIvan", 100);
  s.ReportProgress("MeetFarmers", 100);
  s.Flush();
  ASSERT_TRUE(PumpUntil([&] { return !problems.empty(); }));
  // Drained once more so that a second message still in the queue would be counted below.
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(problems.size(), 1u) << "told once while writes keep failing";
  EXPECT_NE(problems[0].find("could not be written"), std::string::npos) << problems[0];
  EXPECT_TRUE(s.IsUnlocked("MeetIvan") && s.IsUnlocked("MeetFarmers")) << "kept for the session";

  std::filesystem::remove_all(tmp);
  // The obstacle is gone and one more unlock triggers a write. The file then holds all three ids,
  // so a write stores the whole session and recovers what the failed ones missed.
  s.ReportProgress("MeetBarkley", 100);
  s.Flush();
  const std::string text = Read(s.RecordPath());
  for (const char* id : {"MeetIvan", "MeetFarmers", "MeetBarkley"}) EXPECT_NE(text.find(id), std::string::npos) << id;
}

}  // namespace
