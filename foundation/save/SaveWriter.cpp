/*
 * Runs queued jobs one at a time on a thread that the first Queue call starts. A job waits in one
 * deque, runs with the mutex released, and its outcome goes to a second deque if it has a
 * callback. RunAnswers empties that second deque, called through the main-thread queue or by
 * WaitIdle, whichever comes first. One mutex guards both deques and the running state.
 */
#include "foundation/save/SaveWriter.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/Prefs.h"

namespace Harrowick::SaveData {

SaveWriter& SaveWriter::Instance() {
  static SaveWriter writer;
  return writer;
}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard l(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  // Whatever was still waiting is written before the program ends.
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::Queue(const std::string& slot, Job job, Done done) {
  {
    std::lock_guard l(mu_);
    bool replaced = false;
    for (Entry& e : waiting_)
      if (e.slot == slot) {
        // The newer job keeps the old one's place in line, and the old callback is dropped without
        // being called.
        e = {slot, std::move(job), std::move(done)};
        replaced = true;
        break;
      }
    if (!replaced) waiting_.push_back({slot, std::move(job), std::move(done)});
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  cv_.notify_one();
}

void SaveWriter::QueuePreferences() {
  Queue("prefs.json", [] { return engine::Prefs::Save(); }, nullptr);
}

void SaveWriter::Loop() {
  std::unique_lock l(mu_);
  for (;;) {
    cv_.wait(l, [&] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, nothing left
    Entry e = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    runningSlot_ = e.slot;
    l.unlock();
    bool ok = false;
    std::exception_ptr failure;
    try {
      ok = e.job();
    } catch (...) {
      failure = std::current_exception();
    }
    l.lock();
    // The answer is stored under the same lock that clears running_, so a WaitIdle that sees the
    // writer idle also finds this answer.
    if (e.done) {
      answers_.push_back({std::move(e.done), ok, failure});
      engine::MainThreadQueue::Post([this] { RunAnswers(); });
    }
    running_ = false;
    if (waiting_.empty()) idle_.notify_all();
  }
}

bool SaveWriter::Writing(const std::string& slot) {
  std::lock_guard l(mu_);
  if (running_ && runningSlot_ == slot) return true;
  for (const Entry& e : waiting_)
    if (e.slot == slot) return true;
  return false;
}

bool SaveWriter::Idle() {
  std::lock_guard l(mu_);
  return waiting_.empty() && !running_;
}

void SaveWriter::WaitIdle() {
  // An answer may queue more work (the preferences after a snapshot): that is waited for too.
  for (;;) {
    {
      std::unique_lock l(mu_);
      idle_.wait(l, [&] { return waiting_.empty() && !running_; });
      if (answers_.empty()) return;
    }
    RunAnswers();
  }
}

void SaveWriter::RunAnswers() {
  std::deque<Answer> ready;
  {
    std::lock_guard l(mu_);
    // Callbacks run after the lock is released because they may call Queue, which takes the same
    // non-recursive mutex. When the answers were already taken, the swap yields an empty deque and
    // nothing runs.
    ready.swap(answers_);
  }
  for (Answer& a : ready) {
    try {
      a.done(a.ok, a.failure);
    } catch (const std::exception& e) {
      engine::Log::Error("Handling the end of a background save failed: {}", e.what());
    }
  }
}

}  // namespace Harrowick::SaveData
