#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// HTTP form posts through libcurl on one worker thread; the main loop polls the request.
class Http {
 public:
  class Request {
   public:
    bool Done() const { return done_.load(); }
    // Meaningful once Done(): a 2xx answer arrived.
    bool Succeeded() const;
    long Status() const;
    std::string Error() const;
    // Asks the worker to give up; Done() follows soon.
    void Cancel() { cancelled_.store(true); }

   private:
    friend class Http;
    std::string url_;
    std::string body_;
    double timeoutSeconds_ = 10;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mu_;
    bool ok_ = false;
    long status_ = 0;
    std::string error_;
  };
  using Field = std::pair<std::string, std::string>;

  // Starts a URL-encoded POST of `fields` to an http or https address. The whole transfer is
  // bounded by `timeoutSeconds`. Never throws; a bad address finishes as a failed request.
  static std::shared_ptr<Request> PostForm(const std::string& url, const std::vector<Field>& fields,
                                           double timeoutSeconds = 10);
  // The form body as it is sent ("a=1&b=x%20y").
  static std::string EncodeForm(const std::vector<Field>& fields);

  // One blocking request, for callers that already run on a worker thread.
  struct Call {
    std::string method = "GET";  // GET, POST, PUT or DELETE
    std::string url;
    std::vector<Field> headers;  // name, value
    std::string body;
    double timeoutSeconds = 10;
    size_t maxAnswerBytes = 1 << 20;
    const std::atomic<bool>* cancel = nullptr;  // set by another thread to give up early
  };
  struct Answer {
    bool transferred = false;  // an HTTP answer arrived (any status)
    bool timedOut = false;
    bool cancelled = false;
    long status = 0;
    std::string body;
    std::string error;  // why nothing arrived (never includes the request's headers)
  };
  // Follows no redirects, so headers such as credentials never go to another host.
  static Answer Perform(const Call& call);
};

}  // namespace engine
