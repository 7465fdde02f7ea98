#pragma once
#include "engine/core/Component.h"

namespace engine::ui {

// Lives on the hidden object "UI Update" for as long as the runtime it belongs to; while it
// exists, the UI's per-frame work (layout) runs after every frame's updates.
class UiUpdater : public Component {
 public:
  void OnDestroy() override;
};

}  // namespace engine::ui
