/*
 * Checks the engine's basic services: events, random numbers, math helpers, curves and stored
 * preferences. Tests that need game objects or preferences run on a world fixture; the rest are
 * plain tests. The event tests turn on when a change made by one handler reaches the others, so
 * the order of subscription is part of each test. The preference tests save and then reload, so
 * that the values they check come from the file and not from memory. Random, Prefs and the
 * long-lived event hold static state, so a test that changes a mode there sets it back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include <filesystem>
#include <fstream>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Prefs.h"
#include "support/TestWorld.h"

using namespace engine;

TEST(EventTest, SubscribeAndUnsubscribeDuringRaise) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Declared ahead of the first handler, whose lambda captures it by reference. The real token is
  // assigned further down, before the raise reads it.
  EventToken second = 0;
  EventToken first = ev.Subscribe([&](int) {
    calls.push_back("first");
    ev.Unsubscribe(second);      // removed later handler is not called in this raise
    ev.Subscribe([&](int) { calls.push_back("added"); });  // added handler waits for the next raise
  });
  second = ev.Subscribe([&](int) { calls.push_back("second"); });
  ev.Raise(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  // With the first handler gone, the second raise cannot add yet another one, so exactly one
  // "added" is expected.
  ev.Unsubscribe(first);
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, std::vector<std::string>{"added"});
}

TEST(EventTest, HandlerUnsubscribingItselfAndOwners) {
  Event<> ev;
  int a = 0, b = 0;
  // Only the address of this variable matters: it is the key that ties a handler to its owner. The
  // value is never read.
  int owner;
  EventToken t = 0;
  // The lambda holds t by reference because the token does not exist until Subscribe returns. The
  // handler runs once and removes itself, so two raises leave a at 1 while b reaches 2.
  t = ev.Subscribe([&] { ++a; ev.Unsubscribe(t); });
  ev.Subscribe([&] { ++b; }, &owner);
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  ev.UnsubscribeOwner(&owner);
  EXPECT_TRUE(ev.Empty());
}

namespace {

// Counts its calls into the object itself: a call after it was freed is a use after free.
class EventListener : public Component {
 public:
  int calls = 0;
};

class EventOwners : public testing_support::TestWorld {};

}  // namespace

// RaiseAsBegun differs from Raise in one point: a handler unsubscribed while the raise is under
// way still gets its call. A freed owner or a destroyed ScopedSubscription does stop the call.
TEST_F(EventOwners, ARaiseAsBegunSkipsFreedOwnersAndRevokedHandlersButRunsUnsubscribedOnes) {
  Event<> ev;
  auto* dropped = GameObject::Create("Dropped")->AddComponent<EventListener>();
  auto* freed = GameObject::Create("Freed")->AddComponent<EventListener>();
  int scopedCalls = 0, unsubscribedCalls = 0, freedCalls = 0;
  EventToken unsubscribed = 0;
  auto scoped = std::make_unique<ScopedSubscription>();
  bool first = true;
  ev.Subscribe(
      [&] {
        // std::exchange returns the old value and stores false, so the body runs in the first
        // raise only. A second run would go through the freed listener.
        if (!std::exchange(first, false)) return;
        ev.Unsubscribe(unsubscribed);
        rt().DestroyImmediate(freed->gameObject());
        scoped.reset();
      },
      dropped);
  // Shares its owner with the first handler. That owner stays alive, so the plain unsubscribe is
  // the only thing that happens to this handler.
  unsubscribed = ev.Subscribe([&] { ++unsubscribedCalls; }, dropped);
  ev.Subscribe(
      [&freedCalls, freed] {
        ++freedCalls;
        ++freed->calls;
      },
      freed);
  *scoped = ScopedSubscription(ev, ev.Subscribe([&] { ++scopedCalls; }));
  // The first handler was subscribed first, so all three removals happen before the other handlers
  // get their turn.
  ev.RaiseAsBegun();
  EXPECT_EQ(unsubscribedCalls, 1) << "unsubscribed during the raise: still called in it";
  EXPECT_EQ(freedCalls, 0) << "its owner was freed before its turn";
  EXPECT_EQ(scopedCalls, 0) << "its subscription was destroyed before its turn";
  ev.RaiseAsBegun();
  EXPECT_EQ(unsubscribedCalls, 1);
  EXPECT_EQ(freedCalls + scopedCalls, 0);

  // A scoped subscription's Reset is a plain unsubscribe: the raise under way still calls it.
  Event<> hub;
  // Declared before the handler that resets it and filled after it, so the reset runs ahead of the
  // counted handler within the same raise.
  ScopedSubscription later;
  int laterCalls = 0;
  hub.Subscribe([&] { later.Reset(); });
  later = ScopedSubscription(hub, hub.Subscribe([&] { ++laterCalls; }));
  hub.RaiseAsBegun();
  EXPECT_EQ(laterCalls, 1);
  hub.RaiseAsBegun();
  EXPECT_EQ(laterCalls, 1);
}

TEST_F(EventOwners, AWorldTornDownWithoutItsHooksLeavesNoHandlerBehind) {
  // A long-lived event (the save hub is static) outlives the worlds whose objects listen to it.
  static Event<int> hub;
  // The event is static and may still hold handlers if the test runs twice in one process.
  hub.Clear();
  int plainCalls = 0;
  hub.Subscribe([&](int) { ++plainCalls; });
  for (int world = 0; world < 40; ++world) {
    auto* listener = GameObject::Create("Listener")->AddComponent<EventListener>();
    hub.Subscribe([listener](int) { ++listener->calls; }, listener);
    // The same listener is registered twice, owned once by the component and once by its game
    // object. Two handlers times two raises give the 4 calls expected below.
    hub.Subscribe([listener](int) { ++listener->calls; }, listener->gameObject());
    hub.Raise(1);
    hub.RaiseAsBegun(1);
    EXPECT_EQ(listener->calls, 4);
    Runtime::Reset();  // frees the listener without OnDisable or OnDestroy
  }
  // No listener is alive here. A handler kept and called by mistake would write into freed memory.
  hub.Raise(2);
  hub.RaiseAsBegun(2);
  EXPECT_EQ(plainCalls, 2 * 40 + 2) << "a handler without an owner is kept";
  // If no handler were let go, 2 * 40 + 1 = 81 would remain. The limit of 40 leaves the event free
  // to clear them out in batches instead of at once.
  EXPECT_LE(hub.Count(), 40u) << "handlers of freed owners are let go";
  // The remaining handler refers to the local plainCalls, which ends with this test while the
  // static event lives on.
  hub.Clear();
}

TEST(RandomTest, RangeConventions) {
  // A fixed seed makes the draws, and so the result, repeatable.
  Rng r(7);
  bool sawMin = false;
  for (int i = 0; i < 20000; ++i) {
    // The integer range leaves out its upper end, while the float range below may return both of
    // its ends.
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = r.Range(2.0f, 4.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 4.0f);
    sawMin |= v == 0;
  }
  EXPECT_TRUE(sawMin);
  // An empty or reversed integer range gives back its first argument.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  Rng a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
  auto p = r.InsideUnitCircle();
  EXPECT_LE(p.Magnitude(), 1.0001f);
}

TEST(RandomTest, ScriptedDraws) {
  // Scripted values are used up in order, also by Range: the third one, 0.5, over 0 to 4 gives 2.
  Random::Script({0.0f, 1.0f, 0.5f});
  EXPECT_EQ(Random::value(), 0.0f);
  EXPECT_EQ(Random::value(), 1.0f);
  EXPECT_EQ(Random::Range(0, 4), 2);
  // The script is static and would otherwise feed later tests.
  Random::ClearScript();
}

TEST(MathTest, ApproximatelyAndRounding) {
  // One plus 1e-7 rounds to the next float above one, so the two sides really differ by one step.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  // A plain cast of a value outside the range of int, or of NaN, is undefined in C++. This helper
  // gives the nearest limit, or 0 for NaN.
  EXPECT_EQ(Mathf::SaturateToInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::SaturateToInt(std::nan("")), 0);
  Color c;
  ASSERT_TRUE(Color::TryParseHtml("#B6FFFF", c));
  // B6 in hexadecimal is 182. The leading # is required, as the next check shows.
  EXPECT_NEAR(c.r, 182 / 255.0f, 1e-6);
  EXPECT_FALSE(Color::TryParseHtml("B6FFFF", c));
  EXPECT_FALSE(Color::TryParseHtml("#GG0000", c));
}

TEST(CurveTest, LinearAndClamped) {
  // The line rises by 2 per unit, so 5 gives 10. Outside the two keys the end values hold, and a
  // curve without keys reads 0.
  auto c = Curve::Linear(0, 0, 10, 20);
  EXPECT_FLOAT_EQ(c.Evaluate(5), 10);
  EXPECT_FLOAT_EQ(c.Evaluate(-3), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(30), 20);
  EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0);
  EXPECT_FLOAT_EQ(Curve::Constant(3).Evaluate(100), 3);
}

class PrefsTest : public testing_support::TestWorld {};

TEST_F(PrefsTest, TypedValuesPersistAcrossReload) {
  Prefs::SetInt("SaveSlot", 2);
  Prefs::SetFloat("MasterVolume", 0.5f);
  Prefs::SetString("Name", "Caleb");
  ASSERT_TRUE(Prefs::Save());
  // Reload drops the values in memory, so the checks after it prove what reached the disk.
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("SaveSlot"), 2);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MasterVolume"), 0.5f);
  EXPECT_EQ(Prefs::GetString("Name"), "Caleb");
  // Kinds stay apart: an int key does not read as a float.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SaveSlot", -1), -1);
  Prefs::DeleteKey("Name");
  EXPECT_FALSE(Prefs::HasKey("Name"));
  EXPECT_FALSE(std::filesystem::exists(Prefs::FilePath().string() + ".tmp"));
}

TEST_F(PrefsTest, DamagedFileStartsEmptyWithAWarning) {
  {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Reload reads it.
    std::ofstream(Prefs::FilePath()) << "{not json";
  }
  LogCapture cap;
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("SaveSlot", 7), 7);
  EXPECT_TRUE(cap.Contains("preferences", LogLevel::Warning));
}

TEST_F(PrefsTest, ADamagedOrMissingFileFallsBackToThePreviousGoodCopy) {
  namespace fs = std::filesystem;
  Prefs::SetInt("SaveSlot", 2);
  Prefs::SetFloat("MasterVolume", 0.25f);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetFloat("MasterVolume", 0.5f);
  // The file now holds volume 0.5 and the previous copy 0.25, so the volume alone tells which of
  // the two was loaded.
  ASSERT_TRUE(Prefs::Save());  // the first file is now the previous copy
  const fs::path file = Prefs::FilePath(), prev = Prefs::PreviousCopyPath();
  std::string good, goodPrev;
  ASSERT_TRUE(engine::AtomicFile::Read(file, good));
  ASSERT_TRUE(engine::AtomicFile::Read(prev, goodPrev));
  struct Case {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"not JSON", [&] { std::ofstream(file) << "{not json"; }},
      {"cut short", [&] { std::ofstream(file) << good.substr(0, good.size() / 2); }},
      {"empty", [&] { std::ofstream(file, std::ios::trunc); }},
      {"not a set of values", [&] { std::ofstream(file) << "[1, 2]"; }},
      {"missing, as after a crash between the two moves", [&] { fs::remove(file); }},
  };
  for (auto& c : cases) {
    // Both files are put back for each case, because the case before it damaged one and then saved
    // over it.
    ASSERT_TRUE(engine::AtomicFile::Write(file, good));
    ASSERT_TRUE(engine::AtomicFile::Write(prev, goodPrev));
    c.damage();
    Prefs::Reload();
    EXPECT_EQ(Prefs::LoadedFrom(), Prefs::Origin::PreviousCopy) << c.name;
    EXPECT_EQ(Prefs::GetInt("SaveSlot", -1), 2) << c.name;
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MasterVolume", -1), 0.25f) << c.name;
    // The next save replaces the damaged file and leaves the good copy alone.
    ASSERT_TRUE(Prefs::Save()) << c.name;
    // If Save had moved the damaged file into the previous copy's place, the last good values
    // would be gone.
    std::string kept;
    ASSERT_TRUE(engine::AtomicFile::Read(prev, kept));
    EXPECT_EQ(kept, goodPrev) << c.name;
    Prefs::Reload();
    EXPECT_EQ(Prefs::LoadedFrom(), Prefs::Origin::File) << c.name;
  }
  // Both damaged: everything starts over, and says so.
  std::ofstream(file) << "{";
  std::ofstream(prev) << "{";
  Prefs::Reload();
  EXPECT_EQ(Prefs::LoadedFrom(), Prefs::Origin::Lost);
  EXPECT_EQ(Prefs::GetInt("SaveSlot", -1), -1);
  fs::remove(file);
  fs::remove(prev);
  Prefs::Reload();
  // Without either file the origin is NoFile, which keeps a first start apart from lost settings.
  EXPECT_EQ(Prefs::LoadedFrom(), Prefs::Origin::NoFile);
}

TEST_F(PrefsTest, FailedWriteKeepsTheOldFile) {
  Prefs::SetInt("A", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("A", 2);
  Prefs::SetFailWrites(true);
  EXPECT_FALSE(Prefs::Save());
  // The switch is static, so it is turned off before the test goes on. Reload then finds 1, the
  // value of the last save that worked.
  Prefs::SetFailWrites(false);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("A"), 1);
}
