#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace Dunmarrow::Utilities {

// Base of the scene-wide managers that exist once and are reached through Instance().
// The first one created stays; a later duplicate destroys its own scene object.
// Derived classes override Awake/OnDestroy, call the base first, and in Awake go on only
// when Instance() is this object.
template <typename T>
class Singleton : public engine::Component {
 public:
  // Survive scene loads; set before the object wakes (on the template or right after AddComponent).
  bool makePersistent = false;

  // The live instance, or nullptr. Held weakly, so a world torn down without destroy hooks
  // (a test's fresh runtime) never leaves a dangling instance behind.
  static T* Instance() { return life_.expired() ? nullptr : instance_; }

  void Awake() override {
    T* current = Instance();
    if (current && current != static_cast<T*>(this)) {
      engine::Destroy(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    life_ = life();
    if (makePersistent) engine::Runtime::Current().DontDestroyOnLoad(gameObject());
  }

  void OnDestroy() override {
    if (Instance() == static_cast<T*>(this)) {
      instance_ = nullptr;
      life_.reset();
    }
  }

 private:
  inline static T* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Utilities
