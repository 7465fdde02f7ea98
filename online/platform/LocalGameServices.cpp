/*
 * Keeps unlocked achievements in memory on the main thread and mirrors them to a JSON file through
 * a worker thread. SignIn posts a read, whose result returns through the main-thread queue to
 * FinishSignIn, which merges it and opens the way for ReportProgress. Each new unlock then posts a
 * write of the whole record. Worker jobs get copies of the path and text, so the members stay with
 * the main thread and need no lock.
 */
#include "online/platform/LocalGameServices.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Clock.h"

namespace Dunmarrow::Platform {

using nlohmann::json;

// Carries the outcome from the worker to the main thread. With ok false the player stays signed
// out, so nothing is written over the file.
struct LocalGameServices::ReadResult {
  bool ok = false;
  std::map<std::string, long long> unlocked;
  std::string problem;  // told to the player, also when ok (a damaged record was set aside)
};

LocalGameServices::LocalGameServices(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

LocalGameServices::~LocalGameServices() = default;

std::filesystem::path LocalGameServices::RecordPath() const { return dataDir_ / "Online" / kFileName; }

bool LocalGameServices::IsUnlocked(const std::string& achievementId) const {
  return unlocked_.count(achievementId) > 0;
}

// A 0 does not prove the achievement is locked: a record entry without a whole-number time is
// loaded as unlocked at 0. IsUnlocked is the test for that.
long long LocalGameServices::UnlockedAt(const std::string& achievementId) const {
  auto it = unlocked_.find(achievementId);
  return it == unlocked_.end() ? 0 : it->second;
}

void LocalGameServices::SignIn(bool) {
  if (signedIn_) {
    OnSignInStatus.Raise(SignInStatus::Success);
    return;
  }
  // A joined request gets no event of its own; the single OnSignInStatus of the running read
  // answers both.
  if (signingIn_) return;
  signingIn_ = true;
  ++signInAttempts_;
  // The queued main-thread step can outlive this object. The weak pointer expires with life_, so
  // that step checks it before touching any member.
  std::weak_ptr<int> alive = life_;
  worker_.Post([this, alive, path = RecordPath()] {
    auto result = std::make_shared<ReadResult>();
    // The result is assigned only when ReadRecord returns, so after an exception ok is still false
    // and the sign-in fails.
    try {
      *result = ReadRecord(path);
    } catch (const std::exception& e) {
      result->problem = "Your achievements could not be read from " + path.string() + " (" + e.what() +
                        "); the file is left as it is and the game tries again later.";
    }
    engine::MainThreadQueue::Post([this, alive, result] {
      if (!alive.expired()) FinishSignIn(*result);
    });
  });
}

void LocalGameServices::FinishSignIn(const ReadResult& r) {
  // Cleared before any event is raised, so a listener that calls SignIn again after a failure
  // starts a new read.
  signingIn_ = false;
  if (!r.problem.empty()) {
    engine::Log::Warning("{}", r.problem);
    TellProblem(r.problem);
  }
  if (!r.ok) {
    OnSignInStatus.Raise(SignInStatus::InternalError);
    return;
  }
  // Unlocks of this session (none while signed out) stay; the record adds its own.
  for (const auto& [id, at] : r.unlocked) unlocked_.emplace(id, at);
  // Set after the merge and before the event, so a listener can report progress at once and
  // already sees the recorded unlocks.
  signedIn_ = true;
  OnSignInStatus.Raise(SignInStatus::Success);
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent) {
  // Partial progress is dropped, not stored: 99.9 does nothing and 100 unlocks. The negated
  // comparison also turns away NaN, which "percent < 100" would let through.
  if (!signedIn_ || achievementId.empty() || !(percent >= 100)) return;
  // A repeated report keeps the first unlock time and causes no write or event.
  if (unlocked_.count(achievementId)) return;
  const long long now =
      std::chrono::duration_cast<std::chrono::seconds>(engine::Clock::UtcNow().time_since_epoch()).count();
  unlocked_[achievementId] = now;
  Write();
  OnAchievementUnlocked.Raise(achievementId);
}

// The full map is turned into text here, on the main thread, so later unlocks cannot change a
// write already queued, and each write also carries the unlocks that an earlier failed one left
// out.
void LocalGameServices::Write() {
  json record = {{"version", 1}, {"unlocked", json::object()}};
  for (const auto& [id, at] : unlocked_) record["unlocked"][id] = {{"unlockedAt", at}};
  std::weak_ptr<int> alive = life_;
  // Runs also while the services shut down, so a last unlock reaches the disk.
  worker_.Post([this, alive, path = RecordPath(), text = record.dump(2)] {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    bool ok = false;
    try {
      ok = engine::AtomicFile::Write(path, text, &error);
    } catch (const std::exception& e) {
      error = e.what();
    }
    engine::MainThreadQueue::Post([this, alive, ok, error, path] {
      if (alive.expired()) return;
      if (ok) {
        writeFailing_ = false;
        return;
      }
      // A run of failures is told once: of three failed writes in a row only the first warns. A
      // success clears the flag, so a later failure is told again.
      if (writeFailing_) return;
      writeFailing_ = true;
      const std::string msg = "Your achievements could not be written to " + path.string() + " (" + error +
                              "). They are kept for this session and written again with the next one.";
      engine::Log::Warning("{}", msg);
      TellProblem(msg);
    });
  });
}

// Relies on the worker running jobs in order, and must not be called from the worker, which would
// wait for itself. Main-thread steps those jobs have queued, such as FinishSignIn, may still be
// pending on return.
void LocalGameServices::Flush() {
  std::promise<void> done;
  auto f = done.get_future();
  worker_.Post([&done] { done.set_value(); });
  f.wait();
}

LocalGameServices::ReadResult LocalGameServices::ReadRecord(const std::filesystem::path& path) {
  ReadResult r;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // A missing file is a valid empty record, as on a first start; failing to find out whether it
    // exists is an error.
    r.ok = !ec;
    if (ec) r.problem = "Your achievements could not be read from " + path.string() + ": " + ec.message() + ".";
    return r;
  }
  std::string text, error;
  if (!engine::AtomicFile::Read(path, text, &error)) {
    r.problem = "Your achievements could not be read from " + path.string() + " (" + error +
                "); the file is left as it is and the game tries again later.";
    return r;
  }
  // With exceptions turned off, bad JSON gives a discarded value that is not an object, so it
  // takes the same damaged path as valid JSON of the wrong shape, such as "[]".
  json parsed = json::parse(text, nullptr, false);
  const json* unlocked = nullptr;
  if (parsed.is_object() && parsed.contains("unlocked") && parsed["unlocked"].is_object()) unlocked = &parsed["unlocked"];
  if (!unlocked) {
    auto aside = path;
    aside += ".damaged";
    // The old file must be out of the way before sign-in succeeds, since the next unlock writes to
    // the same path. If the move fails, ok stays false and the file is not overwritten.
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      r.problem = "Your achievements record " + path.string() +
                  " is damaged and could not be moved aside; achievements stay off until it is.";
      return r;
    }
    r.ok = true;
    r.problem = "Your achievements record was damaged; it was kept as " + aside.string() +
                " and a new one was started. Achievements your save has earned are unlocked again.";
    return r;
  }
  for (auto it = unlocked->begin(); it != unlocked->end(); ++it) {
    // An entry counts as unlocked even when its time is unusable: "Die10": {} loads as Die10 at 0.
    long long at = 0;
    if (it->is_object() && it->contains("unlockedAt") && (*it)["unlockedAt"].is_number_integer())
      at = (*it)["unlockedAt"].get<long long>();
    if (!it.key().empty()) r.unlocked[it.key()] = at;
  }
  r.ok = true;
  return r;
}

}  // namespace Dunmarrow::Platform
