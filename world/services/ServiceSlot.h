#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace Dunmarrow::Services {

// Holds the scene's single instance of a service interface. A service that is also a scene
// component reads as absent once its component is destroyed, so callers never touch a
// dangling manager; the interfaces hand out a neutral instance meanwhile.
template <typename T>
class ServiceSlot {
 public:
  T* Get() const {
    if (!ptr_) return nullptr;
    if (tracked_ && life_.expired()) return nullptr;
    return ptr_;
  }
  // The held instance, else `neutral` (what the interface's Get() hands out while none is held).
  T& GetOr(T& neutral) const {
    T* held = Get();
    return held ? *held : neutral;
  }
  void Set(T* service) {
    ptr_ = service;
    life_.reset();
    tracked_ = false;
    if (auto* c = dynamic_cast<engine::Component*>(service)) {
      life_ = c->life();
      tracked_ = true;
    }
  }
  // Clears only when `service` is the held one (a newer instance stays).
  void Clear(T* service) {
    if (ptr_ == service) Set(nullptr);
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<int> life_;
  bool tracked_ = false;
};

}  // namespace Dunmarrow::Services
