/*
 * Shows one of two object lists while hiding the other, and records the choice in a device
 * preference. A button press stores first and then switches, while Start only reads the preference
 * back, so restoring writes nothing. SetState stores other values than 0 and 1 too, but they
 * switch nothing.
 */
#include "foundation/ui/CategoryStateSaver.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "foundation/ui/GuidGenerator.h"

namespace Harrowick::Utilities {

namespace {
// Empty references are skipped, so a list may hold entries whose object is gone.
void SetAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
  for (auto& r : list)
    if (engine::GameObject* g = r.get()) g->SetActive(active);
}
}  // namespace

// The order matters for an object in both lists: closeObjects comes last, so Open leaves it hidden
// and Close leaves it shown.
void CategoryStateSaver::Open() {
  SetAll(openObjects, true);
  SetAll(closeObjects, false);
}

void CategoryStateSaver::Close() {
  SetAll(openObjects, false);
  SetAll(closeObjects, true);
}

void CategoryStateSaver::Store(int state) {
  // A category without an identifier works but remembers nothing: "" is no key to share.
  if (guid.empty()) return;
  engine::Prefs::SetInt(guid, state);
}

void CategoryStateSaver::SetState(int state) {
  Store(state);
  if (state == 1) Open();
  else if (state == 0) Close();
}

void CategoryStateSaver::SetGUID() { guid = GuidGenerator::NewGuid(); }

void CategoryStateSaver::Start() {
  if (engine::ui::Button* b = openButton.get())
    openToken_ = b->onClick.Subscribe([this] {
      Store(1);
      Open();
    });
  if (engine::ui::Button* b = closeButton.get())
    closeToken_ = b->onClick.Subscribe([this] {
      Store(0);
      Close();
    });
  // The buttons are subscribed by now, so a category without a guid still reacts to presses; until
  // then its objects keep the active state they had.
  if (guid.empty()) {
    engine::Log::Info("GUID not set{} (Transform)", gameObject()->name());
    return;
  }
  int stored = engine::Prefs::GetInt(guid, 0);
  if (stored == 1) Open();
  else if (stored == 0) Close();
}

void CategoryStateSaver::OnDestroy() {
  if (engine::ui::Button* b = openButton.get()) b->onClick.Unsubscribe(openToken_);
  if (engine::ui::Button* b = closeButton.get()) b->onClick.Unsubscribe(closeToken_);
}

}  // namespace Harrowick::Utilities
