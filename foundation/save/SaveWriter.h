#pragma once
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Harrowick::SaveData {

// The one thread that writes snapshots in the background, so a frame never waits for the disk.
// One write runs at a time; a newer write for a slot replaces the one still waiting for it.
// Answers come back on the main thread (through the engine's main-thread queue). Main thread
// only, except for the jobs themselves.
class SaveWriter {
 public:
  // Runs on the writer's thread: true when the snapshot is in place, false when it could not be
  // verified; throws when writing failed.
  using Job = std::function<bool()>;
  // Runs on the main thread with the job's outcome (failure set when the job threw).
  using Done = std::function<void(bool ok, std::exception_ptr failure)>;

  static SaveWriter& Instance();
  ~SaveWriter();

  void Queue(const std::string& slot, Job job, Done done);
  // Writes the device preferences as they are when the writer gets to it, so a frame that changed
  // one does not wait for the disk; a request still waiting covers the next.
  void QueuePreferences();
  // Blocks until nothing is waiting or running, then hands over the answers (and waits for what
  // they queue), so what follows (a write on this thread, a load, quitting) sees the disk as the
  // last write left it.
  void WaitIdle();
  bool Idle();
  // Whether a write queued under this name is waiting or under way.
  bool Writing(const std::string& slot);
  // Main thread: the answers of finished writes (the per-frame queue calls this too).
  void RunAnswers();

 private:
  struct Entry {
    std::string slot;
    Job job;
    Done done;
  };
  void Loop();
  struct Answer {
    Done done;
    bool ok;
    std::exception_ptr failure;
  };
  std::mutex mu_;
  std::condition_variable cv_, idle_;
  std::deque<Entry> waiting_;
  std::deque<Answer> answers_;
  bool running_ = false, stop_ = false;
  std::string runningSlot_;
  std::thread thread_;
};

}  // namespace Harrowick::SaveData
