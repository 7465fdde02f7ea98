/*
 * Connects a button's click to the system's address handler. Waking subscribes to the click and
 * destruction unsubscribes; each click checks the text before handing it to the platform.
 */
#include "foundation/ui/OpenUrlButton.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"

namespace Harrowick::Utilities {

bool OpenUrlButton::IsWebAddress(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  // The length of the matched scheme doubles as the index where the host begins; 0 means neither
  // scheme matched.
  size_t start = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
  if (start == 0) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  // Something that can be a host must follow the scheme.
  return start < url.size() && url[start] != '/' && url[start] != '?' && url[start] != '#';
}

void OpenUrlButton::Awake() {
  if (!button) button = GetComponent<engine::ui::Button>();
  if (engine::ui::Button* b = button.get()) clickAction = b->onClick.Subscribe([this] { OnButtonClicked(); });
}

void OpenUrlButton::OnDestroy() {
  // The subscribed callback holds a bare pointer to this component, so it must be gone before the
  // component is.
  if (engine::ui::Button* b = button.get(); b && clickAction) b->onClick.Unsubscribe(clickAction);
  clickAction = 0;
}

void OpenUrlButton::OnButtonClicked() {
  if (url.empty()) return;
  if (!IsWebAddress(url)) {
    engine::Log::Warning("Not opening '{}': only http and https addresses are opened.", url);
    return;
  }
  engine::Platform::OpenUrl(url);
}

}  // namespace Harrowick::Utilities
