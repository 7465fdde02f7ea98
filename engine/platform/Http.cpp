/*
 * Sends HTTP requests through libcurl in two ways. PostForm encodes the fields, queues a shared
 * Request and returns at once; one background thread runs the job, stores the outcome under the
 * request's mutex and then sets done_. Perform makes one transfer on the caller's own thread and
 * returns the result as an Answer. Both accept only http and https, and both can be cancelled
 * through a flag that curl's progress callback polls.
 */
#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <deque>
#include <thread>

namespace engine {

namespace {

// One worker for all posts: reports are rare and small, and a single thread is easy to stop at exit.
class Worker {
 public:
  // Built on first use; as a local static it is destroyed at normal program exit, where the
  // destructor joins the thread.
  static Worker& Get() {
    static Worker w;
    return w;
  }
  // The queue shares ownership of the request, so it stays alive even if the caller drops its
  // pointer before the job runs.
  void Enqueue(std::shared_ptr<Http::Request> r, std::function<void(Http::Request&)> run) {
    {
      std::lock_guard l(mu_);
      // Started with the first job, and under the lock so that two early callers cannot both start
      // a thread.
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
      queue_.emplace_back(std::move(r), std::move(run));
    }
    cv_.notify_one();
  }
  bool stopping() const { return stop_.load(); }
  ~Worker() {
    {
      std::lock_guard l(mu_);
      // Set under the mutex so the change cannot fall between the worker's test of the condition
      // and its going to sleep, which would lose the wake-up.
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
        // Leaves only once the queue is empty, so jobs still waiting at shutdown are run and reach
        // done_; Progress tells curl to abort their transfers.
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs without the lock, so Enqueue does not wait for a transfer.
      job.second(*job.first);
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::pair<std::shared_ptr<Http::Request>, std::function<void(Http::Request&)>>> queue_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// Drops the answer's body but reports it as taken, since curl treats a smaller count as a write
// error.
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

struct Sink {
  std::string* out;
  size_t cap;
  bool overflow = false;
};
// Returning 0 makes curl stop with a write error, and overflow tells Perform the reason. With a
// cap of 10 and 8 bytes held, a piece of 3 is refused whole, while one of 2 still fits.
size_t Collect(char* data, size_t size, size_t n, void* p) {
  auto* s = static_cast<Sink*>(p);
  if (s->out->size() + size * n > s->cap) {
    s->overflow = true;
    return 0;
  }
  s->out->append(data, size * n);
  return size * n;
}

// A non-zero return makes curl abort the transfer; a null flag means the call cannot be cancelled.
int ProgressCall(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* flag = static_cast<const std::atomic<bool>*>(p);
  return (flag && flag->load()) ? 1 : 0;
}

// Perform can run without a Worker ever being built, so it has its own set-up. The static
// initialiser runs once even when several threads arrive together.
void CurlGlobalInit() {
  static const bool once = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)once;
}

// Also stops when the worker is shutting down, so that exit need not wait out a transfer's
// timeout.
int Progress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* r = static_cast<std::atomic<bool>*>(p);
  return (r->load() || Worker::Get().stopping()) ? 1 : 0;
}

}  // namespace

// The getters take the mutex that PostForm's finish holds while writing, because the worker
// assigns these fields on another thread.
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
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127: the UTF-8 bytes C3 A9
    // become "%C3%A9".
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
    // Even an empty name and value add "=", so a non-empty body reliably means a field came
    // before.
    if (!body.empty()) body.push_back('&');
    body += escape(k);
    body.push_back('=');
    body += escape(v);
  }
  return body;
}

Http::Answer Http::Perform(const Call& call) {
  Answer a;
  if (call.url.rfind("http://", 0) != 0 && call.url.rfind("https://", 0) != 0) {
    a.error = "only http and https addresses are allowed";
    return a;
  }
  if (call.cancel && call.cancel->load()) {
    a.cancelled = true;
    a.error = "cancelled";
    return a;
  }
  CurlGlobalInit();
  CURL* c = curl_easy_init();
  if (!c) {
    a.error = "curl could not be initialised";
    return a;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  Sink sink{&a.body, call.maxAnswerBytes};
  curl_slist* headers = nullptr;
  for (auto& [k, v] : call.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());
  // An empty Expect header keeps curl from announcing the body with "Expect: 100-continue" and
  // waiting for a reply before sending it.
  if (!call.body.empty() || call.method != "GET") headers = curl_slist_append(headers, "Expect:");
  // Zero or less falls back to 10 seconds; 2.5 becomes 2500 ms. Connecting gets the same limit,
  // but at most 5 seconds.
  const long timeoutMs = static_cast<long>((call.timeoutSeconds > 0 ? call.timeoutSeconds : 10) * 1000.0);
  curl_easy_setopt(c, CURLOPT_URL, call.url.c_str());
  if (call.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
  } else if (call.method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, call.method.c_str());
  }
  if (call.method != "GET") {
    // curl does not copy this buffer, so call.body must stay unchanged until the transfer ends.
    // The explicit size lets the body hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, call.body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
  // Keeps curl from using signals for timeouts, which do not suit a program with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(c, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // curl calls the progress function only while NOPROGRESS is 0, so cancelling depends on this
  // line.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &ProgressCall);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, call.cancel);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  CURLcode rc = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
  curl_easy_cleanup(c);
  // The handle only borrows the header list, so it is freed after the transfer and the clean-up.
  curl_slist_free_all(headers);
  if (rc == CURLE_OK) {
    a.transferred = true;
  } else if (sink.overflow) {
    // Tested before the general case, where rc would say no more than that a write failed.
    a.error = "the answer is larger than " + std::to_string(call.maxAnswerBytes) + " bytes";
    a.body.clear();
  } else {
    a.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    a.cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
    // errbuf has the more exact message but may be empty, and then the general text for rc is
    // used.
    a.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    a.body.clear();
  }
  return a;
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
    // Set last, so a poller that sees Done() finds the result fields already filled in.
    r.done_.store(true);
  };
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    finish(*req, false, 0, "only http and https addresses are allowed");
    return req;
  }
  Worker::Get().Enqueue(req, [finish](Request& r) {
    // A request cancelled while still queued ends here without touching the network.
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
    // Unlike Perform, this follows redirects, up to three, and the protocol limits below cover
    // their targets too.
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
      // status stays 0 when no answer arrived at all.
      finish(r, false, status, errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc)));
    } else if (status < 200 || status >= 300) {
      // A completed transfer can still fail: a 404 is stored with its status and the text "HTTP
      // status 404".
      finish(r, false, status, "HTTP status " + std::to_string(status));
    } else {
      finish(r, true, status, {});
    }
  });
  return req;
}

}  // namespace engine
