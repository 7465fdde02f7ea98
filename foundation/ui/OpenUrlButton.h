#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
}

namespace Harrowick::Utilities {

// A button that opens a web address with the system's handler. Only http and https addresses
// are opened; anything else (files, other schemes) is refused with a warning.
class OpenUrlButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;  // its own button when not set
  std::string url;

  void OnButtonClicked();
  // An http or https address with a host and no spaces or control characters.
  static bool IsWebAddress(const std::string& url);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken clickAction = 0;
};

}  // namespace Harrowick::Utilities
