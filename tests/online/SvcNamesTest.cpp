/*
 * Follows a display name from being set, through storage under "display_name", to being read back,
 * and looks up other players' names by id. A rename has two steps, the rename itself and the
 * saving of its key, and FakeBackend can fail either one separately. A key that could not be saved
 * stays pending in UniqueNameService until a later profile read stores it. Results arrive through
 * the main-thread queue, so every call is drained before its value is read.
 */
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/core/MainThreadQueue.h"
#include "online/svc/LocalProfile.h"
#include "online/svc/NameDirectory.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/UniqueNameService.h"
#include "support/TestWorld.h"

using namespace Harrowick::SVC;
using online_test::FakeBackend;
using Dunmarrow::Online::BackendErrorCode;
using Dunmarrow::Online::OnlineBackend;

namespace {

class SvcNames : public testing_support::TestWorld {
 protected:
  // Both services keep static state; a pending key left by one test would otherwise be written
  // into the next test's backend.
  void SetUp() override {
    TestWorld::SetUp();
    backend = std::make_shared<FakeBackend>();
    OnlineBackend::Install(backend);
    SvcInitializer::ResetForTests();
    UniqueNameService::ResetForTests();
  }
  void TearDown() override {
    SvcInitializer::ResetForTests();
    UniqueNameService::ResetForTests();
    OnlineBackend::Install(nullptr);
    TestWorld::TearDown();
  }
  // Repeated passes let chained steps finish, since each answer may queue the next call.
  void Drain() {
    for (int i = 0; i < 8; ++i) engine::MainThreadQueue::Drain();
  }
  std::shared_ptr<FakeBackend> backend;
};

TEST_F(SvcNames, ANameIsSetAndReadBackAndARefusedOneKeepsTheOld) {
  auto none = LocalProfile::GetMyDisplayNameAsync();
  Drain();
  ASSERT_TRUE(none.Succeeded());
  EXPECT_FALSE(none.Value().has_value());

  auto set = UniqueNameService::SetUniqueAsync("Bob");
  Drain();
  ASSERT_TRUE(set.Succeeded());
  // The answer pairs a success flag with text: the accepted name here, a message for the player on
  // a refusal.
  EXPECT_EQ(set.Value(), (UniqueNameService::Answer{true, "Bob"}));
  EXPECT_EQ(backend->data["display_name"], "Bob");

  // A refused rename is an ordinary answer and not a fault, and it must leave the stored "Bob"
  // untouched.
  backend->failName = FakeBackend::Error{BackendErrorCode::InvalidArgument, "bad name"};
  auto refused = UniqueNameService::SetUniqueAsync("<b>x");
  Drain();
  EXPECT_EQ(refused.Value(), (UniqueNameService::Answer{false, "Could not set name. Please try again."}));
  auto mine = LocalProfile::GetMyDisplayNameAsync();
  Drain();
  EXPECT_EQ(mine.Value(), std::optional<std::string>("Bob"));

  // Offline start-up fails the read.
  SvcInitializer::ResetForTests();
  // Signing the fake out makes the next read start with a sign-in, which then fails and faults the
  // read.
  backend->signedIn = false;
  backend->failSignIn = FakeBackend::Error{BackendErrorCode::Offline, "down"};
  auto offline = LocalProfile::GetMyDisplayNameAsync();
  Drain();
  EXPECT_TRUE(offline.Faulted());
}

TEST_F(SvcNames, ARenameThatTookIsASuccessEvenWhenItsKeyMustBeStoredAgain) {
  // Only the save fails. The rename has already taken effect by then, so telling the player it
  // failed would be wrong.
  backend->failSave = FakeBackend::Error{BackendErrorCode::Timeout, "slow"};
  auto set = UniqueNameService::SetUniqueAsync("Alice");
  Drain();
  EXPECT_EQ(set.Value(), (UniqueNameService::Answer{true, "Alice"}));
  EXPECT_EQ(UniqueNameService::PendingKey(), std::optional<std::string>("Alice"));
  backend->failSave.reset();
  // The read does the repair: it stores the pending key, returns the new name and clears the
  // pending entry.
  auto mine = LocalProfile::GetMyDisplayNameAsync();
  Drain();
  EXPECT_EQ(mine.Value(), std::optional<std::string>("Alice"));
  EXPECT_EQ(backend->data["display_name"], "Alice");
  EXPECT_FALSE(UniqueNameService::PendingKey().has_value());
}

TEST_F(SvcNames, TheDirectoryAsksForDistinctIdsAndFallsBackToNone) {
  // With no ids there is nothing to ask, so the answer is empty and no server function is called.
  auto empty = NameDirectory::GetDisplayNamesAsync({});
  Drain();
  EXPECT_TRUE(empty.Value().empty());
  EXPECT_TRUE(backend->functionCalls.empty());

  // The ids a, b, a are sent as a, b. The number returned for b is not a name, so only a appears
  // in the result.
  backend->functionAnswer = {{"a", "Ann"}, {"b", 7}};
  auto names = NameDirectory::GetDisplayNamesAsync({"a", "b", "a"});
  Drain();
  ASSERT_EQ(backend->functionCalls.size(), 1u);
  EXPECT_EQ(backend->functionCalls[0]["name"], "GetDisplayNames");
  EXPECT_EQ(backend->functionCalls[0]["args"]["playerIds"], nlohmann::json::array({"a", "b"}));
  EXPECT_EQ(names.Value(), (std::map<std::string, std::string>{{"a", "Ann"}}));  // a malformed value is left out

  backend->failFunction = FakeBackend::Error{BackendErrorCode::MalformedAnswer, "garbled"};
  auto failed = NameDirectory::GetDisplayNamesAsync({"a"});
  Drain();
  // A failed lookup still succeeds with an empty map, so callers need no error path for missing
  // names.
  ASSERT_TRUE(failed.Succeeded());
  EXPECT_TRUE(failed.Value().empty());
}

}  // namespace
