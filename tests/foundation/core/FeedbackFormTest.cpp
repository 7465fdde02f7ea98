/*
 * Checks the error reports: how an exception becomes text, how often the same report may go out,
 * and how it travels as an HTTP form post. Capture turns a throwing function into an exception_ptr
 * for the text tests. The posting tests start a TinyServer on its own thread and store its address
 * in the preferences before submitting. They then run frames until the result shows up in the log,
 * and only after that read what the server received.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/platform/Http.h"
#include "foundation/core/AggregateError.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

using Harrowick::Utilities::AggregateError;
using Harrowick::Utilities::FeedbackForm;

// Returns the exception f throws, with its nested ones still attached, or null if f returns
// normally.
std::exception_ptr Capture(std::function<void()> f) {
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// One-connection HTTP server on localhost: answers 200 (or never answers) and keeps the request.
class TinyServer {
 public:
  // The socket is already listening when the constructor returns, so a client may connect before
  // the thread reaches accept; the connection waits in the backlog.
  explicit TinyServer(bool answer) : answer_(answer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back below for url().
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyServer() {
    // The flag ends the waiting loop of a server that never answers, and shutting down the
    // listening socket wakes a pending accept. Both must come before join, which would otherwise
    // wait forever.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/form"; }
  std::string request() {
    std::lock_guard l(mu_);
    return request_;
  }

 private:
  // Reads one request until its body is complete, publishes it, and then answers or holds the
  // connection open.
  void Serve() {
    int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string got;
    char buf[4096];
    // A request may arrive in several pieces, so the end is looked for in everything received so
    // far.
    for (;;) {
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      auto headerEnd = got.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        auto cl = got.find("Content-Length: ");
        // 16 is the length of "Content-Length: ", and stoul stops at the first character that is
        // no digit.
        size_t want = cl == std::string::npos ? 0 : std::stoul(got.substr(cl + 16));
        // The 4 covers the blank line after the headers: with headerEnd at 150 and a body of 60
        // bytes, reading stops at 214.
        if (got.size() >= headerEnd + 4 + want) break;
      }
    }
    {
      // The request is stored before the answer is sent, so a client that has seen success finds
      // it complete in request().
      std::lock_guard l(mu_);
      request_ = got;
    }
    if (answer_) {
      const char* ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      ::send(c, ok, std::strlen(ok), 0);
    } else {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(c);
  }
  bool answer_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string request_;
};

class FeedbackFormTest : public save_test::SaveWorld {
 protected:
  // Runs frames until the log holds `fragment`, for at most a few seconds of real time.
  bool WaitForLog(engine::LogCapture& log, const std::string& fragment) {
    // 600 rounds of 10 ms make about six seconds. Frames have to run as well as real time, since
    // the reply comes from another thread but is handled in the game's frames.
    for (int i = 0; i < 600; ++i) {
      if (log.Contains(fragment)) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// The blocks run from the outermost error inwards, numbered from 0.
TEST_F(FeedbackFormTest, NestedErrorsGiveOneBlockEachInOrder) {
  auto e = Capture([] {
    try {
      try {
        throw std::out_of_range("innermost");
      } catch (...) {
        std::throw_with_nested(std::invalid_argument("middle"));
      }
    } catch (...) {
      std::throw_with_nested(std::runtime_error("outer"));
    }
  });
  std::string r = FeedbackForm::BuildExceptionReport(e);
  EXPECT_EQ(r,
            "[#0] std::runtime_error: outer\nStackTrace:\n<no stack trace>\n"
            "[#1] std::invalid_argument: middle\nStackTrace:\n<no stack trace>\n"
            "[#2] std::out_of_range: innermost\nStackTrace:\n<no stack trace>\n");
}

TEST_F(FeedbackFormTest, AnAggregateListsOnlyItsInnerErrors) {
  auto a = Capture([] { throw std::runtime_error("first"); });
  auto b = Capture([] { throw std::logic_error("second"); });
  // The aggregate's own message is left out and numbering starts at its first inner error, so two
  // failures give #0 and #1 and no #2.
  auto agg = Capture([&] { throw AggregateError("two failures", {a, b}); });
  std::string r = FeedbackForm::BuildExceptionReport(agg);
  EXPECT_EQ(r.find("[#0] std::runtime_error: first\n"), 0u);
  EXPECT_NE(r.find("[#1] std::logic_error: second\n"), std::string::npos);
  EXPECT_EQ(r.find("[#2]"), std::string::npos);
  EXPECT_EQ(r.find("two failures"), std::string::npos);
}

TEST_F(FeedbackFormTest, TheReportTextHasExtraEnvironmentAndFailure) {
  // The extra text has no line break at its end here, yet AppVersion must start on a new line.
  std::string withExtra = FeedbackForm::BuildErrorText(Capture([] { throw std::runtime_error("x"); }), "slot: 2");
  EXPECT_EQ(withExtra.rfind("slot: 2\nAppVersion: ", 0), 0u);
  EXPECT_NE(withExtra.find("\nPlatform: "), std::string::npos);
  EXPECT_NE(withExtra.find("\nEngineVersion: "), std::string::npos);
  EXPECT_NE(withExtra.find("== Exception ==\n[#0] std::runtime_error: x\n"), std::string::npos);
  std::string bare = FeedbackForm::BuildErrorText(nullptr, "");
  EXPECT_EQ(bare.rfind("AppVersion: ", 0), 0u);
  const std::string tail = "== Exception ==\n<null exception>";
  EXPECT_EQ(bare.substr(bare.size() - tail.size()), tail);
}

TEST_F(FeedbackFormTest, WithoutAnAddressReportsAreOnlyLogged) {
  engine::LogCapture log;
  FeedbackForm::Submit("Save.Load", "slot: 1\n");
  EXPECT_EQ(ReportCount("Save.Load"), 1);
  EXPECT_TRUE(log.Contains("Report 'Save.Load' not sent", engine::LogLevel::Info));
  // No routine is running, so no post was started, although the report was counted and the form
  // object created.
  EXPECT_EQ(rt().routineCount(), 0u);
  ASSERT_NE(FeedbackForm::Instance, nullptr);
  EXPECT_EQ(FeedbackForm::Instance->gameObject()->name(), "FeedbackForm");
  EXPECT_TRUE(FeedbackForm::Instance->gameObject()->persistent());
}

// Name and text together make a report the same: of the first four calls just the second is held
// back, which leaves 3.
TEST_F(FeedbackFormTest, TheSameReportGoesOutAtMostOnceAMinute) {
  FeedbackForm::Submit("Save.Autosave", "disk full");
  FeedbackForm::Submit("Save.Autosave", "disk full");
  FeedbackForm::Submit("Save.Autosave", "another failure");
  FeedbackForm::Submit("Save.Load", "disk full");
  EXPECT_EQ(reports.size(), 3u);
  Seconds(59);
  FeedbackForm::Submit("Save.Autosave", "disk full");
  EXPECT_EQ(reports.size(), 3u);
  // Now 61 seconds after the first report but 2 after the one held back, so a suppressed call does
  // not start the minute again.
  Seconds(2);
  FeedbackForm::Submit("Save.Autosave", "disk full");
  EXPECT_EQ(reports.size(), 4u);
}

TEST_F(FeedbackFormTest, APostCarriesTheTwoFormFields) {
  TinyServer server(true);
  engine::Prefs::SetString(FeedbackForm::kFormUrlKey, server.url());
  engine::LogCapture log;
  FeedbackForm::Submit("Save.Load", "slot: 1\nline & more");
  ASSERT_TRUE(WaitForLog(log, "Feedback submitted successfully."));
  std::string req = server.request();
  EXPECT_EQ(req.rfind("POST /form ", 0), 0u);
  EXPECT_NE(req.find("application/x-www-form-urlencoded"), std::string::npos);
  // Spaces become %20 rather than a plus sign, and the ampersand in the text is escaped so that it
  // cannot start a third field.
  EXPECT_NE(req.find("entry.220430120=Save.Load&entry.1630659015=slot%3A%201%0Aline%20%26%20more"), std::string::npos)
      << req;
}

TEST_F(FeedbackFormTest, APostThatGetsNoAnswerGivesUp) {
  TinyServer server(false);
  engine::Prefs::SetString(FeedbackForm::kFormUrlKey, server.url());
  FeedbackForm::EnsureInstance();
  // Posts directly with a limit of 0.3 seconds; the loop below allows up to five before the test
  // fails.
  auto req = engine::Http::PostForm(server.url(), {{"a", "b"}}, 0.3);
  for (int i = 0; i < 500 && !req->Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(req->Done());
  EXPECT_FALSE(req->Succeeded());
  EXPECT_FALSE(req->Error().empty());
}

TEST_F(FeedbackFormTest, OnlyHttpAddressesArePosted) {
  auto req = engine::Http::PostForm("file:///etc/passwd", {{"a", "b"}});
  // The refusal is there as soon as the call returns, with no waiting.
  ASSERT_TRUE(req->Done());
  EXPECT_FALSE(req->Succeeded());
}

}  // namespace
