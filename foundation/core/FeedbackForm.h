#pragma once
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Harrowick::Utilities {

// Silent error reports: a category and a text posted as a web form when loading, saving,
// migrating or importing a save fails. The player never sees them. The address is a device
// setting ("FeedbackFormUrl", empty by default); without one a report is only logged.
// A post gives up after a timeout, and the same category and text go out at most once a minute.
class FeedbackForm : public engine::Component {
 public:
  static constexpr const char* kFormUrlKey = "FeedbackFormUrl";
  static constexpr const char* kCategoryField = "entry.220430120";
  static constexpr const char* kTextField = "entry.1630659015";
  static constexpr double kPostTimeoutSeconds = 10;
  static constexpr int kRepeatWindowSeconds = 60;

  std::optional<std::string> errorType;
  std::optional<std::string> error;
  std::string formUrl;

  static FeedbackForm* Instance;

  ~FeedbackForm() override;
  void Awake() override;
  void OnDestroy() override;

  // Sends one report; never throws.
  static void Submit(const std::string& type, const std::string& message);
  // Builds the report text of a failure (extra line, environment lines, the failure blocks) and sends it.
  static void SubmitException(const std::string& type, std::exception_ptr ex, const std::string& extra = "");
  static std::string BuildErrorText(std::exception_ptr ex, const std::string& extra);
  static std::string BuildExceptionReport(std::exception_ptr ex);
  static void AppendExceptionBlock(std::string& sb, std::exception_ptr e, int index);
  static void EnsureInstance();
  // Sends the object's own errorType and error.
  void SubmitFeedback();
  // One post, polled each frame until it completes.
  engine::Routine Post(std::string entry1, std::string errorToReport);

  // Raised for every report that goes out (or would, without an address); tests listen here.
  inline static engine::Event<const std::string&, const std::string&> Submitted;

 private:
  void Send(const std::string& type, const std::string& message);
  // Real seconds of the engine clock at which each category and text last went out.
  std::map<std::string, double> lastSent_;
};

}  // namespace Harrowick::Utilities
