/*
 * Checks that the HTTP backend reports a missing server as an error in its task instead of
 * blocking the caller, and that the server address setting decides which backend Current()
 * returns. No server runs here.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/storage/Prefs.h"
#include "online/AwaitTask.h"
#include "online/backend/EmbeddedBackend.h"
#include "online/backend/HttpBackend.h"
#include "support/TestWorld.h"

using namespace Dunmarrow::Online;

namespace {

// A loopback port nobody listens on.
int ClosedPort() {
  // The port is left at 0, so bind takes a free one and getsockname tells which. The socket is
  // closed without listening, so a connection to that port finds nobody.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class HttpBackendOfflineTest : public testing_support::TestWorld {
 protected:
  void TearDown() override {
    OnlineBackend::Install(nullptr);
    TestWorld::TearDown();
  }
};

TEST_F(HttpBackendOfflineTest, WithoutAServerSignInFailsAsOfflineWithoutBlocking) {
  HttpBackend b({"http://127.0.0.1:" + std::to_string(ClosedPort()), dataDir(), 2});
  auto t = b.SignInAnonymously();
  EXPECT_FALSE(t.Done());  // the call returned before any network work
  ASSERT_TRUE(online_test::Await(t));
  EXPECT_EQ(t.Error().code, BackendErrorCode::Offline);
  EXPECT_FALSE(b.IsSignedIn());
  // Calls that need the session fail as not signed in, without a request.
  auto s = b.AddPlayerScore("Distance_Reached", 5, {});
  ASSERT_TRUE(online_test::Await(s));
  EXPECT_EQ(s.Error().code, BackendErrorCode::NotSignedIn);
}

TEST_F(HttpBackendOfflineTest, TheServerAddressSettingChoosesTheBackend) {
  OnlineBackend::Install(nullptr);
  EXPECT_NE(dynamic_cast<EmbeddedBackend*>(&OnlineBackend::Current()), nullptr);
  engine::Prefs::SetString(OnlineBackend::kServerUrlKey, "http://127.0.0.1:9");
  // The choice is made when Current() next needs a backend, so the installed one has to be dropped
  // again after the setting changes.
  OnlineBackend::Install(nullptr);
  auto* http = dynamic_cast<HttpBackend*>(&OnlineBackend::Current());
  ASSERT_NE(http, nullptr);
  EXPECT_EQ(http->Describe(), "the leaderboard server at http://127.0.0.1:9");
}

}  // namespace
