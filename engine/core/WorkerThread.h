#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// One background thread that runs posted jobs in order. Jobs must not touch scene objects;
// they hand their results to MainThreadQueue. On destruction the jobs still queued run with
// stopping() set, so they can finish quickly as cancelled, and the thread is joined.
class WorkerThread {
 public:
  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> job);
  bool stopping() const { return stop_.load(); }
  // For transfers that poll a cancel flag.
  const std::atomic<bool>* stopFlag() const { return &stop_; }

 private:
  void Loop();
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace engine
