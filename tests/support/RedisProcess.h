#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

// A free TCP port on the loopback address (free when asked; good enough for a test).
inline int FreeLoopbackPort() {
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

inline bool CanConnect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// A private redis-server on a free loopback port, without persistence, stopped (by its own
// process id) when this object goes.
class RedisProcess {
 public:
  static std::string Binary() {
    for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
      if (::access(p, X_OK) == 0) return p;
    return "";
  }
  static bool Available() { return !Binary().empty(); }

  // On `wanted`, or on a free one when 0 (trying again on another when a parallel test took it).
  bool Start(int wanted = 0) {
    const std::string bin = Binary();
    if (bin.empty() || pid_ > 0) return false;
    for (int attempt = 0; attempt < (wanted ? 1 : 5); ++attempt) {
      port_ = wanted ? wanted : FreeLoopbackPort();
      const std::string port = std::to_string(port_);
      std::vector<std::string> args{bin, "--port", port, "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
                                    "--daemonize", "no", "--loglevel", "warning", "--dir",
                                    std::filesystem::temp_directory_path().string()};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (posix_spawn(&pid_, bin.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = 0;
        return false;
      }
      for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // ours gave up (the port was taken)
          pid_ = 0;
          break;
        }
        if (CanConnect(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      Stop();
    }
    return false;
  }
  int port() const { return port_; }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = 0;
    }
  }
  ~RedisProcess() { Stop(); }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace testing_support
