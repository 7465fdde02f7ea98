#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <condition_variable>
#include <functional>
#include <deque>
#include <thread>

namespace engine {

namespace {

// One worker for all posts: reports are rare and small, and a single thread is easy to stop at exit.
class Worker {
 public:
  static Worker& Get() {
    static Worker w;
    return w;
  }
  void Enqueue(std::shared_ptr<Http::Request> r, std::function<void(Http::Request&)> run) {
    {
      std::lock_guard l(mu_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
      queue_.emplace_back(std::move(r), std::move(run));
    }
    cv_.notify_one();
  }
  bool stopping() const { return stop_.load(); }
  ~Worker() {
    {
      std::lock_guard l(mu_);
      stop_.store(true);
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  Worker() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  void Loop() {
    for (;;) {
      std::pair<std::shared_ptr<Http::Request>, std::function<void(Http::Request&)>> job;
      {
        std::unique_lock l(mu_);
        cv_.wait(l, [&] { return stop_.load() || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job.second(*job.first);
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::pair<std::shared_ptr<Http::Request>, std::function<void(Http::Request&)>>> queue_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

int Progress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* r = static_cast<std::atomic<bool>*>(p);
  return (r->load() || Worker::Get().stopping()) ? 1 : 0;
}

}  // namespace

bool Http::Request::Succeeded() const {
  std::lock_guard l(mu_);
  return ok_;
}
long Http::Request::Status() const {
  std::lock_guard l(mu_);
  return status_;
}
std::string Http::Request::Error() const {
  std::lock_guard l(mu_);
  return error_;
}

std::string Http::EncodeForm(const std::vector<Field>& fields) {
  auto escape = [](const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string o;
    for (unsigned char c : s) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.' || c == '~') {
        o.push_back(static_cast<char>(c));
      } else {
        o.push_back('%');
        o.push_back(hex[c >> 4]);
        o.push_back(hex[c & 15]);
      }
    }
    return o;
  };
  std::string body;
  for (auto& [k, v] : fields) {
    if (!body.empty()) body.push_back('&');
    body += escape(k);
    body.push_back('=');
    body += escape(v);
  }
  return body;
}

std::shared_ptr<Http::Request> Http::PostForm(const std::string& url, const std::vector<Field>& fields,
                                              double timeoutSeconds) {
  auto req = std::make_shared<Request>();
  req->url_ = url;
  req->body_ = EncodeForm(fields);
  req->timeoutSeconds_ = timeoutSeconds > 0 ? timeoutSeconds : 10;
  auto finish = [](Request& r, bool ok, long status, std::string err) {
    {
      std::lock_guard l(r.mu_);
      r.ok_ = ok;
      r.status_ = status;
      r.error_ = std::move(err);
    }
    r.done_.store(true);
  };
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    finish(*req, false, 0, "only http and https addresses are allowed");
    return req;
  }
  Worker::Get().Enqueue(req, [finish](Request& r) {
    if (r.cancelled_.load()) {
      finish(r, false, 0, "cancelled");
      return;
    }
    CURL* c = curl_easy_init();
    if (!c) {
      finish(r, false, 0, "curl could not be initialised");
      return;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body_.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body_.size()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds_ * 1000.0));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &r.cancelled_);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);
    if (rc != CURLE_OK) {
      finish(r, false, status, errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc)));
    } else if (status < 200 || status >= 300) {
      finish(r, false, status, "HTTP status " + std::to_string(status));
    } else {
      finish(r, true, status, {});
    }
  });
  return req;
}

}  // namespace engine
