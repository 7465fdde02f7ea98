#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
}

namespace Harrowick::Utilities {

// A collapsible category whose open state belongs to the device: the preference keyed by
// `guid` holds 1 for open and 0 for closed (missing reads as closed).
class CategoryStateSaver : public engine::Component {
 public:
  std::string guid;
  std::vector<engine::Ref<engine::GameObject>> openObjects;   // shown while open
  std::vector<engine::Ref<engine::GameObject>> closeObjects;  // shown while closed
  engine::Ref<engine::ui::Button> openButton;
  engine::Ref<engine::ui::Button> closeButton;

  void Open();
  void Close();
  // Stores `state` (never under an empty key), then opens for 1 and closes for 0.
  void SetState(int state);
  // A new random identifier for content tools.
  void SetGUID();

  void Start() override;
  void OnDestroy() override;

 private:
  void Store(int state);
  engine::EventToken openToken_ = 0, closeToken_ = 0;
};

}  // namespace Harrowick::Utilities
