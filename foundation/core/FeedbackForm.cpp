/*
 * Sends failure reports without disturbing the code that met the failure. Submit and
 * SubmitException move to the main thread first; SubmitException turns the failure into text and
 * hands it to Submit, which finds or creates the one form object and calls Send. Send drops recent
 * repeats, raises Submitted and starts the Post routine when an address is set and the object is
 * active. Errors on the sending path are caught and logged, so a caller that is already handling a
 * failure does not get a second one.
 */
#include "foundation/core/FeedbackForm.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Http.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/AggregateError.h"
#include "foundation/core/AppInfo.h"

namespace Harrowick::Utilities {

FeedbackForm* FeedbackForm::Instance = nullptr;

namespace {

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string out = status == 0 && d ? std::string(d.get()) : std::string(name);
  // std::throw_with_nested wraps the thrown type; report the type the code threw.
  const std::string wrap = "std::_Nested_exception<";
  // For "std::_Nested_exception<std::runtime_error>" the prefix is 23 characters of 42, so
  // substr(23, 18) leaves "std::runtime_error" without the closing bracket.
  if (out.rfind(wrap, 0) == 0 && out.back() == '>') out = out.substr(wrap.size(), out.size() - wrap.size() - 1);
  return out;
}

// Cancels a post that is still running when its routine ends early.
struct RequestGuard {
  std::shared_ptr<engine::Http::Request> req;
  ~RequestGuard() {
    if (req && !req->Done()) req->Cancel();
  }
};

}  // namespace

FeedbackForm::~FeedbackForm() {
  if (Instance == this) Instance = nullptr;
}

void FeedbackForm::Awake() {
  // The first form to wake keeps the role, and an address already set on the object wins over the
  // stored setting.
  if (!Instance) Instance = this;
  if (formUrl.empty()) formUrl = engine::Prefs::GetString(kFormUrlKey, "");
}

void FeedbackForm::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void FeedbackForm::EnsureInstance() {
  if (Instance) return;
  auto& rt = engine::Runtime::Current();
  if (auto* existing = rt.FindObjectOfType<FeedbackForm>(true)) {
    Instance = existing;
    return;
  }
  auto* go = rt.CreateObject("FeedbackForm");
  auto* form = go->AddComponent<FeedbackForm>();
  Instance = form;
  rt.DontDestroyOnLoad(go);
}

void FeedbackForm::Submit(const std::string& type, const std::string& message) {
  // Reports from a background writer are sent from the main thread, which owns the form.
  if (!engine::MainThreadQueue::OnMainThread()) {
    // The strings are captured by copy because the caller's references may be gone when the main
    // thread runs this.
    engine::MainThreadQueue::Post([type, message] { Submit(type, message); });
    return;
  }
  try {
    EnsureInstance();
    if (!Instance) {
      engine::Log::Warning("FeedbackForm.Submit called but no instance could be created.");
      return;
    }
    Instance->Send(type, message);
  } catch (const std::exception& e) {
    engine::Log::Warning("Feedback submission failed: {}", e.what());
  } catch (...) {
    engine::Log::Warning("Feedback submission failed: unknown error");
  }
}

void FeedbackForm::Send(const std::string& type, const std::string& message) {
  const double now = engine::Time::unscaledTimeAsDouble();
  std::string key = type + '\n' + message;
  auto it = lastSent_.find(key);
  // A report sent at second 100 is dropped again at 159 and goes out at 160. A dropped repeat does
  // not renew the stored time, so a failure that keeps recurring is still reported about once a
  // minute.
  if (it != lastSent_.end() && now - it->second < kRepeatWindowSeconds) {
    engine::Log::Info("Report '{}' was already sent less than a minute ago; not sent again.", type);
    return;
  }
  // Only recent reports matter; a long run of distinct failures must not grow this for ever.
  if (lastSent_.size() >= 256) std::erase_if(lastSent_, [&](auto& e) { return now - e.second >= kRepeatWindowSeconds; });
  // If 256 or more entries are still recent, the whole map is emptied: memory stays bounded, at
  // the price that a repeat may go out early.
  if (lastSent_.size() >= 256) lastSent_.clear();
  lastSent_[key] = now;
  Submitted.Raise(type, message);
  auto& rt = engine::Runtime::Current();
  if (formUrl.empty() || rt.isQuitting() || isDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) {
    engine::Log::Info("Report '{}' not sent (no report address, or the game is closing):\n{}", type, message);
    return;
  }
  StartRoutine(Post(type, message));
}

void FeedbackForm::SubmitFeedback() {
  Submit(errorType.value_or(""), error.value_or(""));
}

// The texts are taken by value because the routine goes on over later frames, after the strings of
// Send's caller may have ended.
engine::Routine FeedbackForm::Post(std::string entry1, std::string errorToReport) {
  RequestGuard guard;
  guard.req = engine::Http::PostForm(formUrl, {{kCategoryField, entry1}, {kTextField, errorToReport}},
                                     kPostTimeoutSeconds);
  while (!guard.req->Done()) co_await engine::WaitForNextFrame{};
  if (guard.req->Succeeded()) engine::Log::Info("Feedback submitted successfully.");
  else engine::Log::Error("Error in feedback submission: {}", guard.req->Error());
}

void FeedbackForm::SubmitException(const std::string& type, std::exception_ptr ex, const std::string& extra) {
  if (!engine::MainThreadQueue::OnMainThread()) {
    engine::MainThreadQueue::Post([type, ex, extra] { SubmitException(type, ex, extra); });
    return;
  }
  std::string text;
  try {
    text = BuildErrorText(ex, extra);
  } catch (...) {
    // If the full text cannot be built, the caller's extra line is still worth sending.
    text = extra;
  }
  Submit(type, text);
}

std::string FeedbackForm::BuildErrorText(std::exception_ptr ex, const std::string& extra) {
  std::string sb;
  if (!extra.empty()) sb += extra + "\n";
  sb += AppInfo::EnvironmentLines();
  sb += "== Exception ==\n";
  sb += BuildExceptionReport(ex);
  return sb;
}

std::string FeedbackForm::BuildExceptionReport(std::exception_ptr ex) {
  if (!ex) return "<null exception>";
  std::string sb;
  int index = 0;
  bool aggregate = false;
  try {
    std::rethrow_exception(ex);
  } catch (const AggregateError& agg) {
    aggregate = true;
    for (auto& inner : agg.Flatten()) AppendExceptionBlock(sb, inner, index++);
  } catch (...) {
  }
  // An aggregate lists its flattened failures as #0, #1 and so on; the failures nested inside
  // those are not followed.
  if (aggregate) return sb;
  // The failure itself, then each failure nested inside it.
  std::exception_ptr cur = ex;
  // Each turn rethrows the current failure to look inside it. A runtime_error nested in a
  // logic_error gives #0 for the logic_error and #1 for the runtime_error. The walk ends at a
  // failure that nests nothing or is not a std::exception.
  while (cur) {
    AppendExceptionBlock(sb, cur, index++);
    std::exception_ptr next;
    try {
      std::rethrow_exception(cur);
    } catch (const std::exception& e) {
      try {
        std::rethrow_if_nested(e);
      } catch (...) {
        next = std::current_exception();
      }
    } catch (...) {
    }
    cur = next;
  }
  return sb;
}

void FeedbackForm::AppendExceptionBlock(std::string& sb, std::exception_ptr e, int index) {
  try {
    std::string type = "<unknown>";
    std::string message;
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      type = Demangle(typeid(x).name());
      message = x.what();
    } catch (...) {
      message = "a failure that is not a standard exception";
    }
    std::string block = "[#" + std::to_string(index) + "] " + type + ": " + message + "\n";
    // Our failures carry no stack trace.
    block += "StackTrace:\n<no stack trace>\n";
    // The block is appended in one piece, so an error while building it leaves the earlier blocks
    // intact.
    sb += block;
  } catch (...) {
  }
}

}  // namespace Harrowick::Utilities
