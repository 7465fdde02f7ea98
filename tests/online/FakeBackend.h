/*
 * An in-memory OnlineBackend for tests: public fields set the answers beforehand and record the
 * calls for reading afterwards. Tasks come back already completed or failed, except that score
 * uploads wait for Release() while hold is set. Sign-in state and arguments are not checked, and
 * the read calls answer from page, mine and total, which uploads do not change.
 */
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/backend/OnlineBackend.h"

namespace online_test {

// A backend that answers at once from memory, with failures on demand.
class FakeBackend : public Dunmarrow::Online::OnlineBackend {
 public:
  using Error = Dunmarrow::Online::BackendError;
  using Code = Dunmarrow::Online::BackendErrorCode;
  template <typename T>
  using Task = Dunmarrow::Online::Task<T>;

  // An error set here fails the matching calls until the test clears it. failRead covers
  // GetScores, GetPlayerRange, GetPlayerScore and LoadPlayerData; GetTotal has no such switch.
  std::optional<Error> failInit, failSignIn, failAdd, failRead, failName, failSave, failFunction;
  int initCalls = 0, signInCalls = 0;
  struct Add {
    std::string board;
    double score;
    Dunmarrow::Online::Wire::ScoreMetadata metadata;
  };
  // Uploads in call order. Each is recorded before its answer is decided, so failed and held ones
  // are here too.
  std::vector<Add> adds;
  std::map<std::string, double> best;  // board -> the player's score
  std::optional<double> answerScore;   // what the board answers instead of the best
  std::map<std::string, std::string> data;
  std::vector<nlohmann::json> functionCalls;
  nlohmann::json functionAnswer = nlohmann::json::object();
  bool initialized = false, signedIn = false;
  // Leaves answers pending until Release().
  bool hold = false;
  std::vector<std::function<void()>> held;
  void Release() {
    // Moved out first, because finishing a task may run code that uploads again. With hold still
    // set, that upload goes into held and waits for the next Release() instead of changing the
    // list being walked.
    auto h = std::move(held);
    held.clear();
    for (auto& f : h) f();
  }

  std::string Describe() const override { return "fake"; }
  Task<Dunmarrow::Online::Nothing> Initialize() override {
    ++initCalls;
    // A failure leaves initialized false but has already been counted, so a test can clear
    // failInit, try again and expect two calls.
    if (failInit) return Task<Dunmarrow::Online::Nothing>::FromError(*failInit);
    initialized = true;
    return Task<Dunmarrow::Online::Nothing>::FromValue({});
  }
  bool IsInitialized() const override { return initialized; }
  Task<Dunmarrow::Online::PlayerInfo> SignInAnonymously() override {
    ++signInCalls;
    if (failSignIn) return Task<Dunmarrow::Online::PlayerInfo>::FromError(*failSignIn);
    signedIn = true;
    return Task<Dunmarrow::Online::PlayerInfo>::FromValue({"p1", name});
  }
  bool IsSignedIn() const override { return signedIn; }
  std::string PlayerId() const override { return signedIn ? "p1" : ""; }
  std::string PlayerName() const override { return name; }
  Task<Dunmarrow::Online::Wire::LeaderboardEntry> AddPlayerScore(const std::string& board, double score,
                                                                 const Dunmarrow::Online::Wire::ScoreMetadata& m) override {
    adds.push_back({board, score, m});
    Task<Dunmarrow::Online::Wire::LeaderboardEntry> t;
    // The lambda reads failAdd and answerScore when it runs, so with hold set a test can still
    // change the outcome before Release(). Its copy of t finishes the same task that the caller
    // receives.
    auto answer = [this, t, board, score] {
      if (failAdd) return t.Fail(*failAdd);
      double& b = best[board];
      // A new board starts at 0, so 120 followed by 80 leaves 120. answerScore changes the
      // returned score but not the stored best.
      b = std::max(b, score);
      t.Complete({"p1", name, 0, answerScore.value_or(b), {}});
    };
    if (hold) held.push_back(answer);
    else answer();
    return t;
  }
  Task<Dunmarrow::Online::Wire::ScorePage> GetScores(const std::string& board, int limit) override {
    if (failRead) return Task<Dunmarrow::Online::Wire::ScorePage>::FromError(*failRead);
    Dunmarrow::Online::Wire::ScorePage p;
    p.limit = limit;
    // The page is returned whole whatever the limit, so a test that wants a short page has to fill
    // it that way.
    p.entries = page;
    // Setting total makes the board look larger than its page. Unset, it falls back to the page
    // size here but to 0 in GetTotal.
    p.total = total.value_or(static_cast<int64_t>(page.size()));
    (void)board;
    return Task<Dunmarrow::Online::Wire::ScorePage>::FromValue(p);
  }
  Task<Dunmarrow::Online::Wire::PlayerRange> GetPlayerRange(const std::string&, int) override {
    if (failRead) return Task<Dunmarrow::Online::Wire::PlayerRange>::FromError(*failRead);
    return Task<Dunmarrow::Online::Wire::PlayerRange>::FromValue({page, total});
  }
  Task<std::optional<Dunmarrow::Online::Wire::LeaderboardEntry>> GetPlayerScore(const std::string&) override {
    if (failRead) return Task<std::optional<Dunmarrow::Online::Wire::LeaderboardEntry>>::FromError(*failRead);
    return Task<std::optional<Dunmarrow::Online::Wire::LeaderboardEntry>>::FromValue(mine);
  }
  Task<int64_t> GetTotal(const std::string&) override { return Task<int64_t>::FromValue(total.value_or(0)); }
  Task<std::string> UpdatePlayerName(const std::string& n) override {
    if (failName) return Task<std::string>::FromError(*failName);
    name = n + "#0042";
    return Task<std::string>::FromValue(name);
  }
  Task<std::map<std::string, std::string>> LoadPlayerData(const std::vector<std::string>& keys) override {
    if (failRead) return Task<std::map<std::string, std::string>>::FromError(*failRead);
    std::map<std::string, std::string> out;
    for (auto& k : keys)
      if (data.count(k)) out[k] = data[k];
    return Task<std::map<std::string, std::string>>::FromValue(out);
  }
  Task<Dunmarrow::Online::Nothing> SavePlayerData(const std::map<std::string, std::string>& d) override {
    // Counted before the failure check, so failed saves count as well. A save that works merges
    // its keys into data and leaves the others alone.
    ++saveCalls;
    if (failSave) return Task<Dunmarrow::Online::Nothing>::FromError(*failSave);
    for (auto& [k, v] : d) data[k] = v;
    return Task<Dunmarrow::Online::Nothing>::FromValue({});
  }
  Task<nlohmann::json> CallFunction(const std::string& fn, const nlohmann::json& args) override {
    functionCalls.push_back({{"name", fn}, {"args", args}});
    if (failFunction) return Task<nlohmann::json>::FromError(*failFunction);
    return Task<nlohmann::json>::FromValue(functionAnswer);
  }

  std::string name;
  std::vector<Dunmarrow::Online::Wire::LeaderboardEntry> page;
  std::optional<int64_t> total;
  std::optional<Dunmarrow::Online::Wire::LeaderboardEntry> mine;
  int saveCalls = 0;
};

}  // namespace online_test
