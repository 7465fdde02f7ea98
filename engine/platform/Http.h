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
};

}  // namespace engine
