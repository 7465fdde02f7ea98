#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace Dunmarrow::Online {

// Who waits for a backend answer. An answer whose receiver has been destroyed meanwhile is
// dropped, so a window closed during a slow call is never touched. A default receiver has no
// owner and always gets its answer (for static callers that keep no object).
class Receiver {
 public:
  Receiver() = default;
  Receiver(const engine::Component* c) : guarded_(true) {
    if (c) life_ = c->life();
  }
  Receiver(const engine::GameObject* go) : guarded_(true) {
    if (go) life_ = go->life();
  }
  template <typename T>
  Receiver(const std::shared_ptr<T>& owner) : guarded_(true), life_(std::static_pointer_cast<const void>(owner)) {}

  bool Alive() const { return !guarded_ || !life_.expired(); }

 private:
  bool guarded_ = false;
  std::weak_ptr<const void> life_;
};

}  // namespace Dunmarrow::Online
