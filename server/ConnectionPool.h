#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace Dunmarrow::Server {

// A fixed set of connections shared by the request threads: each request leases one for its
// duration and waits while all of them are in use.
template <class Connection>
class ConnectionPool {
 public:
  // Takes a connection into the pool, idle.
  void Add(std::unique_ptr<Connection> c) {
    idle_.push_back(c.get());
    all_.push_back(std::move(c));
  }

  // One connection, held for the lease's lifetime and handed back to the pool after.
  class Lease {
   public:
    explicit Lease(ConnectionPool& pool) : pool_(pool) {
      std::unique_lock l(pool.mu_);
      pool.cv_.wait(l, [&] { return !pool.idle_.empty(); });
      c_ = pool.idle_.back();
      pool.idle_.pop_back();
    }
    ~Lease() {
      {
        std::lock_guard l(pool_.mu_);
        pool_.idle_.push_back(c_);
      }
      pool_.cv_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() const { return c_; }
    Connection& operator*() const { return *c_; }

   private:
    ConnectionPool& pool_;
    Connection* c_;
  };

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<Connection>> all_;
  std::vector<Connection*> idle_;
};

}  // namespace Dunmarrow::Server
