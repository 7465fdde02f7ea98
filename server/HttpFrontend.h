#pragma once
#include <memory>
#include <string>
#include <thread>

#include "server/LeaderboardService.h"
#include "server/ServerConfig.h"

namespace httplib {
class Server;
}

namespace Dunmarrow::Server {

// The HTTP side: one route per operation under /v1, JSON in and out, the body cap, read and
// write timeouts, and JSON errors for every refusal (including the ones the HTTP library makes
// itself, such as 413 for an oversized body).
class HttpFrontend {
 public:
  HttpFrontend(LeaderboardService& service, const ServerConfig& config);
  ~HttpFrontend();

  // Binds to config.bind and config.port (0 picks a free port); answers the port, or -1.
  int Bind();
  // Serves until Stop(); blocks.
  void Serve();
  // Bind, then serve on a thread of its own (tests and benchmarks).
  int StartInBackground();
  void Stop();

 private:
  void Routes();
  LeaderboardService& service_;
  const ServerConfig& config_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
};

}  // namespace Dunmarrow::Server
