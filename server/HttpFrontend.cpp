/*
 * Puts the leaderboard service behind HTTP and runs the server's life cycle. The constructor sets
 * limits and timeouts and registers the routes; Bind must then succeed before Serve can accept
 * requests, and StartInBackground does both with Serve on its own thread. Each service route
 * passes the raw header, path and body text to one LeaderboardService method and writes the
 * returned Reply as JSON, so parsing and permission checks stay in the service. Handlers run on
 * the library's worker threads and share that one service object. Stop ends serving and joins the
 * background thread if there is one.
 */
#include "server/HttpFrontend.h"

#include <httplib.h>
#include <sys/socket.h>

#include "online/wire/WireTypes.h"

namespace Dunmarrow::Server {

using Reply = LeaderboardService::Reply;

namespace {

// The library listens with a backlog of 5, which drops connections when many players arrive at
// once; listening again on the bound socket widens it.
class WideBacklogServer : public httplib::Server {
 public:
  // The socket handle is a protected member of the library's server, hence the subclass. Call this
  // only after a successful bind; the system may cap n at its own limit.
  void WidenBacklog(int n) { ::listen(svr_sock_.load(), n); }
};

// The dump is compact and keeps non-ASCII text as UTF-8. The replace handler swaps invalid UTF-8
// for the replacement character, where the default would throw while the answer is being written.
void Send(httplib::Response& res, const Reply& r) {
  res.status = r.status;
  res.set_content(r.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// Keeps an absent parameter (nullopt) apart from one that is present but empty, and leaves the
// judgement to the service.
std::optional<std::string> Query(const httplib::Request& req, const char* name) {
  if (!req.has_param(name)) return std::nullopt;
  return req.get_param_value(name);
}

}  // namespace

// The service and the config are held by reference, so both must outlive this object.
HttpFrontend::HttpFrontend(LeaderboardService& service, const ServerConfig& config)
    : service_(service), config_(config), http_(std::make_unique<WideBacklogServer>()) {
  const int threads = config.threads > 0 ? config.threads : 8;
  // The library calls this factory when it starts listening and takes ownership of the pool. The
  // thread count is captured by value because the local is gone by then.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_payload_max_length(Wire::kMaxBodyBytes);
  // Multiplying before the cast keeps a fractional setting: 0.5 seconds becomes 500 milliseconds.
  // The same limit serves reads and writes.
  const auto readTimeout = std::chrono::milliseconds(static_cast<int64_t>(config.readTimeoutSeconds * 1000));
  http_->set_read_timeout(readTimeout);
  http_->set_write_timeout(readTimeout);
  http_->set_keep_alive_timeout(5);
  http_->set_tcp_nodelay(true);  // answers are small: send them now, not after a delayed ACK
  Routes();
}

// Defined here because the unique_ptr needs the complete httplib::Server to delete it. Stop must
// join first, since destroying a joinable std::thread ends the program.
HttpFrontend::~HttpFrontend() { Stop(); }

void HttpFrontend::Routes() {
  auto& s = *http_;
  // Gives the header text unparsed, empty when the header is absent; the service extracts the
  // token.
  auto auth = [](const httplib::Request& req) { return req.get_header_value("Authorization"); };
  s.Get(Wire::kHealthPath, [](const httplib::Request&, httplib::Response& res) { Send(res, Reply{200, {{"ok", true}}}); });
  s.Post(Wire::kSignInPath, [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.SignIn(req.body, req.remote_addr));
  });
  s.Post(Wire::kPlayerNamePath, [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.SetName(auth(req), req.body));
  });
  s.Post(Wire::kPlayerDataLoadPath, [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.LoadData(auth(req), req.body));
  });
  s.Post(Wire::kPlayerDataSavePath, [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.SaveData(auth(req), req.body));
  });
  // The captured group is the board id, 1 to 64 letters, digits, underscores or hyphens. Any other
  // id matches no route and ends as a 404 in the error handler below.
  s.Post(R"(/v1/boards/([A-Za-z0-9_\-]{1,64})/scores)", [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.AddScore(auth(req), req.matches[1], req.body));
  });
  s.Get(R"(/v1/boards/([A-Za-z0-9_\-]{1,64})/top)", [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.Top(auth(req), req.matches[1], Query(req, "limit")));
  });
  s.Get(R"(/v1/boards/([A-Za-z0-9_\-]{1,64})/around)", [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.Around(auth(req), req.matches[1], Query(req, "range")));
  });
  s.Get(R"(/v1/boards/([A-Za-z0-9_\-]{1,64})/me)", [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.Me(auth(req), req.matches[1]));
  });
  s.Get(R"(/v1/boards/([A-Za-z0-9_\-]{1,64})/total)", [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.Total(auth(req), req.matches[1]));
  });
  s.Post(R"(/v1/functions/([A-Za-z0-9_\-]{1,64}))", [this, auth](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.Function(auth(req), req.matches[1], req.body));
  });
  // Refusals of the library itself (unknown route, oversized body, bad request line) in our form.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library also calls this handler for error replies the service has written itself, and
    // those keep their own code and message.
    if (!res.body.empty()) return;
    const char* code = res.status == 404   ? Wire::kErrNotFound
                       : res.status == 413 ? Wire::kErrTooLarge
                       : res.status >= 500 ? Wire::kErrServer
                                           : Wire::kErrBadRequest;
    const char* message = res.status == 404   ? "there is no such route"
                          : res.status == 413 ? "the request body is too large"
                                              : "the request could not be read";
    res.set_content(Wire::ErrorJson(code, message).dump(), "application/json");
  });
  // Catches what escapes a handler, such as an exception not derived from std::exception, which
  // the service's Guard lets through. The client gets a general message without the exception's
  // details.
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(Wire::ErrorJson(Wire::kErrServer, "the server could not handle the request").dump(),
                    "application/json");
  });
}

int HttpFrontend::Bind() {
  int port = -1;
  // Port 0 lets the system choose, and the library answers the chosen port or -1. With a fixed
  // port, the variable stays -1 unless the bind succeeds.
  if (config_.port == 0) port = http_->bind_to_any_port(config_.bind.c_str());
  else if (http_->bind_to_port(config_.bind.c_str(), config_.port)) port = config_.port;
  // The cast holds because the constructor always creates a WideBacklogServer.
  if (port >= 0) static_cast<WideBacklogServer*>(http_.get())->WidenBacklog(1024);
  return port;
}

// Needs an earlier successful Bind.
void HttpFrontend::Serve() { http_->listen_after_bind(); }

int HttpFrontend::StartInBackground() {
  const int port = Bind();
  if (port < 0) return -1;
  thread_ = std::thread([this] { Serve(); });
  // Waits up to about two seconds for the new thread to enter its serving loop, so that a caller
  // can normally connect as soon as it has the port.
  for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port;
}

void HttpFrontend::Stop() {
  // The library's stop acts on a running server, so a stop sent before the new thread is serving
  // could be lost and leave the join waiting. After the join the thread is no longer joinable, so
  // a second call, such as the destructor's, skips both the wait and the join.
  if (thread_.joinable())
    for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace Dunmarrow::Server
